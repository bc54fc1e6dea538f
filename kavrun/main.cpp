// Program entry of Kavrun.
#include <windows.h>

#include <cstdlib>

#include "Kavrun.h"

namespace {
CRuntimeApp theApp;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    // Hands the runtime's parsed __argc and __argv to the application.
    return theApp.Main(instance, __argc, __argv, showCommand);
}
