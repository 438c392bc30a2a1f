// The reference page against the class the module registers and the values
// a fresh object reports: what the page says must be what the object does.

#include "ModuleFixture.hpp"
#include "PackageFiles.hpp"
#include "clients/common/VoiceState.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

namespace tarno::packagetest
{
namespace
{

using hosttest::Atom;
using hosttest::ModuleTest;

// Properties the page gives beside those the class registers: what a user
// reads in the inspector, checked against the object's behaviour instead.
const std::set<std::string> kBehaviourProperties{"default", "min", "max"};

// The cast to unsigned char matters because std::tolower is undefined for negative values other
// than EOF, which a plain char can hold for non-ASCII bytes.
std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// True only when strtod reads the text to its end: "0.5" passes, "12 Hz" stops at the space and
// fails, and an attribute's name stops at its first letter. Empty text is refused separately,
// since there the end pointer would equal the end of the text.
bool isNumber(const std::string& text)
{
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size();
}

class ReferencePage : public ModuleTest
{
  protected:
    void SetUp() override
    {
        // The base set-up runs first, because the host it provides is used below. A fatal failure
        // here keeps the test body from running, so the tests use root without checking it again.
        ModuleTest::SetUp();
        ASSERT_EQ(page.LoadFile(TARNO_REFPAGE_PATH), tinyxml2::XML_SUCCESS) << page.ErrorStr();
        root = page.RootElement();
        ASSERT_NE(root, nullptr);
        info = host.classInfo(TARNO_OBJECT_NAME);
    }

    // Reads an attribute that must hold exactly one number. ASSERT macros need a void function, so
    // a wrong count is recorded with EXPECT and an empty answer returns -999 instead of indexing
    // an empty vector.
    double number(int object, const std::string& attribute)
    {
        const auto values = numbers(host.getAttribute(object, attribute));
        EXPECT_EQ(values.size(), 1u) << attribute;
        return values.empty() ? -999.0 : values[0];
    }

    tinyxml2::XMLDocument page;
    // Points into the tree that page owns, so it is valid only as long as page lives and isn't
    // loaded again.
    const tinyxml2::XMLElement* root = nullptr;
    hostsim::ClassInfo info;
};

TEST_F(ReferencePage, NamesTheObjectAndDescribesItsInletsAndOutlets)
{
    EXPECT_STREQ(root->Name(), "c74object");
    EXPECT_EQ(attributeOf(root, "name"), TARNO_OBJECT_NAME);
    EXPECT_EQ(attributeOf(root, "module"), isSignalObject(TARNO_OBJECT_NAME) ? "msp" : "max");
    EXPECT_FALSE(textOf(root->FirstChildElement("digest")).empty());
    EXPECT_FALSE(textOf(root->FirstChildElement("description")).empty());

    // Each port is documented in order, and its digest speaks of what the
    // object's own assistance text names.
    const int object = make();
    struct Ports
    {
        const char* list;
        const char* element;
        long kind;
        int count;
    };
    for (const Ports& p : {Ports{"inletlist", "inlet", 1, host.inletCount(object)},
                           Ports{"outletlist", "outlet", 2, host.outletCount(object)}})
    {
        const auto ports = childrenOf(root, p.list, p.element);
        ASSERT_EQ(static_cast<int>(ports.size()), p.count) << p.list;
        for (int i = 0; i < p.count; ++i)
        {
            SCOPED_TRACE(std::string(p.element) + " " + std::to_string(i));
            EXPECT_EQ(attributeOf(ports[static_cast<std::size_t>(i)], "id"), std::to_string(i));
            const std::string assist = host.assist(object, p.kind, i);
            const std::string topic = assist.substr(assist.find(' ') + 1); // after "(list) "
            const std::string digest =
                textOf(ports[static_cast<std::size_t>(i)]->FirstChildElement("digest"));
            EXPECT_NE(lower(digest).find(lower(topic)), std::string::npos)
                << digest << " / " << assist;
        }
    }

    // The creation arguments documented are those the object takes: given,
    // they draw no warning; one more draws one. A voice object takes its
    // voice count, the analyser only attributes.
    const auto args = childrenOf(root, "objarglist", "objarg");
    EXPECT_EQ(args.size(), isVoiceObject(TARNO_OBJECT_NAME) ? 1u : 0u);
    std::string given;
    for (const auto* a : args)
    {
        EXPECT_EQ(attributeOf(a, "type"), "int");
        EXPECT_EQ(attributeOf(a, "optional"), "1");
        given += " 3";
    }
    host.clearEvents();
    make(given);
    EXPECT_TRUE(consoleTexts(hosttest::ConsoleLevel::warning).empty()) << given;
    make(given + " 3");
    EXPECT_FALSE(consoleTexts(hosttest::ConsoleLevel::warning).empty()) << given << " 3";
    EXPECT_FALSE(childrenOf(root, "seealsolist", "seealso").empty());
    if (!isVoiceObject(TARNO_OBJECT_NAME))
        return;

    // The state codes the third outlet sends, every one of them.
    const auto* misc = root->FirstChildElement("misc");
    ASSERT_NE(misc, nullptr);
    EXPECT_EQ(attributeOf(misc, "name"), "State codes");
    std::vector<int> codes;
    for (const auto* e = misc->FirstChildElement("entry"); e; e = e->NextSiblingElement("entry"))
        codes.push_back(std::atoi(attributeOf(e, "name").c_str()));
    using client::VoiceState;
    std::vector<int> expected;
    for (int c = client::toCode(VoiceState::Off); c <= client::toCode(VoiceState::Retrigger); ++c)
        expected.push_back(c);
    EXPECT_EQ(codes, expected);
}

// A signal object also documents "signal", as the platform's pages do: the
// host delivers the sound to its perform routine, not to a method.
TEST_F(ReferencePage, DocumentsExactlyTheMethodsAPatchCanSend)
{
    std::set<std::string> sendable;
    for (const auto& m : info.methods)
        if (!m.isPrivate())
            sendable.insert(m.name);
    if (isSignalObject(TARNO_OBJECT_NAME))
        sendable.insert("signal");

    std::set<std::string> documented;
    for (const auto* m : childrenOf(root, "methodlist", "method"))
    {
        const std::string name = attributeOf(m, "name");
        SCOPED_TRACE(name);
        EXPECT_TRUE(documented.insert(name).second) << "documented twice";
        EXPECT_FALSE(textOf(m->FirstChildElement("digest")).empty());
        EXPECT_FALSE(textOf(m->FirstChildElement("description")).empty());
        const auto args = childrenOf(m, "arglist", "arg");
        for (const auto* a : args)
        {
            EXPECT_FALSE(attributeOf(a, "name").empty());
            EXPECT_FALSE(attributeOf(a, "type").empty());
        }
        // A method registered without argument types never sees arguments.
        if (const auto* registered = info.method(name); registered && registered->types.empty())
        {
            EXPECT_TRUE(args.empty());
        }
    }
    EXPECT_EQ(documented, sendable);
}

TEST_F(ReferencePage, DocumentsEveryAttributeAsRegistered)
{
    const auto documented = documentedAttributes(root);
    std::set<std::string> names;
    for (const auto& d : documented)
    {
        SCOPED_TRACE(d.name);
        EXPECT_TRUE(names.insert(d.name).second) << "documented twice";
        const auto* a = info.attribute(d.name);
        // The checks below dereference the registered attribute, so an unknown name is reported
        // and skipped while the remaining attributes are still checked.
        if (a == nullptr)
        {
            ADD_FAILURE() << "not an attribute of the class";
            continue;
        }
        EXPECT_EQ(d.type, a->type);
        EXPECT_EQ(d.get, a->hasGetter ? "1" : "0");
        EXPECT_EQ(d.set, a->hasSetter ? "1" : "0");
        EXPECT_FALSE(d.digest.empty());
        EXPECT_FALSE(d.description.empty());
        // The first loop wants every registered property on the page with the same value; a
        // missing one is nullopt and never equals it. The second wants no extras beyond the
        // behaviour properties.
        for (const auto& [key, value] : a->properties)
            EXPECT_EQ(d.property(key), std::optional<std::string>(value)) << key;
        for (const auto& [key, value] : d.properties)
            EXPECT_TRUE(a->properties.count(key) || kBehaviourProperties.count(key))
                << key << " is documented but not registered";
        // Required here because the test of default values skips an attribute that gives none.
        EXPECT_TRUE(d.property("default").has_value());
    }
    for (const auto& a : info.attributes)
        EXPECT_TRUE(names.count(a.name)) << a.name << " is not documented";
}

TEST_F(ReferencePage, DefaultsAreWhatAFreshObjectReports)
{
    const int object = make();
    for (const auto& d : documentedAttributes(root))
    {
        SCOPED_TRACE(d.name);
        const auto value = d.property("default");
        if (!value)
            continue;
        // strtod turns text that isn't a number into 0, which could match a real value of 0 by
        // accident.
        ASSERT_TRUE(isNumber(*value)) << *value;
        EXPECT_DOUBLE_EQ(number(object, d.name), std::strtod(value->c_str(), nullptr));
    }
}

// A value one past a documented bound, given in the object box, comes back
// as the bound: the documented range is exactly where the object clamps.
TEST_F(ReferencePage, RangesAreWhereTheObjectClampsValues)
{
    for (const auto& d : documentedAttributes(root))
    {
        SCOPED_TRACE(d.name);
        struct Bound
        {
            const char* key;
            double step;
        };
        for (const Bound& b : {Bound{"min", -1.0}, Bound{"max", 1.0}})
        {
            SCOPED_TRACE(b.key);
            const auto bound = d.property(b.key);
            if (!bound)
                continue;
            if (!isNumber(*bound))
            {
                // A bound given by another attribute: the voice count's
                // ceiling, the window that holds the hop. Set past it after
                // creation, the value stops there.
                ASSERT_NE(info.attribute(*bound), nullptr) << *bound;
                const int object = make(isVoiceObject(TARNO_OBJECT_NAME) ? "3" : "");
                const double limit = number(object, *bound);
                host.setAttribute(object, d.name,
                                  {Atom{static_cast<std::int64_t>(limit + b.step)}});
                EXPECT_DOUBLE_EQ(number(object, d.name), limit);
                continue;
            }
            const double limit = std::strtod(bound->c_str(), nullptr);
            const bool integral = d.type != "float64";
            const double past = limit + b.step;
            const std::string text =
                integral ? std::to_string(static_cast<long long>(past)) : std::to_string(past);
            const int object = make("@" + d.name + " " + text);
            EXPECT_DOUBLE_EQ(number(object, d.name), limit) << "created with " << text;
        }
    }
}

} // namespace
} // namespace tarno::packagetest
