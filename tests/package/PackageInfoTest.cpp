// The package description as configured by the build: the name Max files the
// package under and the version the object itself reports.

#include "ModuleFixture.hpp"
#include "PackageFiles.hpp"

namespace tarno::packagetest
{
namespace
{

using hosttest::ConsoleLevel;
using hosttest::ModuleTest;

class PackageInfo : public ModuleTest
{
};

TEST_F(PackageInfo, NamesThePackageAndCarriesTheObjectsVersion)
{
    nlohmann::json info;
    ASSERT_NO_THROW(info = readJson(TARNO_PACKAGE_INFO_PATH));
    EXPECT_EQ(info.value("name", ""), "Tarnokit");
    for (const char* key : {"author", "description"})
        EXPECT_FALSE(info.value(key, "").empty()) << key;
    EXPECT_FALSE(info.value("tags", nlohmann::json::array()).empty());
    EXPECT_FALSE(info.value("os", nlohmann::json::object()).empty());

    const std::string version = info.value("version", "");
    EXPECT_EQ(version, TARNO_PROJECT_VERSION);
    // "Tarnokit, version 0.1.0+sha...": the package's version, then the
    // source revision.
    const int object = make();
    host.clearEvents();
    host.send(object, 0, "version", {});
    const auto posts = consoleTexts(ConsoleLevel::post);
    ASSERT_EQ(posts.size(), 1u);
    const std::string prefix = "Tarnokit, version " + version;
    EXPECT_EQ(posts[0].compare(0, prefix.size(), prefix), 0) << posts[0];
    EXPECT_TRUE(posts[0].size() == prefix.size() || posts[0][prefix.size()] == '+') << posts[0];
}

} // namespace
} // namespace tarno::packagetest
