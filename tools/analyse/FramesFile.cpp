/*
 * Writes analysed peak frames as text: a header of # lines with the description, settings and
 * frame times, then one data line per frame. Data lines carry no time, so their order has to match
 * the times in the header.
 */
#include "tools/analyse/FramesFile.hpp"

#include <cstdio>

namespace tarno::tools
{
namespace
{

// 23 frames give lines of 10, 10 and 3 times; no frames give no times line.
constexpr std::size_t kTimesPerLine = 10;

std::string formatNumber(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

void writeFramesFile(std::ostream& out, const std::string& description,
                     const analysis::AnalysisSettings& settings, double sampleRate,
                     const std::vector<analysis::PeakFrame>& frames)
{
    // A line break left in the description would end the comment, and the rest would be read as a
    // frame.
    std::string oneLine = description;
    for (char& c : oneLine)
        if (c == '\n' || c == '\r')
            c = ' ';
    out << "# " << oneLine << '\n';
    out << "# settings: rate=" << formatNumber("%.10g", sampleRate)
        << " window=" << settings.windowSize << " hop=" << settings.hop << '\n';
    out << "# " << frames.size() << " frames; frame times in seconds, in order:\n";
    for (std::size_t i = 0; i < frames.size(); i += kTimesPerLine)
    {
        out << "# times";
        for (std::size_t j = i; j < frames.size() && j < i + kTimesPerLine; ++j)
            out << ' ' << formatNumber("%.6f", frames[j].timeSec);
        out << '\n';
    }
    for (const analysis::PeakFrame& frame : frames)
    {
        std::string line;
        for (const analysis::SpectralPeak& peak : frame.peaks)
            line += formatNumber("%.4f", peak.freqHz) + ' ';
        line += '|';
        for (const analysis::SpectralPeak& peak : frame.peaks)
            line += ' ' + formatNumber("%.6e", peak.magLinear);
        out << line << '\n';
    }
}

} // namespace tarno::tools
