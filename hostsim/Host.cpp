/*
 * Offers modules, objects, messages, audio and attributes as plain calls by object number. Most
 * calls look the number up in HostState, check inlets, outlets or attributes and throw HostError
 * on a bad one, then call into the module. Errors met inside the module are held by HostState
 * meanwhile, so calls that can run module code end with rethrowHeld, on the same thread, to throw
 * them here. Classes and loaded modules are kept in the Registry singleton rather than in the
 * Host.
 */
#include "hostsim/Host.hpp"

#include "hostsim/HostState.hpp"
#include "hostsim/ModuleLoader.hpp"
#include "hostsim/Regions.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace tarno::hostsim
{

namespace
{

t_symbol* intern(const std::string& s)
{
    return Registry::instance().intern(s.c_str());
}

const MethodRecord* hostMethod(const Instance& inst, const char* name)
{
    return inst.cls->findMethod(name);
}

// Copies field by field, so the result no longer depends on the registry's record. Getter and
// setter are folded into readable and writable, which also cover attributes the host reaches by
// offset.
AttributeInfo describe(const AttrRecord& a)
{
    AttributeInfo info;
    info.name = a.name;
    info.type = a.type;
    info.flags = a.flags;
    info.hasGetter = a.readable();
    info.hasSetter = a.writable();
    info.offset = a.offset;
    info.hasClip = a.hasClip;
    info.clip = a.clip;
    info.properties = a.properties;
    return info;
}

// Lets callers use the result without a null check: an unknown name throws here.
AttrRecord& attributeFor(const Instance& inst, const std::string& name)
{
    AttrRecord* attr = inst.cls->findAttribute(name);
    if (attr == nullptr)
        throw HostError(inst.cls->name + " has no attribute \"" + name + "\"");
    return *attr;
}

// Inlets count from 0, so an object with 2 inlets takes 0 and 1, and asking for 2 throws "inlet 2
// does not exist: the object has 2 inlets".
void checkInlet(const Instance& inst, int inlet)
{
    if (inlet < 0 || inlet >= inst.inletCount())
        throw HostError("inlet " + std::to_string(inlet) + " does not exist: the object has " +
                        std::to_string(inst.inletCount()) +
                        (inst.inletCount() == 1 ? " inlet" : " inlets"));
}

} // namespace

const char* levelName(ConsoleLevel level) noexcept
{
    switch (level)
    {
    case ConsoleLevel::post:
        return "post";
    case ConsoleLevel::warning:
        return "warning";
    case ConsoleLevel::error:
        return "error";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so compilers can
    // warn when a level is added but not named.
    return "post";
}

Host::Host()
{
    // Checked before mState is made, so a second Host fails without disturbing the one that is
    // alive.
    if (HostState::current() != nullptr)
        throw std::logic_error("another hostsim::Host is alive");
    mState = std::make_unique<HostState>();
}

Host::~Host()
{
    // The hold limit is set through a free function and is not part of mState, so a limit set by
    // this Host would otherwise carry over to the next.
    regions::allowHoldsUpTo(regions::kLongestHold);
}

// --- modules and classes -----------------------------------------------------

void Host::loadModule(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        throw HostError("cannot load module " + path + ": no such file");
    // The canonical path is the registry's key, so a relative path or a symbolic link to a loaded
    // module is recognised as the same one and ext_main does not run again.
    const std::string canonical = fs::canonical(path, ec).string();
    Registry& registry = Registry::instance();
    if (registry.moduleLoaded(canonical))
        return;

    std::string why;
    void* handle = loader::open(canonical, why);
    if (handle == nullptr)
        throw HostError("cannot load module " + path + ": " + why);
    void* entry = loader::entry(handle, "ext_main");
    if (entry == nullptr)
    {
        // The handle has not reached the registry yet, so it must be closed here.
        loader::close(handle);
        throw HostError("cannot load module " + path + ": it has no ext_main");
    }
    registry.addModule(canonical, handle);

    void (*extMain)(void*) = nullptr;
    static_assert(sizeof extMain == sizeof entry);
    // Copies the bits because C++ does not guarantee a cast from an object pointer to a function
    // pointer; the assertion above makes sure the sizes agree.
    std::memcpy(&extMain, &entry, sizeof entry);
    extMain(nullptr);
    // Throws what was held while ext_main ran, such as a fault in registering a class.
    mState->rethrowHeld();
}

std::vector<std::string> Host::classNames() const
{
    return Registry::instance().classNames("box");
}

// Builds a copy from the registry's class. Methods and attributes keep their order there, which
// ClassInfo promises is the order of registration.
ClassInfo Host::classInfo(const std::string& className) const
{
    const t_class* c = Registry::instance().findClass("box", className);
    if (c == nullptr)
        throw HostError("no class named \"" + className + "\"");
    ClassInfo info;
    info.name = c->name;
    info.size = c->size;
    info.dspInit = c->dspInit;
    info.dumpoutWrap = c->dumpoutWrap;
    for (const auto& m : c->methods)
        info.methods.push_back({m.name, m.types});
    for (const auto* a : c->attributes)
        info.attributes.push_back(describe(*a));
    return info;
}

// --- objects -----------------------------------------------------------------

int Host::create(const std::string& boxText)
{
    // "name 1 2" becomes the class name and the arguments 1 and 2.
    Atoms atoms = parseAtoms(boxText);
    if (atoms.empty())
        throw HostError("empty box: no class name");
    if (isNumber(atoms[0]))
        throw HostError("box text must start with a class name: " + boxText);
    // Numbers are ruled out above, so the atom holds a string and std::get does not throw.
    const std::string className = std::get<std::string>(atoms[0]);
    atoms.erase(atoms.begin());
    return create(className, atoms);
}

int Host::create(const std::string& className, const Atoms& arguments)
{
    t_class* c = Registry::instance().findClass("box", className);
    if (c == nullptr)
        throw HostError("no class named \"" + className + "\"");
    if (c->create == nullptr)
        throw HostError(className + " has no constructor");
    std::vector<t_atom> argv = toHostAtoms(arguments);
    // The constructor gets the class name as a symbol, then the argument count and array, which is
    // null when there are no arguments.
    void* x = callAs<void* (*)(t_symbol*, long, t_atom*)>(c->create)(
        intern(className), static_cast<long>(argv.size()), argv.empty() ? nullptr : argv.data());
    // Comes before the null check, so that an error raised in the constructor is reported rather
    // than the general message about a missing object.
    mState->rethrowHeld();
    Instance* inst = mState->instanceOf(x);
    if (inst == nullptr)
        throw HostError(className + ": the constructor returned no object");
    return inst->number;
}

void Host::destroy(int object)
{
    // Throws for an unknown number, so destroying an object a second time is an error and not a
    // silent no-op.
    Instance& inst = mState->checkedByNumber(object);
    mState->freeObject(inst.record);
    mState->rethrowHeld();
}

bool Host::exists(int object) const noexcept
{
    // Uses the lookup that returns null, where the other accessors use the one that throws.
    return mState->byNumber(object) != nullptr;
}

std::vector<int> Host::objects() const
{
    return mState->objectNumbers();
}

std::string Host::className(int object) const
{
    return mState->checkedByNumber(object).cls->name;
}

int Host::inletCount(int object) const
{
    return mState->checkedByNumber(object).inletCount();
}

int Host::outletCount(int object) const
{
    return static_cast<int>(mState->checkedByNumber(object).outlets.size());
}

int Host::proxyCount(int object) const
{
    return static_cast<int>(mState->checkedByNumber(object).proxies.size());
}

int Host::liveProxyCount() const noexcept
{
    return mState->liveProxies();
}

void* Host::record(int object) const
{
    return mState->checkedByNumber(object).record;
}

// --- messages ----------------------------------------------------------------

void Host::send(int object, int inlet, const Atoms& message)
{
    if (message.empty())
    {
        // An empty message sends nothing, but a wrong object or inlet is still reported.
        checkInlet(mState->checkedByNumber(object), inlet);
        return;
    }
    // As the host routes a message: one number alone is an "int" or a
    // "float", a number followed by more atoms is a "list".
    if (message.size() == 1 && std::holds_alternative<std::int64_t>(message[0]))
    {
        send(object, inlet, "int", message);
        return;
    }
    if (message.size() == 1 && std::holds_alternative<double>(message[0]))
    {
        send(object, inlet, "float", message);
        return;
    }
    if (isNumber(message[0]))
    {
        // The leading number stays among the arguments: 1 2 3 arrives as "list" with three atoms.
        send(object, inlet, "list", message);
        return;
    }
    // A leading symbol becomes the selector and is dropped from the arguments: "set 4" arrives as
    // "set" with the single atom 4.
    send(object, inlet, std::get<std::string>(message[0]),
         Atoms(message.begin() + 1, message.end()));
}

void Host::send(int object, int inlet, const std::string& selector, const Atoms& arguments)
{
    Instance& inst = mState->checkedByNumber(object);
    checkInlet(inst, inlet);
    // Holds the converted arguments for the length of the dispatch, since the method gets a
    // pointer into it.
    ScratchAtoms argv(arguments);
    mState->dispatch(inst, inlet, intern(selector.empty() ? "list" : selector), argv.size(),
                     argv.data());
    mState->rethrowHeld();
}

void Host::sendText(int object, int inlet, const std::string& text)
{
    send(object, inlet, parseAtoms(text));
}

void Host::connect(int from, int outlet, int to, int inlet)
{
    Instance& source = mState->checkedByNumber(from);
    // Both ends are checked before anything is connected, so a failed call leaves the patch as it
    // was.
    Instance& target = mState->checkedByNumber(to);
    const int outlets = static_cast<int>(source.outlets.size());
    if (outlet < 0 || outlet >= outlets)
        throw HostError("outlet " + std::to_string(outlet) + " does not exist: the object has " +
                        std::to_string(outlets) + (outlets == 1 ? " outlet" : " outlets"));
    checkInlet(target, inlet);
    mState->connect(*source.outlets[static_cast<size_t>(outlet)], to, inlet);
}

std::string Host::assist(int object, long kind, long index)
{
    Instance& inst = mState->checkedByNumber(object);
    const MethodRecord* m = hostMethod(inst, "assist");
    // An object without an assist method has no text to give, which is not an error.
    if (m == nullptr)
        return std::string();
    // Exactly the host's 500 bytes, on the heap, so that a write past them
    // is caught by the sanitizers rather than landing in a larger buffer.
    std::vector<char> text(kAssistTextSize, '\0');
    callAs<void (*)(void*, void*, long, long, char*)>(m->fn)(inst.record, nullptr, kind, index,
                                                             text.data());
    mState->rethrowHeld();
    // Without a terminator the conversion to a string below would read past the end of the buffer.
    if (std::find(text.begin(), text.end(), '\0') == text.end())
        throw HostError(inst.cls->name + ": assist text fills the buffer with no terminator");
    return text.data();
}

bool Host::inletIsCold(int object, int inlet)
{
    Instance& inst = mState->checkedByNumber(object);
    checkInlet(inst, inlet);
    const MethodRecord* m = hostMethod(inst, "inletinfo");
    if (m == nullptr)
        return false;
    // Starts at 0, so an inlet that the method leaves alone counts as hot.
    char cold = 0;
    callAs<void (*)(void*, void*, long, char*)>(m->fn)(inst.record, nullptr, inlet, &cold);
    mState->rethrowHeld();
    return cold != 0;
}

std::int64_t Host::notify(int object, const std::string& message)
{
    Instance& inst = mState->checkedByNumber(object);
    const MethodRecord* m = hostMethod(inst, "notify");
    // With no notify method the result is 0, the same as a method that returns 0.
    if (m == nullptr)
        return 0;
    const t_max_err result = callAs<t_max_err (*)(void*, t_symbol*, t_symbol*, void*, void*)>(
        m->fn)(inst.record, intern("hostsim"), intern(message), nullptr, nullptr);
    mState->rethrowHeld();
    return result;
}

// --- audio -------------------------------------------------------------------

void Host::startAudio(double sampleRate, long vectorSize, AudioMode mode)
{
    mState->startAudio(sampleRate, vectorSize, mode);
    // Starting audio runs the objects' dsp64 methods on the way, and what they raised on this
    // thread is thrown here.
    mState->rethrowHeld();
}

void Host::stopAudio()
{
    mState->stopAudio();
    mState->rethrowHeld();
}

bool Host::audioOn() const noexcept
{
    return mState->audioOn();
}

long Host::vectorsPlayed() const noexcept
{
    return mState->vectorsPlayed();
}

void Host::play(int object, const std::vector<double>& samples, int inlet)
{
    mState->play(mState->checkedByNumber(object), inlet, samples);
    mState->rethrowHeld();
}

void Host::playLooped(int object, std::vector<double> samples, int inlet)
{
    // Takes the samples by value and moves them on, so the looped sound does not depend on the
    // caller's vector.
    mState->playLooped(mState->checkedByNumber(object), inlet, std::move(samples));
    mState->rethrowHeld();
}

// --- attributes --------------------------------------------------------------

Atoms Host::getAttribute(int object, const std::string& name)
{
    Instance& inst = mState->checkedByNumber(object);
    AttrRecord& attr = attributeFor(inst, name);
    if (!attr.readable())
        throw HostError("attribute \"" + name + "\" cannot be read");
    // The null says that no atom is supplied; getAttributeInto differs only in passing one. If the
    // getter caused an error, the values read are discarded by the throw below.
    Atoms out = mState->readAttribute(inst, attr, nullptr);
    mState->rethrowHeld();
    return out;
}

Atoms Host::getAttributeInto(int object, const std::string& name, const Atom& supplied)
{
    Instance& inst = mState->checkedByNumber(object);
    AttrRecord& attr = attributeFor(inst, name);
    if (!attr.readable())
        throw HostError("attribute \"" + name + "\" cannot be read");
    Atoms out = mState->readAttribute(inst, attr, &supplied);
    mState->rethrowHeld();
    return out;
}

std::int64_t Host::setAttribute(int object, const std::string& name, const Atoms& values)
{
    Instance& inst = mState->checkedByNumber(object);
    AttrRecord& attr = attributeFor(inst, name);
    // A read-only attribute is refused before its setter could be reached.
    if (!attr.writable())
        throw HostError("attribute \"" + name + "\" is read-only");
    std::vector<t_atom> argv = toHostAtoms(values);
    const t_max_err result =
        mState->applyAttribute(inst, attr, static_cast<long>(argv.size()), argv.data());
    mState->rethrowHeld();
    // An error code from setting the value is returned, not thrown; only held exceptions throw.
    return result;
}

// --- events ------------------------------------------------------------------

const std::vector<HostEvent>& Host::events() const noexcept
{
    // The live list itself, read without the lock that emit takes. It changes as events arrive, so
    // use takeEvents for a list of one's own while other threads may emit.
    return mState->events;
}

std::vector<HostEvent> Host::takeEvents()
{
    return mState->takeEvents();
}

void Host::clearEvents() noexcept
{
    mState->clearEvents();
}

void Host::setRecording(bool on) noexcept
{
    // Affects only the stored list: with recording off the listener still gets its events, and
    // those already stored stay.
    mState->recording = on;
}

void Host::setListener(std::function<void(const HostEvent&)> listener)
{
    // An empty function turns listening off, because emit tests the listener before calling it.
    mState->listener = std::move(listener);
}

void Host::allowRegionHoldsUpTo(std::chrono::milliseconds limit) noexcept
{
    regions::allowHoldsUpTo(limit);
}

void Host::setRegionWaitLog(bool on) noexcept
{
    regions::logWaits(on);
}

std::vector<Host::RegionWait> Host::takeRegionWaits()
{
    std::vector<RegionWait> waits;
    // Copied into the facade's own type, which keeps the regions types out of what callers see.
    for (const regions::Wait& w : regions::takeWaits())
        waits.push_back(RegionWait{w.object, w.thread, w.micros});
    return waits;
}

} // namespace tarno::hostsim
