// Helpers shared by the registry and profile tests.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "testsupport.h"

namespace regtest {

// The log the stand-in plug-ins append to, one line per call.
void ClearPluginLog();
std::vector<std::string> PluginLog();
// Lines of the log that begin with `prefix`.
std::vector<std::string> PluginLog(const std::string& prefix);

// A whole driver record as a profile stores it.
testsupport::Bytes DriverRecord(int32_t driverId, const char* library, const char* description,
                                int32_t driverType, uint32_t id = 0, uint8_t fromProfile = 0);
// A record of `size` bytes of the given type, its body filled with `fill`.
testsupport::Bytes PlainRecord(int32_t type, const char* desc, int32_t size, uint8_t fill = 0x5a);
// The preferences record with the library's start values.
testsupport::Bytes PreferencesRecord(uint32_t id = 0);

void Append(testsupport::Bytes& to, const testsupport::Bytes& more);

// Index of the driver with this library name, added (not loaded) when missing.
int DriverIndex(const char* library, int type, int driverId = 1);
// The entry added and loaded; -1 when it cannot be loaded.
int LoadFake(const char* library, int type, int driverId = 1);

}  // namespace regtest
