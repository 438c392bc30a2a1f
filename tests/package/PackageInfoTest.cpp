// The package description as configured by the build: the name Max files the
// package under and the version the object itself reports.

#include "ModuleFixture.hpp"
#include "PackageFiles.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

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
    // The help patches are written as Max 8 saves them, so the package asks
    // for Max 8 at least.
    const std::string minimum = info.value("max_version_min", "");
    EXPECT_GE(std::atoi(minimum.c_str()), 8) << minimum;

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

// The fields the vendor's own package description fills, each of the kind
// the package manager reads. The description speaks of every object, and
// the file list holds exactly the help patches the package ships. The web
// page is set when the build is configured; it may be empty.
TEST_F(PackageInfo, FillsTheVendorsFieldsAndDescribesEveryObject)
{
    nlohmann::json info;
    ASSERT_NO_THROW(info = readJson(TARNO_PACKAGE_INFO_PATH));
    using Kind = nlohmann::json::value_t;
    const std::vector<std::pair<const char*, Kind>> fields{{"name", Kind::string},
                                                           {"displayname", Kind::string},
                                                           {"version", Kind::string},
                                                           {"author", Kind::string},
                                                           {"authors", Kind::array},
                                                           {"description", Kind::string},
                                                           {"tags", Kind::array},
                                                           {"website", Kind::string},
                                                           {"homepatcher", Kind::string},
                                                           {"extends", Kind::string},
                                                           {"extensible", Kind::number_unsigned},
                                                           {"max_version_min", Kind::string},
                                                           {"max_version_max", Kind::string},
                                                           {"os", Kind::object},
                                                           {"filelist", Kind::object}};
    for (const auto& [key, kind] : fields)
    {
        SCOPED_TRACE(key);
        ASSERT_TRUE(info.contains(key));
        EXPECT_EQ(info.at(key).type(), kind);
    }
    for (const char* key : {"name", "displayname", "author", "description"})
        EXPECT_FALSE(info.at(key).get<std::string>().empty()) << key;
    for (const char* key : {"authors", "tags", "os"})
        EXPECT_FALSE(info.at(key).empty()) << key;

    const std::string description = info.at("description").get<std::string>();
    for (const auto& object : kPackageObjects)
        EXPECT_NE(description.find(object), std::string::npos) << object;

    std::set<std::string> listed, shipped;
    for (const auto& help : info.at("filelist").value("help", nlohmann::json::array()))
        EXPECT_TRUE(listed.insert(help.get<std::string>()).second) << help;
    const auto folder = std::filesystem::path(TARNO_HELP_PATCH_PATH).parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".maxhelp")
            shipped.insert(entry.path().filename().string());
    EXPECT_EQ(listed, shipped);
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
