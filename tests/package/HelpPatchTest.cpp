// The help patch as the host would open it: a patcher whose boxes are
// standard objects or classes the module registers, whose cords join ports
// that exist, and whose messages the object understands.

#include "ModuleFixture.hpp"
#include "PackageFiles.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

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
    "unpack", "pack",    "route",     "t",         "trigger", "print",     "prepend", "loadbang",
    "sel",    "select",  "poly~",     "pfft~",     "p",       "metro",     "counter", "expr",
    "vexpr",  "mc.sig~", "mc.cycle~", "mc.slide~", "mc.*~",   "mc.stereo~"};
// The tabs of a help patch, in the order Max users know them.
const std::vector<std::string> kTabs{"basic", "states", "parameters", "messages", "?"};

std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        found.push_back(w);
    return found;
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
    json data;
    std::string id() const { return data.at("id").get<std::string>(); }
    std::string maxclass() const { return data.at("maxclass").get<std::string>(); }
    std::string text() const { return data.value("text", std::string()); }
    std::string className() const
    {
        const auto w = words(text());
        return maxclass() == "newobj" && !w.empty() ? w[0] : maxclass();
    }
    int inlets() const { return data.at("numinlets").get<int>(); }
    int outlets() const { return data.at("numoutlets").get<int>(); }
};

struct Cord
{
    std::string from;
    int outlet;
    std::string to;
    int inlet;
};

class HelpPatch : public ModuleTest
{
  protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        ASSERT_NO_THROW(patch = readJson(TARNO_HELP_PATCH_PATH));
        ASSERT_TRUE(patch.contains("patcher"));
        collect(patch.at("patcher"));
        for (const auto& b : patch.at("patcher").at("boxes"))
        {
            const auto w = words(b.at("box").value("text", std::string()));
            if (b.at("box").contains("patcher") && w.size() == 2 && w[0] == "p")
                tabs.emplace_back(w[1], b.at("box").at("patcher"));
        }
    }

    // The ids of the boxes a tab holds (its own patcher only).
    static std::set<std::string> idsOf(const json& patcher)
    {
        std::set<std::string> ids;
        for (const auto& b : patcher.at("boxes"))
            ids.insert(b.at("box").at("id").get<std::string>());
        return ids;
    }

    // Boxes and cords of the patcher and of any patcher inside a box.
    void collect(const json& patcher)
    {
        ASSERT_TRUE(patcher.at("boxes").is_array());
        ASSERT_TRUE(patcher.at("lines").is_array());
        for (const auto& b : patcher.at("boxes"))
        {
            Box box{b.at("box")};
            ASSERT_TRUE(boxes.emplace(box.id(), box).second) << "two boxes " << box.id();
            if (box.data.contains("patcher"))
                collect(box.data.at("patcher"));
        }
        for (const auto& l : patcher.at("lines"))
        {
            const auto& line = l.at("patchline");
            cords.push_back({line.at("source").at(0).get<std::string>(),
                             line.at("source").at(1).get<int>(),
                             line.at("destination").at(0).get<std::string>(),
                             line.at("destination").at(1).get<int>()});
        }
    }

    std::vector<Box> ourBoxes() const
    {
        std::vector<Box> found;
        for (const auto& [id, box] : boxes)
            if (box.className() == TARNO_OBJECT_NAME)
                found.push_back(box);
        return found;
    }

    hostsim::ClassInfo info() const { return host.classInfo(TARNO_OBJECT_NAME); }

    json patch;
    std::map<std::string, Box> boxes;
    std::vector<Cord> cords;
    std::vector<std::pair<std::string, json>> tabs;
};

TEST_F(HelpPatch, CordsJoinPortsThatExist)
{
    ASSERT_FALSE(boxes.empty());
    for (const auto& [id, box] : boxes)
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(box.data.at("outlettype").size(), static_cast<std::size_t>(box.outlets()));
        EXPECT_EQ(box.data.at("patching_rect").size(), 4u);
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
    const auto classes = host.classNames();
    const std::set<std::string> registered(classes.begin(), classes.end());
    for (const auto& [id, box] : boxes)
    {
        SCOPED_TRACE(id + " " + box.text());
        const std::string name = box.className();
        if (box.maxclass() != "newobj")
        {
            EXPECT_TRUE(kStandardBoxes.count(name)) << name;
            if (name == "attrui")
            {
                EXPECT_NE(info().attribute(box.data.value("attr", "")), nullptr);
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

// Every message box cabled into the object is sent to it as a patch would
// send it; none may draw an error, and "clear" and "reset" are among them.
TEST_F(HelpPatch, MessagesIntoTheObjectAreUnderstood)
{
    std::set<std::string> selectors;
    for (const auto& ours : ourBoxes())
    {
        const int object = host.create(ours.text());
        for (const auto& c : cords)
        {
            const Box& from = boxes.at(c.from);
            if (c.to != ours.id() || from.maxclass() != "message")
                continue;
            SCOPED_TRACE(from.text() + " into inlet " + std::to_string(c.inlet));
            host.clearEvents();
            host.sendText(object, c.inlet, from.text());
            EXPECT_TRUE(consoleTexts(ConsoleLevel::error).empty());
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
    for (const auto& ours : ourBoxes())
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
    EXPECT_GE(unpacks, 3) << "one unpack per output list";
}

// The tabs Max users expect, each opening with the object's name and the
// digest of its reference page.
TEST_F(HelpPatch, HasTheConventionalTabsEachWithTheTitle)
{
    tinyxml2::XMLDocument page;
    ASSERT_EQ(page.LoadFile(TARNO_REFPAGE_PATH), tinyxml2::XML_SUCCESS);
    const std::string digest = textOf(page.RootElement()->FirstChildElement("digest"));
    ASSERT_FALSE(digest.empty());

    std::vector<std::string> names;
    for (const auto& [name, patcher] : tabs)
    {
        SCOPED_TRACE(name);
        names.push_back(name);
        EXPECT_EQ(patcher.value("showontab", 0), 1);
        std::set<std::string> comments;
        for (const auto& id : idsOf(patcher))
            if (boxes.at(id).maxclass() == "comment")
                comments.insert(boxes.at(id).text());
        EXPECT_TRUE(comments.count(TARNO_OBJECT_NAME));
        EXPECT_TRUE(comments.count(digest));
    }
    EXPECT_EQ(names, kTabs);
}

// The basic tab plays: a clock makes the frames (no message boxes to
// click), the object's outputs reach the audio output, and a frame of one
// number is shown.
TEST_F(HelpPatch, TheBasicTabMakesSoundFromFramesOfItsOwn)
{
    ASSERT_FALSE(tabs.empty());
    ASSERT_EQ(tabs.front().first, "basic");
    const std::set<std::string> ids = idsOf(tabs.front().second);
    std::string ours;
    for (const auto& id : ids)
        if (boxes.at(id).className() == TARNO_OBJECT_NAME)
            ours = id;
    ASSERT_FALSE(ours.empty());

    // Walk back from each inlet of the object to a metro; forward from the
    // object to the audio output.
    auto reaches = [this](const std::string& start, bool forward, const std::string& goal)
    {
        std::vector<std::string> todo{start};
        std::set<std::string> seen{start};
        while (!todo.empty())
        {
            const std::string id = todo.back();
            todo.pop_back();
            if (boxes.at(id).className() == goal)
                return true;
            for (const auto& c : cords)
            {
                const std::string& next = forward ? c.to : c.from;
                if ((forward ? c.from : c.to) == id && seen.insert(next).second)
                    todo.push_back(next);
            }
        }
        return false;
    };
    EXPECT_TRUE(reaches(ours, true, "ezdac~"));
    for (int inlet = 0; inlet < 2; ++inlet)
    {
        bool clocked = false;
        for (const auto& c : cords)
            if (c.to == ours && c.inlet == inlet && boxes.at(c.from).maxclass() != "message")
                clocked = clocked || reaches(c.from, false, "metro");
        EXPECT_TRUE(clocked) << "inlet " << inlet;
    }
    // Every output list is used: frequencies, magnitudes and states.
    std::set<int> used;
    for (const auto& c : cords)
        if (c.from == ours)
            used.insert(c.outlet);
    EXPECT_TRUE(used.count(0) && used.count(1) && used.count(2));

    bool oneNumber = false;
    for (const auto& c : cords)
    {
        const Box& from = boxes.at(c.from);
        if (c.to == ours && c.inlet == 0 && from.maxclass() == "message")
            oneNumber = oneNumber || (words(from.text()).size() == 1 &&
                                      std::isdigit(static_cast<unsigned char>(from.text()[0])));
    }
    EXPECT_TRUE(oneNumber);
}

// In every patcher of the file no box lies over another, so every box can
// be read and clicked.
TEST_F(HelpPatch, NoBoxCoversAnother)
{
    std::vector<const json*> patchers{&patch.at("patcher")};
    for (std::size_t i = 0; i < patchers.size(); ++i)
    {
        std::vector<const json*> inside;
        for (const auto& b : patchers[i]->at("boxes"))
        {
            inside.push_back(&b.at("box"));
            if (b.at("box").contains("patcher"))
                patchers.push_back(&b.at("box").at("patcher"));
        }
        for (std::size_t a = 0; a < inside.size(); ++a)
            for (std::size_t b = a + 1; b < inside.size(); ++b)
            {
                const auto& r = inside[a]->at("patching_rect");
                const auto& q = inside[b]->at("patching_rect");
                const bool overlap = r[0].get<double>() < q[0].get<double>() + q[2].get<double>() &&
                                     q[0].get<double>() < r[0].get<double>() + r[2].get<double>() &&
                                     r[1].get<double>() < q[1].get<double>() + q[3].get<double>() &&
                                     q[1].get<double>() < r[1].get<double>() + r[3].get<double>();
                EXPECT_FALSE(overlap)
                    << inside[a]->at("id") << " " << inside[a]->value("text", "") << " and "
                    << inside[b]->at("id") << " " << inside[b]->value("text", "");
            }
    }
}

} // namespace
} // namespace tarno::packagetest
