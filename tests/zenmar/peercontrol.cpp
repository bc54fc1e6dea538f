#include "peercontrol.h"

#include <fstream>
#include <sstream>

#include "testsupport.h"

namespace peer {

namespace {
const char* const ControlFile = "peer.ctl";
const char* const AnswerFile = "peer.ctl.out";
}  // namespace

std::string Answers()
{
    std::ifstream in(AnswerFile, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int CountAnswers(const std::string& what)
{
    std::string text = Answers();
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

bool WaitFor(const std::function<bool()>& done, DWORD boundMs)
{
    for (DWORD start = GetTickCount(); !done(); testsupport::PumpMessages(20))
        if (GetTickCount() - start > boundMs) return false;
    return true;
}

bool Ready()
{
    return WaitFor([] { return CountAnswers("ready ") > 0; });
}

bool Command(const std::string& line)
{
    std::string ok = "ok " + line + "\n";
    int before = CountAnswers(ok);
    {
        std::ofstream out(ControlFile, std::ios::app | std::ios::binary);
        out << line << "\n";
    }
    return WaitFor([&] { return CountAnswers(ok) > before; });
}

}  // namespace peer
