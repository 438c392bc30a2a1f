// The package description as configured by the build: the name Max files the
// package under and the version the object itself reports.

#include "ModuleFixture.hpp"
#include "PackageFiles.hpp"

#include <cstdint>
#include <cstdlib>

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
    // The help patch uses multichannel objects, which Max has from version 8.
    const std::string minimum = info.value("max_version_min", "");
    EXPECT_GE(std::atoi(minimum.c_str()), 8) << minimum;
    // The web page is set when the build is configured; it may be empty.
    EXPECT_TRUE(info.contains("website") && info.at("website").is_string());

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

// The icon Max's package manager shows: a PNG of a sensible square size.
TEST(PackageIcon, IsASquarePng)
{
    const std::string png = readFile(TARNO_PACKAGE_ICON_PATH);
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    auto bigEndian = [&png](std::size_t at)
    {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(png[at + i]);
        return v;
    };
    EXPECT_EQ(bigEndian(16), bigEndian(20));
    EXPECT_GE(bigEndian(16), 64u);
    EXPECT_LE(bigEndian(16), 1024u);
}

} // namespace
} // namespace tarno::packagetest
