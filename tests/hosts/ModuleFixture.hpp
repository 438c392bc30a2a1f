#pragma once

// A fresh substitute host per test with the built module loaded, plus the
// small readers every end-to-end test uses.

#include "hostsim/Host.hpp"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The class the tests create; a test program built for another object of
// the package defines it.
#ifndef TARNO_OBJECT_NAME
#define TARNO_OBJECT_NAME "tarno.voiceallocator"
#endif

namespace tarno::hosttest
{

using hostsim::Atom;
using hostsim::Atoms;
using hostsim::ConsoleEvent;
using hostsim::ConsoleLevel;
using hostsim::Host;
using hostsim::OutletEvent;
using hostsim::TouchEvent;

// How long a test that drives objects from several threads runs:
// TARNO_THREAD_TEST_SECONDS when set, else its own fallback.
inline double threadTestSeconds(double fallback)
{
    const char* text = std::getenv("TARNO_THREAD_TEST_SECONDS");
    const double seconds = text ? std::atof(text) : 0.0;
    return seconds > 0.0 ? seconds : fallback;
}

class ModuleTest : public ::testing::Test
{
  protected:
    void SetUp() override { host.loadModule(TARNO_MODULE_PATH); }

    int make(const std::string& arguments = "")
    {
        // The space is added just when there are arguments, so a plain box is the bare class name.
        const int object =
            host.create(TARNO_OBJECT_NAME + (arguments.empty() ? "" : " " + arguments));
        return object;
    }

    std::vector<ConsoleEvent> console() const { return host.eventsOf<ConsoleEvent>(); }
    std::vector<OutletEvent> outlets() const { return host.eventsOf<OutletEvent>(); }
    std::vector<TouchEvent> touches() const { return host.eventsOf<TouchEvent>(); }

    std::vector<std::string> consoleTexts(ConsoleLevel level) const
    {
        std::vector<std::string> texts;
        for (const auto& e : console())
            if (e.level == level)
                texts.push_back(e.text);
        return texts;
    }

    // Sends one frame: magnitudes into inlet 1, then frequencies into inlet 0.
    void frame(int object, const std::vector<double>& freqs, const std::vector<double>& mags)
    {
        // The order matters: inlet 0 runs the frame with the magnitudes stored by then, so sending
        // it first would pair these frequencies with the previous magnitudes.
        host.send(object, 1, "list", toAtoms(mags));
        host.send(object, 0, "list", toAtoms(freqs));
    }

    static Atoms toAtoms(const std::vector<double>& values)
    {
        Atoms atoms;
        for (double v : values)
            atoms.emplace_back(v);
        return atoms;
    }

    static std::vector<double> numbers(const Atoms& atoms)
    {
        std::vector<double> values;
        for (const auto& a : atoms)
        {
            // Whole numbers are widened to double. A symbol is reported and left out, so the
            // result is then shorter than the atom list.
            if (const auto* d = std::get_if<double>(&a))
                values.push_back(*d);
            else if (const auto* l = std::get_if<std::int64_t>(&a))
                values.push_back(static_cast<double>(*l));
            else
                ADD_FAILURE() << "symbol atom " << std::get<std::string>(a);
        }
        return values;
    }

    std::int64_t longAttr(int object, const std::string& name)
    {
        const Atoms atoms = host.getAttribute(object, name);
        EXPECT_EQ(atoms.size(), 1u) << name;
        // A float atom fails here as well, so the type is checked along with the value; the caller
        // then gets -999.
        if (atoms.empty() || !std::holds_alternative<std::int64_t>(atoms[0]))
        {
            ADD_FAILURE() << name << " is not one long";
            return -999;
        }
        return std::get<std::int64_t>(atoms[0]);
    }

    double floatAttr(int object, const std::string& name)
    {
        const Atoms atoms = host.getAttribute(object, name);
        if (atoms.size() != 1 || !std::holds_alternative<double>(atoms[0]))
        {
            ADD_FAILURE() << name << " is not one float";
            return -999;
        }
        return std::get<double>(atoms[0]);
    }

    Host host;
};

} // namespace tarno::hosttest
