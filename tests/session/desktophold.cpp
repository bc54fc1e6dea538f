// Holds Wine's desktop for the whole of a display session.
//
// Wine starts its desktop process (explorer.exe /desktop) from the first
// program that needs the desktop window, handing it that program's standard
// error, and ends it about a second after the last program that uses the
// desktop has gone. When that first program is a test, the desktop process
// keeps the test's output pipe open after the test has ended, and the test
// runner, which waits for the pipe to close, waits until the desktop goes:
// for as long as other tests keep it in use. scripts/with-display.sh starts
// this program before anything else, with its output in a log: it makes the
// desktop and stays until the session's wineserver is stopped, so the
// desktop process is started once, here, and never inherits a test's output.
#include <windows.h>

#include <cstdio>

int main()
{
    if (!GetDesktopWindow()) {
        std::fprintf(stderr, "desktophold: no desktop window\n");
        return 1;
    }
    std::printf("desktop ready\n");
    std::fflush(stdout);
    Sleep(INFINITE);
    return 0;
}
