// The module's entry routine.  The library keeps no per-process or
// per-thread data, so there is nothing to set up or tear down: every
// notification (process and thread attach and detach) succeeds at once.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
