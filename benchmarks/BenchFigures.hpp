#pragma once

// Each benchmark's figure as the programs' summaries read it: its CPU time
// per iteration in nanoseconds and its counters, from the median when the
// run has repetitions (the median then stands for the name) and from the
// run itself otherwise. A reporter hands every run it reports to collect(),
// so all of a program's summary tables read the same figure for a name.

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace tarno::bench
{

struct BenchFigure
{
    double ns = 0.0;
    std::map<std::string, double> counters;
    bool fromMedian = false;

    // returns: the counter's value, NaN when the benchmark has none of that name.
    double counter(const std::string& name) const
    {
        const auto it = counters.find(name);
        return it == counters.end() ? NAN : it->second;
    }
};

class BenchFigures
{
  public:
    using Run = benchmark::BenchmarkReporter::Run;

    void collect(const std::vector<Run>& runs)
    {
        for (const Run& run : runs)
        {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type != Run::RT_Iteration && !median) || run.iterations <= 0)
                continue;
            BenchFigure& figure = mFigures[run.run_name.function_name];
            if (figure.fromMedian && !median)
                continue;
            figure.fromMedian = median;
            figure.ns = run.GetAdjustedCPUTime() * nsPer(run.time_unit);
            figure.counters.clear();
            for (const auto& [name, counter] : run.counters)
                figure.counters[name] = counter.value;
        }
    }

    // returns: the figure of the benchmark of that name, null when it did not run.
    const BenchFigure* find(const std::string& name) const
    {
        const auto it = mFigures.find(name);
        return it == mFigures.end() ? nullptr : &it->second;
    }

  private:
    static double nsPer(benchmark::TimeUnit unit)
    {
        switch (unit)
        {
        case benchmark::kSecond:
            return 1e9;
        case benchmark::kMillisecond:
            return 1e6;
        case benchmark::kMicrosecond:
            return 1e3;
        default:
            return 1.0;
        }
    }

    std::map<std::string, BenchFigure> mFigures;
};

// The console table (counters in columns) as usual, then the program's
// summary of the runs: as text, or with --markdown as the docs' tables.
class SummaryReporter : public benchmark::ConsoleReporter
{
  public:
    explicit SummaryReporter(bool markdown)
        : benchmark::ConsoleReporter(OO_Tabular), mMarkdown(markdown)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        benchmark::ConsoleReporter::ReportRuns(runs);
        mFigures.collect(runs);
    }

    void Finalize() override
    {
        benchmark::ConsoleReporter::Finalize();
        if (mMarkdown)
            printMarkdown(GetOutputStream());
        else
            printText(GetOutputStream());
    }

  protected:
    using Figure = BenchFigure;

    virtual void printText(std::ostream& out) const = 0;
    virtual void printMarkdown(std::ostream& out) const = 0;

    const Figure* find(const std::string& name) const { return mFigures.find(name); }

    // A fixed format; the arguments are numbers and our own names.
    template <typename... Args>
    static void line(std::ostream& out, const char* format, Args... args)
    {
        char text[256];
        std::snprintf(text, sizeof text, format, args...);
        out << text;
    }
    static void line(std::ostream& out, const char* text) { out << text; }

  private:
    bool mMarkdown;
    BenchFigures mFigures;
};

// A program's own flag, such as --markdown, which the library does not
// know: taken out of argv (call it after benchmark::Initialize, before
// ReportUnrecognizedArguments). returns: whether it was there.
inline bool takeFlag(int& argc, char** argv, const char* flag)
{
    bool found = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], flag) == 0)
            found = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return found;
}

} // namespace tarno::bench
