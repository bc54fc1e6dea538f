// SoakProbe.dll: a tool plug-in that adds nothing to a screen. Listed by a
// driver record in a profile, it is loaded into the program that runs the
// profile and samples, from inside that process, what a long run must keep
// flat: committed private memory, kernel handles and GDI objects (the
// resident size and processor time are read from outside, soak.sh). One line every few seconds goes to the file named by SOAK_LOG
// (default "soak.log" in the current folder); SOAK_INTERVAL_MS sets the
// period (default 5000).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Committed private pages of the Win32 address space.
unsigned long PrivateKb()
{
    unsigned long bytes = 0;
    MEMORY_BASIC_INFORMATION info;
    const char* at = nullptr;
    while (VirtualQuery(at, &info, sizeof info) == sizeof info) {
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) bytes += info.RegionSize;
        const char* next = static_cast<const char*>(info.BaseAddress) + info.RegionSize;
        if (next <= at) break;
        at = next;
    }
    return bytes / 1024;
}

// Kernel handles: GetProcessHandleCount is not implemented everywhere, so
// every handle value is asked for its flags until a long run of free ones.
unsigned long HandleCount()
{
    unsigned long count = 0;
    unsigned misses = 0;
    for (ULONG_PTR h = 4; misses < 2048 && h < 0x100000; h += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(h), &flags)) {
            ++count;
            misses = 0;
        } else {
            ++misses;
        }
    }
    return count;
}

// GDI objects: the entries in use of the process's GDI handle table, which
// the process environment block points at (GetGuiResources is a stub here).
struct GdiHandleEntry {
    unsigned long long Object;
    unsigned long Owner;
    unsigned short Unique;
    unsigned char Type;
    unsigned char Flags;
    unsigned long long UserPointer;
};
static_assert(sizeof(GdiHandleEntry) == 24, "GDI handle table entry");

long GdiCount()
{
    DWORD gui = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (gui) return long(gui);
    const char* peb = nullptr;
    __asm__("movl %%fs:0x30, %0" : "=r"(peb));   // the process environment block
    auto* table = *reinterpret_cast<GdiHandleEntry* const*>(peb + 0x94);
    if (!table) return -1;
    long count = 0;
    for (int i = 0; i < 0x10000; ++i)
        if (table[i].Type) ++count;
    return count;
}

DWORD WINAPI Sampler(LPVOID)
{
    const char* name = std::getenv("SOAK_LOG");
    const char* period = std::getenv("SOAK_INTERVAL_MS");
    DWORD interval = period ? DWORD(std::strtoul(period, nullptr, 10)) : 5000;
    if (interval < 100) interval = 100;
    DWORD start = GetTickCount();
    for (;;) {
        if (FILE* f = std::fopen(name && *name ? name : "soak.log", "a")) {
            // ms, private KB, handles, GDI objects
            std::fprintf(f, "%lu %lu %lu %ld\n", (unsigned long)(GetTickCount() - start), PrivateKb(),
                         HandleCount(), GdiCount());
            std::fclose(f);
        }
        Sleep(interval);
    }
}

}  // namespace

extern "C" {
// Tool entry points: the probe owns no type ids.
void APToolCreate(int) {}
void APToolLoad(int, HANDLE) {}
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(module);
        // Started, never waited for: it ends with the process.
        if (HANDLE thread = CreateThread(nullptr, 0, Sampler, nullptr, 0, nullptr)) CloseHandle(thread);
    }
    return TRUE;
}
