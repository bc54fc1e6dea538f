#include "registryfixture.h"

#include <cstring>
#include <sstream>

#include "registry.h"

using testsupport::Bytes;
using testsupport::RecordHeader;

namespace regtest {

void ClearPluginLog() { DeleteFileA("plugin-calls.log"); }

std::vector<std::string> PluginLog()
{
    std::vector<std::string> lines;
    std::istringstream in(testsupport::ReadFileText("plugin-calls.log"));
    std::string line;
    while (std::getline(in, line)) {
        // getline splits on LF only, so a trailing CR is dropped and blank lines are skipped; this
        // lets lines compare equal to plain strings.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> PluginLog(const std::string& prefix)
{
    std::vector<std::string> lines;
    for (const std::string& line : PluginLog())
        if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
    return lines;
}

void Append(Bytes& to, const Bytes& more)
{
    for (uint8_t byte : more.get()) to.u8(byte);
}

Bytes DriverRecord(int32_t driverId, const char* library, const char* description, int32_t driverType,
                   uint32_t id, uint8_t fromProfile)
{
    Bytes b = RecordHeader(184, 16, "QVXDriver", id);
    // The body after the 56-byte header is 4+64+52+4+1+1+2 = 128 bytes, which gives the 184
    // written in the header.
    b.i32(driverId).text(library, 64).text(description, 52).i32(driverType).u8(fromProfile).u8(1).zeros(2);
    return b;
}

Bytes PlainRecord(int32_t type, const char* desc, int32_t size, uint8_t fill)
{
    Bytes b = RecordHeader(size, type, desc);
    // The header takes the first 56 bytes, so only the rest is filled; for example, size 164 gives
    // 108 fill bytes.
    for (int32_t i = 56; i < size; ++i) b.u8(fill);
    return b;
}

Bytes PreferencesRecord(uint32_t id)
{
    Bytes b = RecordHeader(148, 64, "APPref", id);
    // 56 header bytes, plus 28 here, plus a 28-byte font block, a 32-byte name and a final word
    // add up to the 148 in the header.
    b.i32(0).i32(1280).i32(1024).u16(20).u16(20).i32(-1).i32(-1).i32(0);
    // LOGFONT: height -13, weight 400, precisions 3 2 1, pitch 0x22, "Arial".
    b.i32(-13).i32(0).i32(0).i32(0).i32(400).u8(0).u8(0).u8(0).u8(0).u8(3).u8(2).u8(1).u8(0x22);
    b.text("Arial", 32);
    b.i32(0);
    return b;
}

int DriverIndex(const char* library, int type, int driverId)
{
    int index = FindDriver(library);
    if (index < 0) index = AddDriver(driverId, library, library, type);
    return index;
}

int LoadFake(const char* library, int type, int driverId)
{
    int index = DriverIndex(library, type, driverId);
    // A failed load still returns -1 but does not remove the entry DriverIndex added.
    return index >= 0 && LoadDriverDll(index) ? index : -1;
}

}  // namespace regtest
