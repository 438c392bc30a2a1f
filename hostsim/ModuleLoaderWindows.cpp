// The module loader on Windows: LoadLibrary. A module's imports from the
// host's two DLLs resolve by name against those already loaded.

#include "hostsim/ModuleLoader.hpp"

#include <windows.h>

namespace tarno::hostsim::loader
{

namespace
{

std::wstring widen(const std::string& utf8)
{
    if (utf8.empty())
        return std::wstring();
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string lastErrorText()
{
    const DWORD code = GetLastError();
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string why = length > 0 && text != nullptr ? std::string(text, length) : std::string();
    LocalFree(text);
    while (!why.empty() &&
           (why.back() == '\n' || why.back() == '\r' || why.back() == ' ' || why.back() == '.'))
        why.pop_back();
    const std::string number = "error " + std::to_string(code);
    return why.empty() ? number : why + " (" + number + ")";
}

// The host keeps its audio library loaded, so that a module's imports from
// it resolve by name: the substitute host loads its own from the folder of
// MaxAPI.dll, the DLL this code is in.
bool loadAudioLibrary(std::string& why)
{
    static const std::string failure = []() -> std::string
    {
        HMODULE self = nullptr;
        if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                    GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                reinterpret_cast<LPCWSTR>(&loadAudioLibrary), &self))
            return lastErrorText();
        std::wstring path(MAX_PATH, L'\0');
        for (;;)
        {
            const DWORD length =
                GetModuleFileNameW(self, path.data(), static_cast<DWORD>(path.size()));
            if (length == 0)
                return lastErrorText();
            if (length < path.size())
            {
                path.resize(length);
                break;
            }
            path.resize(path.size() * 2);
        }
        path.erase(path.find_last_of(L"\\/") + 1);
        if (LoadLibraryW((path + L"MaxAudio.dll").c_str()) == nullptr)
            return lastErrorText();
        return std::string();
    }();
    if (failure.empty())
        return true;
    why = "the host's audio library MaxAudio.dll cannot be loaded: " + failure;
    return false;
}

} // namespace

void* open(const std::string& path, std::string& why)
{
    if (!loadAudioLibrary(why))
        return nullptr;
    // Dependencies that are not loaded yet are looked for in the module's
    // own folder first.
    HMODULE handle = LoadLibraryExW(widen(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (handle == nullptr)
        why = lastErrorText();
    return handle;
}

void* entry(void* handle, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void close(void* handle)
{
    FreeLibrary(static_cast<HMODULE>(handle));
}

} // namespace tarno::hostsim::loader
