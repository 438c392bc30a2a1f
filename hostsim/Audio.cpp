/*
 * Turns the host's audio on and off, builds the DSP chain and feeds samples to objects. startAudio
 * calls the objects' dsp64 methods, whose dsp_add64 calls arrive in addPerform while the chain is
 * being built; the finished chain then goes to mAudio to be run. Starting, stopping and playing
 * hold mAudioControl throughout, so the chain is not replaced while one of them uses it. Faults
 * that mAudio returns are passed to holdException.
 */
#include "hostsim/HostError.hpp"
#include "hostsim/HostState.hpp"
#include "hostsim/ThreadRole.hpp"

#include <algorithm>
#include <cmath>

namespace tarno::hostsim
{

void HostState::startAudio(double sampleRate, long vectorSize, AudioMode mode)
{
    // Arguments are checked before anything is stopped, so a bad call leaves running audio as it
    // was. isfinite also turns away NaN, which the comparison would let through.
    if (!std::isfinite(sampleRate) || sampleRate <= 0.0)
        throw HostError("the sample rate must be a positive number, not " + formatAtom(sampleRate));
    if (vectorSize < 1)
        throw HostError("the vector size must be at least 1, not " + std::to_string(vectorSize));
    std::lock_guard<std::mutex> control(mAudioControl);
    // The old chain's threads must have ended before objects are set up again and that chain is
    // freed.
    holdException(mAudio.stop());

    auto chain = std::make_unique<DspChain>(sampleRate, vectorSize);
    // Clears mBuilding on every way out, an exception from a dsp64 method included. Declared after
    // chain, it is destroyed first, so the slot is not left pointing to a freed chain.
    struct Building
    {
        std::atomic<DspChain*>& slot;
        ~Building() { slot.store(nullptr); }
    } building{mBuilding};
    mBuilding.store(chain.get());
    for (int number : objectNumbers())
    {
        Instance* inst = byNumber(number);
        const MethodRecord* m = inst != nullptr ? inst->cls->findMethod("dsp64") : nullptr;
        if (m == nullptr)
            continue;
        if (inst->cls->dspInit && !inst->dspSetUp)
        {
            fault(*inst, "dsp64 reached an audio object that never called z_dsp_setup");
            continue;
        }
        // One connection count per signal inlet, then per signal outlet:
        // every inlet counts as connected, since the host can play into
        // each. Never an empty array, so the pointer is always valid.
        const size_t inlets = static_cast<size_t>(std::max(inst->signalInlets, 0L));
        const size_t outlets = static_cast<size_t>(inst->signalOutlets());
        std::vector<short> counts(std::max<size_t>(inlets + outlets, 1), 0);
        // Two signal inlets and one outlet give {1, 1, 0}; an object without signals gives {0}.
        std::fill(counts.begin(), counts.begin() + static_cast<std::ptrdiff_t>(inlets), 1);
        callAs<void (*)(void*, t_object*, short*, double, long, long)>(m->fn)(
            inst->record, chain->handle(), counts.data(), sampleRate, vectorSize, 0);
        // Looked up again because the dsp64 method may have removed the object, and then inst must
        // not be touched.
        if (inst->cls->dspInit && byNumber(number) == inst)
            inst->inDspChain = true;
    }
    {
        std::lock_guard<std::mutex> lock(mChainMutex);
        // After the swap, chain holds the previous chain, which is freed on return, outside this
        // lock.
        mChain.swap(chain);
    }
    mAudio.start(*mChain, mode);
}

void HostState::stopAudio()
{
    std::lock_guard<std::mutex> control(mAudioControl);
    holdException(mAudio.stop());
}

bool HostState::audioOn() const noexcept
{
    return mAudio.running();
}

long HostState::vectorsPlayed() const noexcept
{
    return mAudio.vectors();
}

// Called with mAudioControl held, so audio cannot be stopped or rebuilt between these checks and
// the caller's use of the result.
void HostState::requireAudio(const Instance& obj, long inlet, AudioMode mode) const
{
    if (!mAudio.running())
        throw HostError("audio is off: startAudio turns it on");
    if (mAudio.mode() != mode)
        throw HostError(mode == AudioMode::deterministic
                            ? "play needs deterministic audio; free-running audio takes "
                              "playLooped"
                            : "playLooped needs free-running audio; deterministic audio takes "
                              "play");
    const std::string name = obj.cls->name + " (object " + std::to_string(obj.number) + ")";
    if (inlet < 0 || inlet >= obj.signalInlets)
        throw HostError(name + " has no signal inlet " + std::to_string(inlet) + ": it has " +
                        std::to_string(obj.signalInlets));
    std::lock_guard<std::mutex> lock(mChainMutex);
    if (mChain == nullptr || !mChain->holds(obj))
        throw HostError(name + " has no perform routine in the DSP chain; an object joins "
                               "the chain when startAudio builds it");
}

void HostState::play(const Instance& obj, long inlet, const std::vector<double>& samples)
{
    // Held until the last vector has run, so a start or stop from another thread waits for the
    // whole block.
    std::lock_guard<std::mutex> control(mAudioControl);
    requireAudio(obj, inlet, AudioMode::deterministic);
    holdException(mAudio.play(obj, inlet, samples.data(), samples.size()));
}

void HostState::playLooped(const Instance& obj, long inlet, std::vector<double> samples)
{
    std::lock_guard<std::mutex> control(mAudioControl);
    requireAudio(obj, inlet, AudioMode::freeRunning);
    // Returns without waiting for playback; a fault in the free-running threads comes out later,
    // when audio is stopped or restarted.
    mAudio.loop(obj, inlet, std::move(samples));
}

// Accepts a routine only while startAudio is building, and only for that chain. The order of the
// tests matters: the later faults need an instance to name, and building must be non-null before
// its handle is compared.
void HostState::addPerform(t_object* chain, t_object* x, t_perfroutine64 perform, long flags,
                           void* userparam)
{
    Instance* inst = instanceOf(x);
    DspChain* building = mBuilding.load();
    if (inst == nullptr)
        faultOf(nullptr, "dsp_add64 for an object the host did not make");
    else if (building == nullptr || chain != building->handle())
        fault(*inst, "dsp_add64 outside dsp64, or for a chain that is not being built");
    else if (!inst->dspSetUp)
        fault(*inst, "dsp_add64 for an object that never called z_dsp_setup");
    else if (perform == nullptr)
        fault(*inst, "dsp_add64 without a perform routine");
    else
        building->add(*inst, x, inst->signalInlets, inst->signalOutlets(), perform, flags,
                      userparam);
}

// Off the audio thread this returns false and does nothing. On it, the call is recorded as a fault
// and the result is true, so that the caller can turn back. Without an object the fault goes to
// performingObject().
bool HostState::misusedOnAudioThread(const Instance* obj, const char* call, const std::string& said)
{
    if (threadRole() != ThreadRole::audio)
        return false;
    std::string text =
        std::string(call) + " on the audio thread, which must not lock, allocate, post or send";
    if (!said.empty())
        text += ": \"" + said + "\"";
    faultOf(obj != nullptr ? obj : performingObject(), text);
    return true;
}

} // namespace tarno::hostsim
