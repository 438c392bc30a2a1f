#pragma once

// Where tarno-max finds an object's module by its class name, as the real
// host finds an external: a file named after the class, with the
// platform's module suffix, in one of a list of folders searched in order
// (the first that holds the name wins). Nothing is loaded here: the list is
// read from the folders, so that a broken module only fails the class
// that needs it.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tarno::tools
{

class ModulePath
{
  public:
    // `suffix` with its dot: ".so", ".mxe64".
    ModulePath(std::vector<std::filesystem::path> folders, std::string suffix);

    // The module file of the class, or an empty path when no folder has one.
    std::filesystem::path find(const std::string& className) const;
    // Every module on the path, by class name, first folder first.
    std::map<std::string, std::filesystem::path> modules() const;
    const std::vector<std::filesystem::path>& folders() const noexcept { return mFolders; }

  private:
    std::vector<std::filesystem::path> mFolders;
    std::string mSuffix;
};

} // namespace tarno::tools
