// What the controller tests share about a loaded plug-in: its entry points
// bound by ordinal, as the registry binds them, and a device's record as a
// save writes it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testsupport.h"
#include "zenmardv.h"

namespace zenmartest {

typedef void (*ChildAPCreateFn)(int, POINT);
typedef void (*ChildLoadFn)(int, HANDLE);

struct PluginEntries {
    explicit PluginEntries(const char* library = nullptr)
    {
        if (!library) return;
        module = GetModuleHandleA(library);
        if (!module) return;
        create = reinterpret_cast<ChildAPCreateFn>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(1))));
        load = reinterpret_cast<ChildLoadFn>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(2))));
    }
    bool bound() const { return module && create && load; }

    HMODULE module = nullptr;
    ChildAPCreateFn create = nullptr;
    ChildLoadFn load = nullptr;
};

// Saves the device into `path` and returns its own record: the base's parts
// come first (its connector), the device's 408 bytes last. Empty when the
// file could not be written or is shorter.
inline std::vector<uint8_t> SavedDeviceRecord(ZenmarDv& device, const std::string& path)
{
    HANDLE out = testsupport::OpenWrite(path);
    if (out == INVALID_HANDLE_VALUE) return {};
    device.NSaveToFile(out, 0);
    CloseHandle(out);
    std::vector<uint8_t> saved = testsupport::ReadFileBytes(path);
    if (saved.size() < size_t(ZenmarDv::RecordSize)) return {};
    return std::vector<uint8_t>(saved.end() - ZenmarDv::RecordSize, saved.end());
}

// The plug-in's exported data: the request record "dStruct" with its
// pointer "d", "CommBuff", and the pointers "p" and "s" at "Mp" and "Ms".
// Empty when all are there, else what is wrong.
inline std::string DataExportProblems(HMODULE module)
{
    std::string problems;
    if (!GetProcAddress(module, "CommBuff")) problems += "no CommBuff; ";
    const char* pairs[][2] = {{"d", "dStruct"}, {"p", "Mp"}, {"s", "Ms"}};
    for (const auto& pair : pairs) {
        auto** pointer = reinterpret_cast<void**>(GetProcAddress(module, pair[0]));
        void* target = reinterpret_cast<void*>(GetProcAddress(module, pair[1]));
        if (!pointer || !target) problems += std::string("no ") + pair[0] + " or " + pair[1] + "; ";
        else if (*pointer != target) problems += std::string(pair[0]) + " does not point at " + pair[1] + "; ";
    }
    return problems;
}

}  // namespace zenmartest
