// The controller stand-in as the tests drive it: commands appended to its
// control file ("peer.ctl" in the test's folder), answers read back from
// "peer.ctl.out".
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace peer {

// Everything the stand-in has answered so far.
std::string Answers();
// How many times `what` stands in the answers.
int CountAnswers(const std::string& what);
// Waits (bounded: a safety net, not a timing check) until `done`, handling
// this thread's messages meanwhile.
bool WaitFor(const std::function<bool()>& done, DWORD boundMs = 30000);
// Whether the stand-in has started and read its control file.
bool Ready();
// A command for the stand-in, applied before this returns.
bool Command(const std::string& line);

}  // namespace peer
