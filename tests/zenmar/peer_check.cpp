// Native check of the controller stand-in on a real pty pair (socat): a
// libmodbus client reads and writes its registers, the run-time commands
// change them, and our own framing code talks to it byte for byte, through
// every hostile reply mode.
#include <gtest/gtest.h>
#include <modbus.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "modbus_rtu.h"
#include "zenmar_regs.h"

#ifndef PEER_BINARY
#define PEER_BINARY "zenmarpeer"
#endif

namespace {

using Bytes = std::vector<uint8_t>;

long NowMs()
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return tv.tv_sec * 1000L + tv.tv_usec / 1000;
}

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A background process with its output in a file; stopped by its pid.
struct Child {
    pid_t pid = -1;

    bool start(const std::vector<std::string>& args, const std::string& log)
    {
        pid = fork();
        if (pid == 0) {
            int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int in = open("/dev/null", O_RDONLY);
            if (out < 0 || in < 0) _exit(126);
            dup2(in, 0);
            dup2(out, 1);
            dup2(out, 2);
            std::vector<char*> argv;
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        return pid > 0;
    }

    void stop()
    {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        for (int i = 0; i < 200; ++i) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = -1;
                return;
            }
            usleep(10000);
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
};

// The stand-in on one end of a socat pty pair; the tests use the other end.
class PeerLine {
public:
    bool start()
    {
        char tmpl[] = "peerXXXXXX";
        if (!mkdtemp(tmpl)) return false;
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd)) return false;
        dir_ = std::string(cwd) + "/" + tmpl;
        ours_ = dir_ + "/host";
        theirs_ = dir_ + "/ctrl";
        control_ = dir_ + "/control";
        log_ = dir_ + "/peer.log";
        if (!socat_.start({"socat", "-d", "-d", "pty,raw,echo=0,link=" + ours_, "pty,raw,echo=0,link=" + theirs_},
                          dir_ + "/socat.log"))
            return false;
        for (long end = NowMs() + 10000; !(Exists(ours_) && Exists(theirs_)); usleep(10000))
            if (NowMs() > end) return false;
        const char* bin = getenv("ZENMARPEER");
        if (!peer_.start({bin ? bin : PEER_BINARY, "--port", theirs_, "--station", "1,200", "--control", control_,
                          "--verbose"},
                         log_))
            return false;
        return waitForLog("ready ", 1);
    }

    void stop()
    {
        peer_.stop();
        socat_.stop();
        for (const char* f : {"/control", "/control.out", "/peer.log", "/socat.log"}) unlink((dir_ + f).c_str());
        rmdir(dir_.c_str());
    }

    const std::string& port() const { return ours_; }
    std::string log() const { return ReadAll(log_); }

    // Appends a command for the stand-in and waits until it has answered it.
    bool command(const std::string& line, bool expectOk = true)
    {
        std::string check = expectOk ? "ok " + line + "\n" : ": " + line + "\n";
        int before = count(log(), check);
        std::ofstream(control_, std::ios::app) << line << "\n";
        return waitForLog(check, before + 1);
    }

private:
    static int count(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    bool waitForLog(const std::string& what, int times)
    {
        for (long end = NowMs() + 10000; count(log(), what) < times; usleep(5000))
            if (NowMs() > end) return false;
        return true;
    }

    std::string dir_, ours_, theirs_, control_, log_;
    Child socat_, peer_;
};

PeerLine* line = nullptr;

// Our end of the line, raw.
class RawPort {
public:
    explicit RawPort(const std::string& path)
    {
        fd_ = open(path.c_str(), O_RDWR | O_NOCTTY);
        if (fd_ < 0) return;
        struct termios t;
        tcgetattr(fd_, &t);
        cfmakeraw(&t);
        tcsetattr(fd_, TCSANOW, &t);
        tcflush(fd_, TCIOFLUSH);
    }
    ~RawPort()
    {
        if (fd_ >= 0) close(fd_);
    }
    bool ok() const { return fd_ >= 0; }

    // Sends a frame and takes whatever comes back until the line is quiet.
    Bytes exchange(const uint8_t* frame, int length, int quietMs = 250)
    {
        Bytes reply;
        if (write(fd_, frame, size_t(length)) != length) return reply;
        for (;;) {
            struct pollfd p = {fd_, POLLIN, 0};
            if (poll(&p, 1, quietMs) <= 0) break;
            uint8_t buf[256];
            ssize_t n = read(fd_, buf, sizeof buf);
            if (n <= 0) break;
            reply.insert(reply.end(), buf, buf + n);
            if (reply.size() > 1024) break;
        }
        return reply;
    }

private:
    int fd_ = -1;
};

// One request of ours and the verdict on what came back.
struct Exchange {
    ModbusFrame sent;
    Bytes reply;
    ReplyResult result;
    DataStruct in;  // the request, with the reply in its data buffer as a channel stores it
};

Exchange Send(RawPort& port, const DataStruct& request)
{
    Exchange x;
    EXPECT_TRUE(ComposeRequestFrame(request, x.sent));
    x.reply = port.exchange(x.sent.Bytes, x.sent.Length);
    x.in = request;
    size_t n = x.reply.size() < sizeof x.in.Data ? x.reply.size() : sizeof x.in.Data;
    std::memcpy(x.in.Data, x.reply.data(), n);
    x.result = ExamineReply(x.sent.Expect, x.in.Data, int(x.reply.size()));
    return x;
}

Exchange Send(RawPort& port, RegisterRequest request, uint8_t station = 1)
{
    DataStruct d = {};
    PrepareRequest(d, request, station);
    return Send(port, d);
}

class Client {
public:
    Client()
    {
        ctx_ = modbus_new_rtu(line->port().c_str(), 9600, 'N', 8, 1);
        if (ctx_ && modbus_connect(ctx_) == 0) {
            modbus_set_slave(ctx_, 1);
            modbus_set_response_timeout(ctx_, 2, 0);
            connected_ = true;
        }
    }
    ~Client()
    {
        if (!ctx_) return;
        if (connected_) modbus_close(ctx_);
        modbus_free(ctx_);
    }
    bool ok() const { return connected_; }
    void station(int s) { modbus_set_slave(ctx_, s); }
    std::vector<int> input(int addr, int n)
    {
        uint16_t r[32] = {};
        EXPECT_EQ(modbus_read_input_registers(ctx_, addr, n, r), n) << modbus_strerror(errno);
        return std::vector<int>(r, r + n);
    }
    std::vector<int> holding(int addr, int n)
    {
        uint16_t r[32] = {};
        EXPECT_EQ(modbus_read_registers(ctx_, addr, n, r), n) << modbus_strerror(errno);
        return std::vector<int>(r, r + n);
    }
    int writeRegister(int addr, int v) { return modbus_write_register(ctx_, addr, uint16_t(v)); }
    int writeRegisters(int addr, const std::vector<uint16_t>& v)
    {
        return modbus_write_registers(ctx_, addr, int(v.size()), v.data());
    }

private:
    modbus_t* ctx_ = nullptr;
    bool connected_ = false;
};

class PeerCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        line = new PeerLine;
        if (!line->start()) {
            line->stop();
            delete line;
            line = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        if (line) {
            line->stop();
            delete line;
            line = nullptr;
        }
    }
    void SetUp() override
    {
        ASSERT_NE(line, nullptr) << "socat or the stand-in did not start";
        ASSERT_TRUE(line->command("mode normal"));
    }
};

}  // namespace

TEST_F(PeerCheck, LibmodbusReadsThePlausibleDefaults)
{
    Client c;
    ASSERT_TRUE(c.ok());
    ASSERT_TRUE(line->command("range 3 0 0 4000 1"));
    ASSERT_TRUE(line->command("pv 25"));
    ASSERT_TRUE(line->command("sv 100"));
    EXPECT_EQ(c.input(0, 5), (std::vector<int>{625, 2500, 0, 10000, 0}));
    EXPECT_EQ(c.input(6, 1), (std::vector<int>{0}));
    EXPECT_EQ(c.holding(2, 1), (std::vector<int>{2500}));
    EXPECT_EQ(c.holding(5, 7), (std::vector<int>{25, 240, 60, 10, 50, 0, 5000}));
    EXPECT_EQ(c.holding(15, 5), (std::vector<int>{3, 0, 0, 4000, 1}));
}

TEST_F(PeerCheck, CommandsChangeRegistersWhileItRuns)
{
    Client c;
    ASSERT_TRUE(c.ok());
    ASSERT_TRUE(line->command("pv 123.4"));
    ASSERT_TRUE(line->command("sv 250"));
    ASSERT_TRUE(line->command("alarm1 1"));
    ASSERT_TRUE(line->command("out2 on"));
    ASSERT_TRUE(line->command("out1 off"));
    ASSERT_TRUE(line->command("@200 pv 10"));
    EXPECT_EQ(c.input(0, 7), (std::vector<int>{3085, 6250, 0, 0, 10000, 0, 0x10}));
    EXPECT_EQ(c.holding(2, 1), (std::vector<int>{6250}));
    c.station(200);
    EXPECT_EQ(c.input(0, 1), (std::vector<int>{250}));
    c.station(1);

    EXPECT_TRUE(line->command("pv warm", false));
    EXPECT_TRUE(line->command("reg holding 99 1", false));
    EXPECT_TRUE(line->command("@9 pv 1", false));
    EXPECT_TRUE(line->command("mode loud", false));
    ASSERT_TRUE(line->command("alarm1 0"));
    ASSERT_TRUE(line->command("out1 1"));
    ASSERT_TRUE(line->command("out2 0"));
}

TEST_F(PeerCheck, WritesAreHeldAndTheSetValueFollowsTheSetPoint)
{
    Client c;
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c.writeRegister(2, 5000), 1);
    EXPECT_EQ(c.input(1, 1), (std::vector<int>{5000}));
    EXPECT_EQ(c.writeRegisters(5, {30, 200, 50, 12, 40, 5, 4000}), 7);
    EXPECT_EQ(c.holding(5, 7), (std::vector<int>{30, 200, 50, 12, 40, 5, 4000}));
    ASSERT_TRUE(line->command("reg holding 5 25"));
}

TEST_F(PeerCheck, OurPollCycleDecodesTheStandInsValues)
{
    RawPort port(line->port());
    ASSERT_TRUE(port.ok());
    ASSERT_TRUE(line->command("range 3 0 0 4000 1"));
    ASSERT_TRUE(line->command("pv 37.6"));
    ASSERT_TRUE(line->command("sv 120"));
    ASSERT_TRUE(line->command("alarm2 1"));
    ASSERT_TRUE(line->command("out1 1"));

    ZenmarLive live;
    Exchange x = Send(port, RegisterRequest::ReadRange);
    ASSERT_EQ(x.result.Check, ReplyCheck::Data) << ReplyCheckName(x.result.Check);
    ASSERT_TRUE(DecodeRange(live, x.reply.data(), int(x.reply.size())));
    EXPECT_FLOAT_EQ(live.Span, 400.0f);

    x = Send(port, RegisterRequest::ReadPvSv);
    ASSERT_EQ(x.result.Check, ReplyCheck::Data) << ReplyCheckName(x.result.Check);
    ASSERT_TRUE(DecodePvSv(live, x.reply.data(), int(x.reply.size())));
    EXPECT_FLOAT_EQ(live.PV, 37.6f);
    EXPECT_FLOAT_EQ(live.SV, 120.0f);

    x = Send(port, RegisterRequest::ReadAlarms);
    ASSERT_EQ(x.result.Check, ReplyCheck::Data);
    ASSERT_TRUE(DecodeAlarms(live, x.reply.data(), int(x.reply.size())));
    EXPECT_EQ(live.Alarm1, 0);
    EXPECT_EQ(live.Alarm2, 1);

    x = Send(port, RegisterRequest::ReadOutputs);
    ASSERT_EQ(x.result.Check, ReplyCheck::Data);
    ASSERT_TRUE(DecodeOutputs(live, x.reply.data(), int(x.reply.size())));
    EXPECT_EQ(live.Output1, 1);

    // The second controller on the same line.
    x = Send(port, RegisterRequest::ReadPvSv, 200);
    ASSERT_EQ(x.result.Check, ReplyCheck::Data);
    EXPECT_EQ(x.reply[0], 200);
    ASSERT_TRUE(line->command("alarm2 0"));
}

TEST_F(PeerCheck, OurWritesAreAcknowledgedWithTheEightByteEcho)
{
    RawPort port(line->port());
    ASSERT_TRUE(port.ok());
    ASSERT_TRUE(line->command("range 3 0 0 4000 1"));
    ZenmarLive live;
    ASSERT_TRUE(DecodeRange(live, Send(port, RegisterRequest::ReadRange).reply.data(), 15));

    DataStruct d = {};
    PrepareWriteSetpoint(d, 1, 150.0f, live);
    Exchange x = Send(port, d);
    EXPECT_EQ(x.reply.size(), 8u);
    EXPECT_EQ(x.result.Check, ReplyCheck::Acknowledged) << ReplyCheckName(x.result.Check);

    PidValues pid;
    pid.P = 3.0f; pid.I = 20.0f; pid.D = 5.0f; pid.Hys = 0.8f; pid.Cool = 4.0f; pid.DeadBand = 0.5f; pid.ArW = 100.0f;
    PrepareWritePid(d, 1, pid, live);
    x = Send(port, d);
    EXPECT_EQ(x.reply.size(), 8u);
    EXPECT_EQ(x.result.Check, ReplyCheck::Acknowledged) << ReplyCheckName(x.result.Check);

    live.Range.InputTypeCode = 22;
    live.Range.UnitCode = 1;
    std::strcpy(live.Range.LowText, "-5.5");
    std::strcpy(live.Range.HighText, "100.5");
    std::strcpy(live.Range.DecimalText, "1");
    PrepareWriteRange(d, 1, live);
    x = Send(port, d);
    EXPECT_EQ(x.result.Check, ReplyCheck::Acknowledged) << ReplyCheckName(x.result.Check);

    Client c;
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c.holding(2, 1), (std::vector<int>{3750}));
    EXPECT_EQ(c.holding(5, 7), (std::vector<int>{30, 200, 50, 20, 40, 50, 2500}));
    EXPECT_EQ(c.holding(15, 5), (std::vector<int>{22, 1, 0xFFC9, 1005, 1}));

    // Read back through our own decoding, the range is what was entered.
    ZenmarLive back;
    x = Send(port, RegisterRequest::ReadRange);
    ASSERT_TRUE(DecodeRange(back, x.reply.data(), int(x.reply.size())));
    EXPECT_FLOAT_EQ(back.RangeLow, -5.5f);
    EXPECT_FLOAT_EQ(back.RangeHigh, 100.5f);
    ASSERT_TRUE(line->command("range 3 0 0 4000 1"));
    ASSERT_TRUE(line->command("reg holding 5 25"));
}

TEST_F(PeerCheck, HostileRepliesAreDroppedOrCountedAsExceptions)
{
    RawPort port(line->port());
    ASSERT_TRUE(port.ok());
    struct Case {
        const char* mode;
        ReplyCheck check;
        size_t length;  // bytes on the line
    };
    const Case cases[] = {
        {"mode badcrc", ReplyCheck::BadCrc, 15},
        {"mode wrongstation", ReplyCheck::WrongStation, 15},
        {"mode exception", ReplyCheck::Exception, 5},
        {"mode exception 6", ReplyCheck::Exception, 5},
        {"mode short", ReplyCheck::WrongLength, 13},
        {"mode truncated", ReplyCheck::BadCrc, 12},
        {"mode long", ReplyCheck::TooLong, 70},
        {"mode long 40", ReplyCheck::WrongLength, 40},
        {"mode long 64", ReplyCheck::WrongLength, 64},
        {"mode silence", ReplyCheck::Empty, 0},
    };
    ReplyTally tally;
    ZenmarLive live;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(line->command(c.mode));
        live.PV = 42.0f;
        live.CommFlag = 1;
        DataStruct d = {};
        PrepareRequest(d, RegisterRequest::ReadPvSv, 1);
        d.PollKind = PollPvSv;
        Exchange x = Send(port, d);
        EXPECT_EQ(x.reply.size(), c.length);
        EXPECT_EQ(x.result.Check, c.check) << ReplyCheckName(x.result.Check);

        // The poll reply step: nothing hostile is ever decoded; an exception
        // is the controller's answer, so it ends the poll and is counted.
        PollOutcome o = HandlePollReply(live, x.in, x.sent.Expect, int(x.reply.size()), tally);
        EXPECT_EQ(o.Result.Check, c.check) << ReplyCheckName(o.Result.Check);
        EXPECT_FALSE(o.Decoded);
        EXPECT_FLOAT_EQ(live.PV, 42.0f);
        bool exception = c.check == ReplyCheck::Exception;
        EXPECT_EQ(x.in.PollKind, exception ? 0 : PollPvSv);
        EXPECT_EQ(live.CommFlag, exception ? 0 : 1);
        if (exception) {
            EXPECT_EQ(x.reply[1], 0x84);
            EXPECT_EQ(x.in.Status, DataStruct::StatusException);
        }
    }
    EXPECT_EQ(tally.Exceptions, 2u);
    EXPECT_EQ(tally.Dropped, 8u);
    EXPECT_EQ(tally.Data, 0u);

    // "next" spoils one reply only.
    ASSERT_TRUE(line->command("mode normal"));
    ASSERT_TRUE(line->command("next badcrc"));
    EXPECT_EQ(Send(port, RegisterRequest::ReadAlarms).result.Check, ReplyCheck::BadCrc);
    EXPECT_EQ(Send(port, RegisterRequest::ReadAlarms).result.Check, ReplyCheck::Data);

    // An exception to a write.
    ASSERT_TRUE(line->command("next exception 4"));
    DataStruct d = {};
    PrepareWriteSetpoint(d, 1, 100.0f, ZenmarLive());
    Exchange x = Send(port, d);
    EXPECT_EQ(x.result.Check, ReplyCheck::Exception);
    EXPECT_EQ(x.result.ExceptionCode, 4);
}

TEST_F(PeerCheck, RequestsForOtherStationsOrWithBadCrcGetNoAnswerAndLoseNothing)
{
    RawPort port(line->port());
    ASSERT_TRUE(port.ok());
    EXPECT_EQ(Send(port, RegisterRequest::ReadPvSv, 7).result.Check, ReplyCheck::Empty);
    EXPECT_EQ(Send(port, RegisterRequest::ReadPvSv, 1).result.Check, ReplyCheck::Data);

    ModbusFrame f;
    DataStruct d = {};
    PrepareRequest(d, RegisterRequest::ReadPvSv, 1);
    ASSERT_TRUE(ComposeRequestFrame(d, f));
    f.Bytes[7] ^= 0xFF;
    EXPECT_TRUE(port.exchange(f.Bytes, f.Length).empty());
    EXPECT_EQ(Send(port, RegisterRequest::ReadAlarms, 1).result.Check, ReplyCheck::Data);
    EXPECT_EQ(Send(port, RegisterRequest::ReadAlarms, 200).result.Check, ReplyCheck::Data);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::signal(SIGPIPE, SIG_IGN);
    return RUN_ALL_TESTS();
}
