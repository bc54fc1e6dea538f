// A stand-in plug-in for the registry tests. One source, built as several
// libraries (FAKE_NAME, FAKE_ROLE, FAKE_MENU_TYPE, FAKE_IDS); each exports
// its entry points by ordinal through its .def file and appends one line per
// call to "plugin-calls.log" in the current folder.
//
// Roles: 0 chart-like tool plug-in (a capture tool of type FAKE_MENU_TYPE
// with data-set members of types 17 and 18; it also reads every record of its
// FAKE_IDS), 1 communication driver, 2 child-device plug-in (a canvas device of
// type FAKE_MENU_TYPE), 3 a tool plug-in that lacks ordinal 2.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "appref.h"
#include "apptool.h"
#include "fileio.h"
#include "globals.h"
#include "iobase.h"
#include "menuarray.h"
#include "persist.h"
#include "profile.h"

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
    FakeRecord(int type, int size)
    {
        SetType(type);
        SetSize(size);
        SetDesc("FakeSet");
        for (int i = 0; i < size - HeaderSize; ++i) Body[i] = uint8_t(i + type);
    }
    FakeRecord(HANDLE file, int type) { NReLoadDyn(file, sizeof(FakeRecord), type, FAKE_NAME); }
    void NSaveToFile(HANDLE file, int) override { WriteImage(file); }
};

// A capture tool with two data sets as members.
class FakeTool : public APToolMultiCap {
public:
    int32_t Samples = 0;
    std::vector<FakeRecord*> Sets;
    enum { RecordSize = 236 };

    FakeTool() : APToolMultiCap(nullptr, 0, 0, 200, 200, FAKE_NAME, 0)
    {
        SetType(FAKE_MENU_TYPE);
        SetSize(RecordSize);
        Samples = 7;
        Sets.push_back(new FakeRecord(17, 64));
        Sets.push_back(new FakeRecord(18, 72));
    }
    explicit FakeTool(HANDLE file) : APToolMultiCap(file)
    {
        NReLoad(file, RecordSize, FAKE_MENU_TYPE, FAKE_NAME);
        TidyLoaded();
    }
    ~FakeTool() override
    {
        for (FakeRecord* set : Sets) delete set;
    }
    void ConnectSet(APPOBJ*, short) override {}
    void NotifyAllSets(unsigned long) override {}

    void BuildId() override
    {
        NSetId();
        for (FakeRecord* set : Sets) set->NSetId();
    }
    void BuildLink() override
    {
        for (FakeRecord* set : Sets) set->NSetOwner(ObId, unsigned(ObC));
    }
    void NSaveToFile(HANDLE file, int mode) override
    {
        WriteImage(file);
        for (FakeRecord* set : Sets) set->NSaveToFile(file, mode);
    }
    void GetMember() override
    {
        for (int type : {17, 18, 19}) {
            for (int i; (i = GetIdViaOwner(ObId, unsigned(ObC), unsigned(type))) >= 0;) {
                Sets.push_back(static_cast<FakeRecord*>(PersArray[size_t(i)]));
                PersArray.erase(PersArray.begin() + i);
            }
        }
        Log("%s claims %d sets", FAKE_NAME, int(Sets.size()));
    }
};
RECORD_FIELD(FakeTool, Samples, 232);

// A canvas device: an I/O object with a value, its texts as members.
class FakeDevice : public APPOBJ {
public:
    int32_t Value = 0;
    char Tag[12] = {};
    enum { RecordSize = 228 };

    explicit FakeDevice(POINT at) : APPOBJ(nullptr, at.x, at.y, 0, 0, FAKE_NAME)
    {
        SetType(FAKE_MENU_TYPE);
        SetSize(RecordSize);
        Value = 0x1234;
        CopyText(Tag, "device");
    }
    explicit FakeDevice(HANDLE file) : APPOBJ(file)
    {
        NReLoad(file, RecordSize, FAKE_MENU_TYPE, FAKE_NAME);
        TidyLoaded();
        TerminateText(Tag);
    }
    void BuildId() override
    {
        NSetId();
        APPOBJ::BuildId();
    }
    void NSaveToFile(HANDLE file, int mode) override
    {
        WriteImage(file);
        APPOBJ::NSaveToFile(file, mode);
    }
    void GetMember() override { Log("%s claims %d texts", FAKE_NAME, ClaimTexts()); }
};
RECORD_SIZE(FakeDevice, 228);

[[maybe_unused]] void TakeRecord(int type, HANDLE file)
{
    long at = FTell(file);
    if (type == FAKE_MENU_TYPE && FAKE_ROLE == 0) {
        AddToAPToolArray(new FakeTool(file));
    } else if (type == FAKE_MENU_TYPE && FAKE_ROLE == 2) {
        AddToarray(new FakeDevice(file));
    } else if (Owns(type)) {
        PersArray.push_back(new FakeRecord(file, type));
    } else {
        Log("%s skip %x", FAKE_NAME, unsigned(type));
        return;
    }
    Log("%s load %x at %ld", FAKE_NAME, unsigned(type), at);
}

}  // namespace

extern "C" {

#if FAKE_ROLE == 0 || FAKE_ROLE == 3
void APToolCreate(int type)
{
    Log("%s create %x", FAKE_NAME, unsigned(type));
    if (type == FAKE_MENU_TYPE && FAKE_ROLE == 0) AddToAPToolArray(new FakeTool);
}
#endif
#if FAKE_ROLE == 0
void APToolLoad(int type, HANDLE file) { TakeRecord(type, file); }
#endif
#if FAKE_ROLE == 1
void SetupWComDrv(int type, HWND window) { Log("%s create %x window %s", FAKE_NAME, unsigned(type), window ? "set" : "null"); }
#endif
#if FAKE_ROLE == 2
void ChildAPCreate(int type, POINT at)
{
    Log("%s create %x at %ld,%ld", FAKE_NAME, unsigned(type), at.x, at.y);
    if (type == FAKE_MENU_TYPE) AddToarray(new FakeDevice(at));
}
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
