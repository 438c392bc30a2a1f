/*
 * Finds module files by reading the folders anew on each call, so one added since the last call is
 * seen.
 */
#include "tools/tarnomax/ModulePath.hpp"

#include <system_error>

namespace tarno::tools
{

namespace fs = std::filesystem;

ModulePath::ModulePath(std::vector<fs::path> folders, std::string suffix)
    : mFolders(std::move(folders)), mSuffix(std::move(suffix))
{
}

fs::path ModulePath::find(const std::string& className) const
{
    // A separator would make the name a path into some other folder.
    if (className.empty() || className.find_first_of("/\\") != std::string::npos)
        return {};
    for (const auto& folder : mFolders)
    {
        const fs::path file = folder / fs::u8path(className + mSuffix);
        std::error_code ec;
        if (fs::is_regular_file(file, ec))
            return file;
    }
    return {};
}

std::map<std::string, fs::path> ModulePath::modules() const
{
    std::map<std::string, fs::path> found;
    for (const auto& folder : mFolders)
    {
        std::error_code ec;
        // A folder that cannot be read sets ec and is passed over.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        {
            const std::string name = it->path().filename().u8string();
            if (name.size() <= mSuffix.size() ||
                name.compare(name.size() - mSuffix.size(), mSuffix.size(), mSuffix) != 0 ||
                !it->is_regular_file(ec))
                continue;
            // emplace keeps an entry that is already there, so the earlier folder wins, as in
            // find. With the suffix ".so", "a.so" is stored under "a".
            found.emplace(name.substr(0, name.size() - mSuffix.size()), it->path());
        }
    }
    return found;
}

} // namespace tarno::tools
