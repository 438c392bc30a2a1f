// The help patch as the host would open it: a patcher whose boxes are
// standard objects or classes the package's modules register, whose cords
// join ports that exist, whose messages the objects understand, laid out by
// the platform's conventions, and the poly~ voice patch and the sound file
// it plays, read from beside it as the host finds them.

#include "ModuleFixture.hpp"
#include "PackageFiles.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

namespace tarno::packagetest
{
namespace
{

using hosttest::ConsoleLevel;
using hosttest::ModuleTest;
using nlohmann::json;

// Box kinds that are not objects typed into a box.
const std::set<std::string> kStandardBoxes{"message", "comment", "button", "toggle", "flonum",
                                           "number",  "attrui",  "panel",  "ezdac~"};
// Objects of the host that a help patch of ours may use.
const std::set<std::string> kStandardObjects{
    "unpack", "pack",   "route", "t",     "trigger", "print", "prepend",   "loadbang",
    "sel",    "select", "p",     "metro", "counter", "expr",  "vexpr",     "inlet",
    "outlet", "js",     "poly~", "in",    "out~",    "zl",    "thispoly~", "-",
    "i",      "f",      "pipe",  "line~", "cycle~",  "*~",    "sfplay~",   "adc~"};
// The tabs of a help patch, in the order Max users know them, and the
// names the vendor's help script knows them by ("?" is "q_tab", the others
// their name and "_tab"). A voice object's help also plays a sound file
// through the analyser; the analyser's needs no states tab.
std::vector<std::pair<std::string, std::string>> expectedTabs()
{
    const std::vector<std::string> names =
        isVoiceObject(TARNO_OBJECT_NAME)
            ? std::vector<std::string>{"basic", "sound", "states", "parameters", "messages", "?"}
            : std::vector<std::string>{"basic", "parameters", "messages", "?"};
    std::vector<std::pair<std::string, std::string>> tabs;
    for (const auto& name : names)
        tabs.emplace_back(name, name == "?" ? "q_tab" : name + "_tab");
    return tabs;
}
// Tabs whose frames come on their own, so that their displays move: all
// but the frames clicked by hand and "?".
bool playsOnItsOwn(const std::string& tab)
{
    return tab != "states" && tab != "?";
}
// The height of the tab bar over a tab's patcher.
constexpr double kTabBar = 26.0;

std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        found.push_back(w);
    return found;
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(part);
    return parts;
}

// The highest $iN / $fN an expression names: its number of inlets.
int highestArgument(const std::string& text)
{
    int highest = 0;
    for (std::size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at + 1))
        if (at + 2 < text.size() && (text[at + 1] == 'i' || text[at + 1] == 'f'))
            highest = std::max(highest, std::atoi(text.c_str() + at + 2));
    return highest;
}

struct Box
{
    const json* box; // in the file as read
    std::string key; // unique over the help patch and its voice patch
    const json& data() const { return *box; }
    std::string id() const { return key; }
    std::string maxclass() const { return data().at("maxclass").get<std::string>(); }
    std::string text() const { return data().value("text", std::string()); }
    std::string className() const
    {
        const auto w = words(text());
        return maxclass() == "newobj" && !w.empty() ? w[0] : maxclass();
    }
    int inlets() const { return data().at("numinlets").get<int>(); }
    int outlets() const { return data().at("numoutlets").get<int>(); }
    double at(int i) const { return data().at("patching_rect").at(i).get<double>(); }
};

struct Cord
{
    std::string from;
    int outlet;
    std::string to;
    int inlet;
};

// One patcher of a file: the root, a tab, a subpatcher in a tab, a voice
// patch.
struct Patcher
{
    const json* data;
    std::string where;
    std::string prefix; // of its boxes' keys
};

class HelpPatch : public ModuleTest
{
  protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        for (const auto& module : split(TARNO_PACKAGE_MODULE_PATHS, '|'))
            host.loadModule(module);
        const auto classes = host.classNames();
        registered.insert(classes.begin(), classes.end());
        ASSERT_NO_THROW(patch = readJson(TARNO_HELP_PATCH_PATH));
        ASSERT_TRUE(patch.contains("patcher"));
        collect(patch.at("patcher"), "", "help");
        for (const auto& b : patch.at("patcher").at("boxes"))
        {
            const auto w = words(b.at("box").value("text", std::string()));
            if (b.at("box").contains("patcher") && w.size() == 2 && w[0] == "p")
                tabs.push_back({w[1], &b.at("box")});
        }
        // A poly~ box loads the patch it names from the search path, which
        // holds the help folder.
        std::set<std::string> names;
        const auto folder = std::filesystem::path(TARNO_HELP_PATCH_PATH).parent_path();
        for (const auto& box : boxesOf("poly~"))
        {
            const auto w = words(box.text());
            ASSERT_GE(w.size(), 2u) << box.text();
            if (!names.insert(w[1]).second)
                continue;
            voices.emplace_back();
            ASSERT_NO_THROW(voices.back() = readJson((folder / (w[1] + ".maxpat")).string()))
                << w[1];
            ASSERT_TRUE(voices.back().contains("patcher"));
        }
        for (std::size_t v = 0; v < voices.size(); ++v)
            collect(voices[v].at("patcher"), "voice" + std::to_string(v) + ":", "voice patch");
    }

    // Boxes and cords of the patcher and of any patcher inside a box.
    void collect(const json& patcher, const std::string& prefix, const std::string& where)
    {
        ASSERT_TRUE(patcher.at("boxes").is_array());
        ASSERT_TRUE(patcher.at("lines").is_array());
        patchers.push_back({&patcher, where, prefix});
        for (const auto& b : patcher.at("boxes"))
        {
            Box box{&b.at("box"), prefix + b.at("box").at("id").get<std::string>()};
            ASSERT_TRUE(boxes.emplace(box.id(), box).second) << "two boxes " << box.id();
            if (box.data().contains("patcher"))
                collect(box.data().at("patcher"), prefix, where + " / " + box.text());
        }
        for (const auto& l : patcher.at("lines"))
        {
            const auto& line = l.at("patchline");
            cords.push_back({prefix + line.at("source").at(0).get<std::string>(),
                             line.at("source").at(1).get<int>(),
                             prefix + line.at("destination").at(0).get<std::string>(),
                             line.at("destination").at(1).get<int>()});
        }
    }

    std::vector<Box> boxesOf(const std::string& className) const
    {
        std::vector<Box> found;
        for (const auto& [id, box] : boxes)
            if (box.className() == className)
                found.push_back(box);
        return found;
    }

    std::vector<Box> ourBoxes() const { return boxesOf(TARNO_OBJECT_NAME); }

    std::vector<Box> voiceBoxes() const
    {
        std::vector<Box> found;
        for (const auto& [id, box] : boxes)
            if (isVoiceObject(box.className()))
                found.push_back(box);
        return found;
    }

    // The patcher that holds the box.
    const json& patcherHolding(const std::string& id) const
    {
        for (const auto& p : patchers)
            for (const auto& b : p.data->at("boxes"))
                if (p.prefix + b.at("box").at("id").get<std::string>() == id)
                    return *p.data;
        throw std::runtime_error("no patcher holds " + id);
    }

    const Patcher& patcherOf(const json& data) const
    {
        for (const auto& p : patchers)
            if (p.data == &data)
                return p;
        throw std::runtime_error("not a patcher of the file");
    }

    // The boxes a patcher holds (its own, not those of patchers inside).
    std::vector<Box> boxesIn(const json& patcher) const
    {
        const Patcher& p = patcherOf(patcher);
        std::vector<Box> found;
        for (const auto& b : p.data->at("boxes"))
            found.push_back(boxes.at(p.prefix + b.at("box").at("id").get<std::string>()));
        return found;
    }

    // Whether a walk along the cords from start, forward or back, meets a
    // box of the class goal. Walking back into a subpatcher's box goes on
    // from every box inside it.
    bool reaches(const std::string& start, bool forward, const std::string& goal) const
    {
        std::vector<std::string> todo{start};
        std::set<std::string> seen{start};
        auto visit = [&](const std::string& id)
        {
            if (seen.insert(id).second)
                todo.push_back(id);
        };
        while (!todo.empty())
        {
            const std::string id = todo.back();
            todo.pop_back();
            const Box& box = boxes.at(id);
            if (box.className() == goal)
                return true;
            if (!forward && box.data().contains("patcher"))
                for (const auto& inner : boxesIn(box.data().at("patcher")))
                    visit(inner.id());
            for (const auto& c : cords)
                if ((forward ? c.from : c.to) == id)
                    visit(forward ? c.to : c.from);
        }
        return false;
    }

    hostsim::ClassInfo info() const { return host.classInfo(TARNO_OBJECT_NAME); }

    std::set<std::string> registered;
    json patch;
    std::vector<json> voices;
    std::map<std::string, Box> boxes;
    std::vector<Cord> cords;
    std::vector<Patcher> patchers;
    std::vector<std::pair<std::string, const json*>> tabs; // name, box
};

TEST_F(HelpPatch, CordsJoinPortsThatExist)
{
    ASSERT_FALSE(boxes.empty());
    for (const auto& [id, box] : boxes)
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(box.data().at("outlettype").size(), static_cast<std::size_t>(box.outlets()));
        EXPECT_EQ(box.data().at("patching_rect").size(), 4u);
    }
    for (const auto& c : cords)
    {
        SCOPED_TRACE(c.from + " -> " + c.to);
        ASSERT_TRUE(boxes.count(c.from) && boxes.count(c.to));
        EXPECT_LT(c.outlet, boxes.at(c.from).outlets());
        EXPECT_LT(c.inlet, boxes.at(c.to).inlets());
        EXPECT_GE(c.outlet, 0);
        EXPECT_GE(c.inlet, 0);
    }
}

TEST_F(HelpPatch, BoxesNameStandardObjectsOrRegisteredClasses)
{
    for (const auto& [id, box] : boxes)
    {
        SCOPED_TRACE(id + " " + box.text());
        const std::string name = box.className();
        if (box.maxclass() != "newobj")
        {
            EXPECT_TRUE(kStandardBoxes.count(name)) << name;
            if (name == "attrui")
            {
                EXPECT_NE(info().attribute(box.data().value("attr", "")), nullptr);
            }
            continue;
        }
        ASSERT_TRUE(registered.count(name) || kStandardObjects.count(name)) << name;
        const auto args = static_cast<int>(words(box.text()).size()) - 1;
        if (name == "unpack" || name == "t" || name == "trigger")
            EXPECT_EQ(box.outlets(), args);
        else if (name == "pack")
            EXPECT_EQ(box.inlets(), args);
        else if (name == "route")
            EXPECT_EQ(box.outlets(), args + 1);
        else if (name == "expr" || name == "vexpr")
            EXPECT_EQ(box.inlets(), highestArgument(box.text()));
        else if (registered.count(name))
        {
            const int object = host.create(box.text());
            EXPECT_EQ(box.inlets(), host.inletCount(object));
            EXPECT_EQ(box.outlets(), host.outletCount(object));
        }
    }
    EXPECT_FALSE(ourBoxes().empty());
}

// Every message box cabled into an object of the package is sent to it as
// a patch would send it; none may draw an error, and "clear" and "reset"
// are among those the help's own object gets.
TEST_F(HelpPatch, MessagesIntoTheObjectsAreUnderstood)
{
    std::set<std::string> selectors;
    for (const auto& [id, box] : boxes)
    {
        if (box.maxclass() != "newobj" || !registered.count(box.className()))
            continue;
        const int object = host.create(box.text());
        for (const auto& c : cords)
        {
            const Box& from = boxes.at(c.from);
            if (c.to != id || from.maxclass() != "message")
                continue;
            SCOPED_TRACE(from.text() + " into inlet " + std::to_string(c.inlet) + " of " +
                         box.text());
            host.clearEvents();
            host.sendText(object, c.inlet, from.text());
            EXPECT_TRUE(consoleTexts(ConsoleLevel::error).empty());
            if (box.className() == TARNO_OBJECT_NAME)
                selectors.insert(words(from.text()).at(0));
        }
    }
    EXPECT_TRUE(selectors.count("clear"));
    EXPECT_TRUE(selectors.count("reset"));
}

// A frame from the patch fills every unpack that shows a voice list: as
// many outlets as the object has voices, whether fed directly or through a
// route that passes the lists on from its rightmost outlet.
TEST_F(HelpPatch, UnpacksShowEveryVoice)
{
    int unpacks = 0;
    for (const auto& ours : voiceBoxes())
    {
        const int object = host.create(ours.text());
        const auto voices = longAttr(object, "numvoices");
        std::vector<std::pair<std::string, int>> frontier;
        for (int outlet = 0; outlet < 3; ++outlet)
            frontier.emplace_back(ours.id(), outlet);
        while (!frontier.empty())
        {
            const auto [id, outlet] = frontier.back();
            frontier.pop_back();
            for (const auto& c : cords)
            {
                if (c.from != id || c.outlet != outlet)
                    continue;
                const Box& to = boxes.at(c.to);
                if (to.className() == "route")
                    frontier.emplace_back(to.id(), to.outlets() - 1);
                else if (to.className() == "unpack")
                {
                    ++unpacks;
                    EXPECT_EQ(to.outlets(), voices) << to.text();
                }
            }
        }
    }
    if (isVoiceObject(TARNO_OBJECT_NAME))
    {
        EXPECT_GE(unpacks, 3) << "one unpack per output list";
    }
}

// The tabs Max users expect, as the vendor's help patches set them: the
// root patcher hidden from the tabs, each tab shown and named for the help
// script, in order by place whether Max reads the places by row or by
// column, and each but "?" opening with the object's name and the digest
// of its reference page.
TEST_F(HelpPatch, HasTheConventionalTabsEachWithTheTitle)
{
    tinyxml2::XMLDocument page;
    ASSERT_EQ(page.LoadFile(TARNO_REFPAGE_PATH), tinyxml2::XML_SUCCESS);
    const std::string digest = textOf(page.RootElement()->FirstChildElement("digest"));
    ASSERT_FALSE(digest.empty());

    const json& root = patch.at("patcher");
    EXPECT_EQ(root.value("showrootpatcherontab", 1), 0);
    EXPECT_EQ(root.value("showontab", 1), 0);

    // The tabs in order by (first, second) coordinate of their boxes.
    auto ordered = [this](int first, int second)
    {
        auto sorted = tabs;
        auto place = [&](const json* box)
        {
            const auto& r = box->at("patching_rect");
            return std::make_pair(r.at(first).get<double>(), r.at(second).get<double>());
        };
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](const auto& a, const auto& b)
                         { return place(a.second) < place(b.second); });
        std::vector<std::pair<std::string, std::string>> names;
        for (const auto& [name, box] : sorted)
            names.emplace_back(name, box->value("varname", ""));
        return names;
    };
    EXPECT_EQ(ordered(1, 0), expectedTabs());
    EXPECT_EQ(ordered(0, 1), expectedTabs());

    for (const auto& [name, box] : tabs)
    {
        SCOPED_TRACE(name);
        const json& tab = box->at("patcher");
        EXPECT_EQ(tab.value("showontab", 0), 1);
        if (name == "?")
            continue;
        std::set<std::string> comments;
        for (const auto& b : boxesIn(tab))
            if (b.maxclass() == "comment")
                comments.insert(b.text());
        EXPECT_TRUE(comments.count(TARNO_OBJECT_NAME));
        EXPECT_TRUE(comments.count(digest));
    }
}

// The "?" tab is the vendor's: left empty in the file and filled by Max's
// help script from the reference page, with the page and every related
// object one click away. So the related objects are those of the page,
// and the help holds no list of its own that could disagree with it. The
// page names the package's other objects, and otherwise only objects the
// help and its voice patch use.
TEST_F(HelpPatch, TheQuestionTabShowsTheReferencePagesRelatedObjects)
{
    const auto question =
        std::find_if(tabs.begin(), tabs.end(), [](const auto& t) { return t.first == "?"; });
    ASSERT_NE(question, tabs.end());
    EXPECT_TRUE(question->second->at("patcher").at("boxes").empty());
    ASSERT_EQ(boxesOf("js").size(), 1u);
    EXPECT_EQ(words(boxesOf("js").front().text()),
              (std::vector<std::string>{"js", "helpstarter.js", TARNO_OBJECT_NAME}));
    for (const auto& [id, box] : boxes)
    {
        if (box.maxclass() == "comment")
        {
            EXPECT_EQ(box.text().find("See also"), std::string::npos) << box.text();
        }
    }

    tinyxml2::XMLDocument page;
    ASSERT_EQ(page.LoadFile(TARNO_REFPAGE_PATH), tinyxml2::XML_SUCCESS);
    std::set<std::string> related;
    for (const auto* s : childrenOf(page.RootElement(), "seealsolist", "seealso"))
        EXPECT_TRUE(related.insert(attributeOf(s, "name")).second) << "listed twice";
    const std::set<std::string> ours(kPackageObjects.begin(), kPackageObjects.end());
    for (const auto& object : ours)
        EXPECT_EQ(related.count(object), object == TARNO_OBJECT_NAME ? 0u : 1u) << object;
    std::set<std::string> used;
    for (const auto& [id, box] : boxes)
        used.insert(box.className());
    for (const auto& name : related)
        EXPECT_TRUE(used.count(name) || ours.count(name))
            << name << " is neither ours nor used by the help";
}

// Frames come every tick of a clock that nothing stops: a metro started by
// a loadbang alone, or the analyser, which sends a frame every hop, sound
// or silence. Switching the partials or the file off must not stop the
// frames, or the last voices would sound for ever. The tabs that play get
// their frames that way, so that their displays move: every voice object
// there on both inlets, the analyser's two lists on the inlets they belong
// to, and every analyser from the sound file.
TEST_F(HelpPatch, FramesComeEveryTickToTheTabsThatPlay)
{
    for (const auto& metro : boxesOf("metro"))
    {
        SCOPED_TRACE(metro.id());
        int starts = 0;
        for (const auto& c : cords)
            if (c.to == metro.id())
            {
                EXPECT_EQ(c.inlet, 0);
                EXPECT_EQ(boxes.at(c.from).className(), "loadbang");
                ++starts;
            }
        EXPECT_EQ(starts, 1);
    }
    for (const auto& [name, box] : tabs)
    {
        if (!playsOnItsOwn(name))
            continue;
        SCOPED_TRACE(name);
        int fed = 0;
        for (const auto& b : boxesIn(box->at("patcher")))
        {
            SCOPED_TRACE(b.text());
            if (b.className() == "tarno.peaks~")
            {
                EXPECT_TRUE(reaches(b.id(), false, "sfplay~"));
                ++fed;
            }
            if (!isVoiceObject(b.className()))
                continue;
            for (int inlet = 0; inlet < 2; ++inlet)
            {
                bool clocked = false;
                for (const auto& c : cords)
                {
                    const Box& from = boxes.at(c.from);
                    if (c.to != b.id() || c.inlet != inlet || from.maxclass() == "message" ||
                        from.maxclass() == "attrui")
                        continue;
                    if (from.className() == "tarno.peaks~")
                    {
                        EXPECT_EQ(c.outlet, c.inlet) << "frequencies left, magnitudes right";
                        clocked = true;
                    }
                    else
                        clocked = clocked || reaches(c.from, false, "metro");
                }
                EXPECT_TRUE(clocked) << "inlet " << inlet;
            }
            ++fed;
        }
        EXPECT_GT(fed, 0);
    }
}

// The basic tab plays: the object's lists reach the audio output.
// Somewhere a voice object's help shows that a frame of one peak is a
// single number.
TEST_F(HelpPatch, TheBasicTabMakesSound)
{
    ASSERT_FALSE(tabs.empty());
    ASSERT_EQ(tabs.front().first, "basic");
    std::string ours;
    for (const auto& b : boxesIn(tabs.front().second->at("patcher")))
        if (b.className() == TARNO_OBJECT_NAME)
            ours = b.id();
    ASSERT_FALSE(ours.empty());
    EXPECT_TRUE(reaches(ours, true, "ezdac~"));
    std::set<int> used, lists;
    for (const auto& c : cords)
        if (c.from == ours)
            used.insert(c.outlet);
    for (int outlet = 0; outlet + 1 < boxes.at(ours).outlets(); ++outlet) // all but dumpout
        lists.insert(outlet);
    EXPECT_EQ(used, lists);
    if (!isVoiceObject(TARNO_OBJECT_NAME))
        return;

    bool onePeak = false;
    for (const auto& box : ourBoxes())
        for (const auto& c : cords)
        {
            const Box& from = boxes.at(c.from);
            if (c.to == box.id() && c.inlet == 0 && from.maxclass() == "message")
                onePeak = onePeak ||
                          (words(from.text()).size() == 1 && std::atof(from.text().c_str()) > 0.0);
        }
    EXPECT_TRUE(onePeak);
}

// Every sfplay~ opens the sound the package ships beside the help: a few
// seconds, mono, 16-bit, 44.1 kHz. Played into the analyser of its tab,
// with that tab's objects of the package wired as the tab wires them, it
// gives frames of several peaks, and the voice objects there sound. Then,
// in silence, the frames go on, empty, and every voice releases and goes
// off.
TEST_F(HelpPatch, TheSoundFilePlaysThroughTheAnalyserIntoVoicesThatRelease)
{
    const auto players = boxesOf("sfplay~");
    ASSERT_FALSE(players.empty());
    const auto folder = std::filesystem::path(TARNO_HELP_PATCH_PATH).parent_path();
    for (const auto& player : players)
    {
        SCOPED_TRACE(player.id());
        std::string file;
        for (const auto& c : cords)
            if (c.to == player.id() && boxes.at(c.from).maxclass() == "message")
                for (const auto& part : split(boxes.at(c.from).text(), ','))
                    if (const auto w = words(part); w.size() == 2 && w[0] == "open")
                        file = w[1];
        ASSERT_FALSE(file.empty()) << "no message opens a file";
        const WavSound sound = readWav((folder / file).string());
        EXPECT_EQ(sound.channels, 1);
        EXPECT_EQ(sound.sampleRate, 44100);
        const double seconds = static_cast<double>(sound.samples.size()) / 44100.0;
        EXPECT_GE(seconds, 1.0);
        EXPECT_LE(seconds, 5.0);

        // The tab's objects of the package, wired as in the tab.
        std::map<std::string, int> made;
        for (const auto& b : boxesIn(patcherHolding(player.id())))
            if (b.maxclass() == "newobj" && registered.count(b.className()))
                made[b.id()] = host.create(b.text());
        int analyser = -1;
        for (const auto& c : cords)
        {
            if (made.count(c.from) && made.count(c.to))
                host.connect(made.at(c.from), c.outlet, made.at(c.to), c.inlet);
            if (c.from == player.id() && made.count(c.to) &&
                boxes.at(c.to).className() == "tarno.peaks~")
                analyser = made.at(c.to);
        }
        ASSERT_GE(analyser, 0) << "sfplay~ feeds no tarno.peaks~";

        host.clearEvents();
        host.startAudio(44100.0, 64);
        host.play(analyser, sound.samples);
        const auto during = outlets();
        host.clearEvents();
        host.play(analyser, std::vector<double>(44100, 0.0));
        host.stopAudio();
        const auto after = outlets();

        std::size_t mostPeaks = 0;
        for (const auto& e : during)
            if (e.object == analyser && e.outlet == 0)
                mostPeaks = std::max(mostPeaks, e.atoms.size());
        EXPECT_GE(mostPeaks, 4u);
        bool lastEmpty = false;
        for (const auto& e : after)
            if (e.object == analyser && e.outlet == 0)
                lastEmpty = e.atoms.empty();
        EXPECT_TRUE(lastEmpty);

        for (const auto& [id, object] : made)
        {
            if (!isVoiceObject(boxes.at(id).className()))
                continue;
            SCOPED_TRACE(boxes.at(id).text());
            std::size_t mostSounding = 0;
            for (const auto& e : during)
                if (e.object == object && e.outlet == 2)
                {
                    const auto states = numbers(e.atoms);
                    mostSounding = std::max<std::size_t>(
                        mostSounding, std::count_if(states.begin(), states.end(),
                                                    [](double s) { return s == 1 || s == 2; }));
                }
            EXPECT_GE(mostSounding, 4u);
            std::vector<std::vector<double>> states;
            for (const auto& e : after)
                if (e.object == object && e.outlet == 2)
                    states.push_back(numbers(e.atoms));
            ASSERT_FALSE(states.empty());
            EXPECT_EQ(states.back(), std::vector<double>(states.back().size(), 0.0));
        }
        EXPECT_TRUE(consoleTexts(ConsoleLevel::error).empty());
        for (const auto& [id, object] : made)
            host.destroy(object);
    }
}

// A poly~ bank plays the voice patch beside the help: one instance per
// voice of the object that feeds it, its inlets the patch's "in" objects
// (frequencies, magnitudes and states, in outlet order), its outlet the
// patch's out~. Inside, each instance picks its slot through thispoly~,
// every state code has its ramp, and the sound reaches out~.
TEST_F(HelpPatch, ThePolyVoicePlaysEverySlotAndState)
{
    const auto banks = boxesOf("poly~");
    ASSERT_FALSE(banks.empty());
    for (const auto& bank : banks)
    {
        SCOPED_TRACE(bank.text());
        const auto w = words(bank.text());
        ASSERT_EQ(w.size(), 3u);
        std::string source;
        for (const auto& c : cords)
            if (c.to == bank.id())
            {
                ASSERT_TRUE(isVoiceObject(boxes.at(c.from).className()));
                EXPECT_EQ(c.outlet, c.inlet);
                source = c.from;
            }
        ASSERT_FALSE(source.empty());
        const int object = host.create(boxes.at(source).text());
        EXPECT_EQ(std::atoi(w[2].c_str()), longAttr(object, "numvoices"));
    }

    ASSERT_EQ(voices.size(), 1u);
    std::set<int> ins, outs;
    int picks = 0;
    for (const auto& b : boxesIn(voices.front().at("patcher")))
    {
        SCOPED_TRACE(b.text());
        const auto w = words(b.text());
        if (b.className() == "in")
        {
            EXPECT_TRUE(ins.insert(std::atoi(w.at(1).c_str())).second);
            EXPECT_TRUE(reaches(b.id(), true, "out~"));
        }
        else if (b.className() == "out~")
            outs.insert(std::atoi(w.at(1).c_str()));
        else if (b.className() == "zl")
        {
            ++picks;
            for (const auto& c : cords)
            {
                if (c.to == b.id() && c.inlet == 1)
                {
                    EXPECT_TRUE(reaches(c.from, false, "thispoly~"));
                }
            }
        }
        else if (b.className() == "route")
        {
            std::set<int> handled;
            for (const auto& c : cords)
                if (c.from == b.id() && c.outlet + 1 < b.outlets())
                    handled.insert(std::atoi(w.at(static_cast<std::size_t>(c.outlet) + 1).c_str()));
            EXPECT_EQ(handled, (std::set<int>{0, 1, 2, 3, 4}));
        }
    }
    EXPECT_EQ(ins, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(outs, (std::set<int>{1}));
    EXPECT_EQ(picks, static_cast<int>(ins.size()));
    for (const auto& bank : banks)
    {
        EXPECT_EQ(bank.inlets(), static_cast<int>(ins.size()));
        EXPECT_EQ(bank.outlets(), static_cast<int>(outs.size()));
    }
}

// In every patcher of the help and of its voice patch, no box lies over
// another, every box sits on the patcher's grid, and every box lies within
// the window: a tab's window is the help's, less the tab bar.
TEST_F(HelpPatch, BoxesSitOnTheGridApartAndInsideTheWindow)
{
    const auto& root = patch.at("patcher");
    const double width = root.at("rect").at(2).get<double>();
    const double height = root.at("rect").at(3).get<double>();
    for (const auto& [name, box] : tabs)
    {
        const auto& rect = box->at("patcher").at("rect");
        EXPECT_EQ(rect.at(2).get<double>(), width) << name;
        EXPECT_EQ(rect.at(3).get<double>(), height - kTabBar) << name;
    }
    for (const auto& p : patchers)
    {
        SCOPED_TRACE(p.where);
        const double grid = p.data->at("gridsize").at(0).get<double>();
        const double w = p.data->at("rect").at(2).get<double>();
        const double h = p.data->at("rect").at(3).get<double>();
        const auto inside = boxesIn(*p.data);
        for (std::size_t a = 0; a < inside.size(); ++a)
        {
            const Box& r = inside[a];
            SCOPED_TRACE(r.id() + " " + r.text());
            EXPECT_EQ(std::fmod(r.at(0), grid), 0.0);
            EXPECT_EQ(std::fmod(r.at(1), grid), 0.0);
            EXPECT_LE(r.at(0) + r.at(2), w);
            EXPECT_LE(r.at(1) + r.at(3), h);
            for (std::size_t b = a + 1; b < inside.size(); ++b)
            {
                const Box& q = inside[b];
                const bool overlap = r.at(0) < q.at(0) + q.at(2) && q.at(0) < r.at(0) + r.at(2) &&
                                     r.at(1) < q.at(1) + q.at(3) && q.at(1) < r.at(1) + r.at(3);
                EXPECT_FALSE(overlap) << "and " << q.id() << " " << q.text();
            }
        }
    }
}

// Comments that number the voices count slots from 0, as the reference
// page and the pictures do: "slot 0", "slots 0 to 3", each below the voice
// count of the tab's voice object; none numbers them as voices ("voice 1").
TEST_F(HelpPatch, CommentsCountSlotsFromZero)
{
    const std::regex numberedVoice(R"(\bvoices? [0-9])");
    const std::regex slots(R"(\bslots? ([0-9]+)(?: (?:to|and) ([0-9]+))?)");
    int numbered = 0;
    for (const auto& [name, box] : tabs)
    {
        const auto inside = boxesIn(box->at("patcher"));
        long voices = 0;
        for (const auto& b : inside)
            if (isVoiceObject(b.className()))
                voices = longAttr(host.create(b.text()), "numvoices");
        for (const auto& b : inside)
        {
            if (b.maxclass() != "comment")
                continue;
            const std::string text = b.text();
            SCOPED_TRACE(name + ": " + text);
            EXPECT_FALSE(std::regex_search(text, numberedVoice));
            for (auto m = std::sregex_iterator(text.begin(), text.end(), slots);
                 m != std::sregex_iterator(); ++m)
            {
                ++numbered;
                EXPECT_LT(std::atol((*m)[(*m)[2].matched ? 2 : 1].str().c_str()), voices);
            }
        }
    }
    EXPECT_GT(numbered, 0);
}

} // namespace
} // namespace tarno::packagetest
