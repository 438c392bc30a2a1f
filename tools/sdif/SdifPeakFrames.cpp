/*
 * Collects the peaks of one SDIF stream into a list of plain frames. Frames come from SdifReader
 * one at a time, are filtered by type and stream, and have their rows split into parallel
 * frequency and magnitude lists.
 */
#include "tools/sdif/SdifPeakFrames.hpp"

#include "tools/sdif/SdifReader.hpp"

#include <string>

namespace tarno::tools
{

std::vector<SdifPeakFrame> readSdifPeakFrames(std::istream& in, std::optional<std::int32_t> stream)
{
    const SdifSignature tracks = sdifSignature("1TRC");
    const SdifSignature peaks = sdifSignature("1PIC");
    std::vector<SdifPeakFrame> out;
    SdifReader reader(in);
    while (const std::optional<SdifFrame> frame = reader.next())
    {
        if (frame->signature != tracks && frame->signature != peaks)
            continue;
        if (!stream)
            stream = frame->streamId;
        if (frame->streamId != *stream)
            continue;
        // 1TRC: index, frequency, amplitude, ...; 1PIC: frequency, amplitude, ...
        const std::uint32_t freqColumn = frame->signature == tracks ? 1 : 0;
        SdifPeakFrame peakFrame;
        peakFrame.timeSec = frame->timeSec;
        for (const SdifMatrix& m : frame->matrices)
        {
            if (m.signature != frame->signature)
                continue;
            // A row needs 3 columns in 1TRC and 2 in 1PIC. A text matrix has rows but no values,
            // so at() could not index it. A matrix without rows passes and adds no peaks.
            if (m.rows > 0 && (m.values.empty() || m.columns < freqColumn + 2))
                throw SdifError("the " + toString(m.signature) + " frame at " +
                                std::to_string(frame->timeSec) + " s has a matrix of " +
                                std::to_string(m.columns) +
                                " columns, without a frequency and an amplitude");
            for (std::uint32_t r = 0; r < m.rows; ++r)
            {
                peakFrame.frequencies.push_back(m.at(r, freqColumn));
                peakFrame.magnitudes.push_back(m.at(r, freqColumn + 1));
            }
        }
        // A frame without peaks is kept as well, so its time still appears in the result.
        out.push_back(std::move(peakFrame));
    }
    return out;
}

} // namespace tarno::tools
