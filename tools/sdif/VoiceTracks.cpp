/*
 * Walks the voice frames once in time order and gives each a frame with a single matrix. A Run per
 * slot carries the index, last frequency and phase from one frame to the next. The index counter
 * is shared by all slots, so runs that start in the same frame are numbered by slot.
 */
#include "tools/sdif/VoiceTracks.hpp"

#include <cmath>

namespace tarno::tools
{

std::vector<SdifFrame> voiceTracks(const VoiceStream& voices, const std::vector<double>& timesSec,
                                   SdifDataType dataType)
{
    const double twoPi = 2.0 * std::acos(-1.0);
    struct Run
    {
        bool on = false;
        double index = 0.0;
        double freqHz = 0.0;
        double phase = 0.0;
    };
    std::vector<Run> runs(voices.slots);
    double nextIndex = 1.0;
    std::vector<SdifFrame> out;
    out.reserve(voices.frames.size());
    for (std::size_t k = 0; k < voices.frames.size(); ++k)
    {
        SdifFrame frame;
        frame.signature = sdifSignature("1TRC");
        frame.timeSec = timesSec[k];
        SdifMatrix m;
        m.signature = frame.signature;
        m.dataType = dataType;
        m.columns = 4;
        for (std::size_t s = 0; s < voices.slots; ++s)
        {
            const SlotFrame& v = voices.frames[k][s];
            Run& run = runs[s];
            if (!sounding(v.state))
            {
                run.on = false;
                continue;
            }
            // A slot's first sounding frame comes here because on starts false, so the other
            // branch, which reads timesSec[k - 1], is not reached at k = 0.
            if (!run.on || v.state == SlotState::attack || v.state == SlotState::retrigger)
            {
                run = {true, nextIndex, v.freqHz, 0.0};
                nextIndex += 1.0;
            }
            else
            {
                // From 100 Hz to 110 Hz in 0.01 s is 1.05 turns, which leaves 0.05 of a turn,
                // about 0.314.
                const double stepSec = timesSec[k] - timesSec[k - 1];
                run.phase =
                    std::fmod(run.phase + 0.5 * twoPi * (run.freqHz + v.freqHz) * stepSec, twoPi);
                // fmod keeps the sign of its dividend, so a negative remainder is raised by one
                // turn.
                if (run.phase < 0.0)
                    run.phase += twoPi;
                run.freqHz = v.freqHz;
            }
            m.values.insert(m.values.end(), {run.index, v.freqHz, v.mag, run.phase});
            ++m.rows;
        }
        frame.matrices.push_back(std::move(m));
        out.push_back(std::move(frame));
    }
    return out;
}

} // namespace tarno::tools
