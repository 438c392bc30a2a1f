/* The module's own DLL entry point, which does nothing.
 *
 * Without it, the C runtime's start-up code of the module calls whatever
 * DllMain the link resolves, and the host's audio import library offers the
 * host's own: the module would call into the host with its own handle while
 * it is still being loaded. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}
