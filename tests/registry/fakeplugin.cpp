// A stand-in plug-in for the registry tests. One source, built as several
// libraries (FAKE_NAME, FAKE_ROLE, FAKE_MENU_TYPE, FAKE_IDS); each exports
// its entry points by ordinal through its .def file and appends one line per
// call to "plugin-calls.log" in the current folder.
#include <windows.h>

#include <cstdarg>
#include <cstdio>

#include "appref.h"
#include "fileio.h"
#include "globals.h"
#include "menuarray.h"
#include "persist.h"

namespace {

const int OwnedIds[] = {FAKE_IDS};

bool Owns(int type)
{
    for (int id : OwnedIds)
        if (id == type) return true;
    return false;
}

void Log(const char* format, ...)
{
    char line[200];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(line, sizeof line - 2, format, args);
    va_end(args);
    if (n < 0) return;
    if (n > int(sizeof line - 3)) n = sizeof line - 3;
    line[n++] = '\n';
    HANDLE f = CreateFileA("plugin-calls.log", FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    DWORD put = 0;
    WriteFile(f, line, DWORD(n), &put, nullptr);
    CloseHandle(f);
}

// Any record of an owned type: read whole (up to its capacity) and left pending.
class FakeRecord : public Persist {
public:
    uint8_t Body[456] = {};
    explicit FakeRecord(HANDLE file, int type) { NReLoadDyn(file, sizeof(FakeRecord), type, FAKE_NAME); }
};

[[maybe_unused]] void TakeRecord(int type, HANDLE file)
{
    long at = FTell(file);
    if (!Owns(type)) {
        Log("%s skip %x", FAKE_NAME, unsigned(type));
        return;
    }
    PersArray.push_back(new FakeRecord(file, type));
    Log("%s load %x at %ld", FAKE_NAME, unsigned(type), at);
}

}  // namespace

extern "C" {

#if FAKE_ROLE == 0 || FAKE_ROLE == 3
void APToolCreate(int type) { Log("%s create %x", FAKE_NAME, unsigned(type)); }
#endif
#if FAKE_ROLE == 0
void APToolLoad(int type, HANDLE file) { TakeRecord(type, file); }
#endif
#if FAKE_ROLE == 1
void SetupWComDrv(int type, HWND window) { Log("%s create %x window %s", FAKE_NAME, unsigned(type), window ? "set" : "null"); }
#endif
#if FAKE_ROLE == 2
void ChildAPCreate(int type, POINT at) { Log("%s create %x at %ld,%ld", FAKE_NAME, unsigned(type), at.x, at.y); }
void ChildLoad(int type, HANDLE file) { TakeRecord(type, file); }
#endif

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        AddMenuArrayItems(new MenuClass(FAKE_MENU_TYPE, FAKE_NAME));
        Log("%s attach", FAKE_NAME);
    } else if (reason == DLL_PROCESS_DETACH) {
        Log("%s detach", FAKE_NAME);
    }
    return TRUE;
}
}
