// zenmarpeer: a stand-in for Fuji temperature controllers on one serial line,
// a Modbus RTU server built on libmodbus, on a serial device or one end of a
// pty pair. It holds the registers the controller plug-ins read and write,
// lets a script change them while it runs, and can answer badly on purpose.
//
//   zenmarpeer --port TTY [--station N[,N...]] [--baud B] [--control FILE]
//              [--stdin] [--verbose] [--drift]
//
// Each station has its own registers. Requests for a station that is not
// held, or with a bad CRC, get no answer, as on a real line.
//
// Commands, one a line, from --control FILE as lines are appended to it, or
// from standard input with --stdin. Each is answered on stdout with
// "ok <command>" or "error <reason>: <command>"; with --control the answers
// (and a first line "ready") also go to FILE.out. Both files are emptied
// when the stand-in starts. A leading "@N" aims a register command at
// station N (default: the first station).
//   pv VALUE | sv VALUE          process / set value in engineering units
//   alarm1 0|1 | alarm2 0|1      alarm status bits (register 6, bits 4 and 5)
//   out1 0|1 | out2 0|1          outputs (registers 3 and 4: 10000 on, 0 off)
//   reg input|holding N VALUE    any register, raw
//   range TYPE UNIT LOW HIGH DP  input type, unit, raw limits, decimal point
//   station N                    renumber the aimed station
//   drift on|off                 PV moves toward SV (output 1 follows)
//   mode NAME [ARG]              how every reply is given from now on
//   next NAME [ARG]              the next reply only, then the mode again
//   dump                         print the registers
//   quit
// Reply modes: normal, silence, badcrc, wrongstation, exception [CODE],
// short (a valid frame one register short), truncated (cut, CRC lost),
// long [LENGTH] (a valid frame padded to LENGTH bytes, default 70).
//
// Registers (Fuji): input 0 PV, 1 SV, 3 output 1, 4 output 2, 6 alarm status;
// holding 2 set point, 5..11 PID, 15 input type, 16 unit, 17 range low,
// 18 range high, 19 decimal point. PV/SV/set point are 0..10000 of the span.
#include <modbus.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

enum {
    RegPV = 0, RegSVIn = 1, RegOut1 = 3, RegOut2 = 4, RegAlarm = 6,
    RegSetpoint = 2, RegPid = 5, RegInputType = 15, RegUnit = 16,
    RegLow = 17, RegHigh = 18, RegDecimal = 19,
    RegisterCount = 64,
    MaxRequest = 256,
    ResyncMs = 100,   // a partial request older than this is dropped
};

enum class Mode { Normal, Silence, BadCrc, WrongStation, Exception, Short, Truncated, Long };

struct ReplyMode {
    Mode mode = Mode::Normal;
    int arg = 0;
};

volatile sig_atomic_t stopRequested = 0;
void OnSignal(int) { stopRequested = 1; }

struct Station {
    int number = 1;
    modbus_mapping_t* map = nullptr;
};

struct Peer {
    modbus_t* ctx = nullptr;
    int fd = -1;
    std::vector<Station> stations;
    bool verbose = false;
    bool drift = false;
    ReplyMode mode;
    ReplyMode once;
    bool onceSet = false;
    bool quit = false;
    unsigned requests = 0;
};

long NowMs()
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return tv.tv_sec * 1000L + tv.tv_usec / 1000;
}

FILE* answers = nullptr;  // FILE.out of --control

void Say(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::vprintf(fmt, ap);
    va_end(ap);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// A line for stdout and the answers file.
void Answer(const char* fmt, ...)
{
    char line[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    Say("%s", line);
    if (answers) {
        std::fprintf(answers, "%s\n", line);
        std::fflush(answers);
    }
}

void Hex(const char* tag, const uint8_t* p, size_t n)
{
    std::printf("%s", tag);
    for (size_t i = 0; i < n; ++i) std::printf(" %02x", p[i]);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// CRC-16/MODBUS, table-driven (the stand-in keeps its own).
uint16_t Crc16(const uint8_t* p, size_t n)
{
    static uint16_t table[256];
    static bool built = false;
    if (!built) {
        for (int i = 0; i < 256; ++i) {
            uint16_t c = uint16_t(i);
            for (int k = 0; k < 8; ++k) c = (c & 1) ? uint16_t((c >> 1) ^ 0xA001) : uint16_t(c >> 1);
            table[i] = c;
        }
        built = true;
    }
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < n; ++i) crc = uint16_t((crc >> 8) ^ table[(crc ^ p[i]) & 0xFF]);
    return crc;
}

void AppendCrc(std::vector<uint8_t>& f)
{
    uint16_t crc = Crc16(f.data(), f.size());
    f.push_back(uint8_t(crc & 0xFF));
    f.push_back(uint8_t(crc >> 8));
}

Station* FindStation(Peer& p, int number)
{
    for (Station& s : p.stations)
        if (s.number == number) return &s;
    return nullptr;
}

// ---- engineering values over the range registers -----------------------------

double Divisor(const Station& s)
{
    int dp = int16_t(s.map->tab_registers[RegDecimal]);
    return dp == 1 ? 10.0 : dp == 2 ? 100.0 : 1.0;
}

double RangeLow(const Station& s) { return int16_t(s.map->tab_registers[RegLow]) / Divisor(s); }
double RangeHigh(const Station& s) { return int16_t(s.map->tab_registers[RegHigh]) / Divisor(s); }

uint16_t ToRaw(const Station& s, double value)
{
    double span = RangeHigh(s) - RangeLow(s);
    if (span == 0) return 0;
    long raw = std::lround((value - RangeLow(s)) * 10000.0 / span);
    if (raw < -32768) raw = -32768;
    if (raw > 32767) raw = 32767;
    return uint16_t(int16_t(raw));
}

double ToUnits(const Station& s, uint16_t raw)
{
    return int16_t(raw) / 10000.0 * (RangeHigh(s) - RangeLow(s)) + RangeLow(s);
}

// The input register SV mirrors the set point register.
void SyncSetpoint(Station& s) { s.map->tab_input_registers[RegSVIn] = s.map->tab_registers[RegSetpoint]; }

void Defaults(Station& s)
{
    uint16_t* h = s.map->tab_registers;
    uint16_t* in = s.map->tab_input_registers;
    // Type K thermocouple, Celsius, 0.0 to 400.0 with one decimal.
    h[RegInputType] = 3;
    h[RegUnit] = 0;
    h[RegLow] = 0;
    h[RegHigh] = 4000;
    h[RegDecimal] = 1;
    // P 2.5, I 24.0, D 6.0, HYS 0.4, CooL 5.0, db 0.00, Ar 200.0 (span 400).
    const uint16_t pid[7] = {25, 240, 60, 10, 50, 0, 5000};
    for (int i = 0; i < 7; ++i) h[RegPid + i] = pid[i];
    h[RegSetpoint] = ToRaw(s, 100.0);
    SyncSetpoint(s);
    in[RegPV] = ToRaw(s, 25.0);
    in[RegOut1] = 10000;
    in[RegOut2] = 0;
    in[RegAlarm] = 0;
}

// ---- commands ----------------------------------------------------------------

bool ParseMode(const std::vector<std::string>& w, ReplyMode& m, std::string& err)
{
    if (w.size() < 2) {
        err = "mode name missing";
        return false;
    }
    const std::string& n = w[1];
    int arg = w.size() > 2 ? std::atoi(w[2].c_str()) : 0;
    m.arg = 0;
    if (n == "normal") m.mode = Mode::Normal;
    else if (n == "silence") m.mode = Mode::Silence;
    else if (n == "badcrc") m.mode = Mode::BadCrc;
    else if (n == "wrongstation") m.mode = Mode::WrongStation;
    else if (n == "exception") {
        m.mode = Mode::Exception;
        m.arg = arg > 0 ? arg : MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS;
    } else if (n == "short") m.mode = Mode::Short;
    else if (n == "truncated") m.mode = Mode::Truncated;
    else if (n == "long") {
        m.mode = Mode::Long;
        m.arg = arg > 0 ? arg : 70;
    } else {
        err = "unknown mode " + n;
        return false;
    }
    return true;
}

void Dump(const Peer& p)
{
    Answer("requests %u", p.requests);
    for (const Station& s : p.stations) {
        const uint16_t* h = s.map->tab_registers;
        const uint16_t* in = s.map->tab_input_registers;
        Answer("station %d input PV %d (%.2f) SV %d (%.2f) out1 %d out2 %d alarm 0x%04x", s.number,
            int16_t(in[RegPV]), ToUnits(s, in[RegPV]), int16_t(in[RegSVIn]), ToUnits(s, in[RegSVIn]),
            int16_t(in[RegOut1]), int16_t(in[RegOut2]), in[RegAlarm]);
        Answer("station %d holding SP %d PID %d %d %d %d %d %d %d range %d %d %d %d %d", s.number,
            int16_t(h[RegSetpoint]), h[5], h[6], h[7], h[8], h[9], h[10], h[11], h[RegInputType],
            h[RegUnit], int16_t(h[RegLow]), int16_t(h[RegHigh]), h[RegDecimal]);
    }
}

bool RegisterValue(const std::string& s, uint16_t& v)
{
    char* end = nullptr;
    long x = std::strtol(s.c_str(), &end, 0);
    if (s.empty() || !end || *end || x < -32768 || x > 65535) return false;
    v = uint16_t(x);
    return true;
}

bool NumberValue(const std::string& s, double& v)
{
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return !s.empty() && end && !*end && std::isfinite(v);
}

void RunCommand(Peer& p, const std::string& line)
{
    std::vector<std::string> w;
    for (size_t i = 0; i < line.size();) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        if (j > i) w.push_back(line.substr(i, j - i));
        i = j;
    }
    if (w.empty() || w[0][0] == '#') return;

    std::string err;
    Station* s = &p.stations.front();
    if (w[0][0] == '@') {
        s = FindStation(p, std::atoi(w[0].c_str() + 1));
        w.erase(w.begin());
        if (!s || w.empty()) {
            Answer("error no such station: %s", line.c_str());
            return;
        }
    }
    uint16_t* h = s->map->tab_registers;
    uint16_t* in = s->map->tab_input_registers;
    const std::string& c = w[0];
    bool ok = true, on = false;
    double value = 0;
    auto flag = [&](bool& out) {
        const std::string& a = w[1];
        if (a == "1" || a == "on") out = true;
        else if (a == "0" || a == "off") out = false;
        else {
            err = "expected 0/1 or on/off";
            return false;
        }
        return true;
    };
    if ((c == "pv" || c == "sv") && w.size() == 2) {
        if (!(ok = NumberValue(w[1], value))) err = "not a number";
        else if (c == "pv") in[RegPV] = ToRaw(*s, value);
        else {
            h[RegSetpoint] = ToRaw(*s, value);
            SyncSetpoint(*s);
        }
    } else if ((c == "alarm1" || c == "alarm2") && w.size() == 2) {
        if ((ok = flag(on))) {
            uint16_t bit = c == "alarm1" ? 0x10 : 0x20;
            in[RegAlarm] = uint16_t(on ? (in[RegAlarm] | bit) : (in[RegAlarm] & ~bit));
        }
    } else if ((c == "out1" || c == "out2") && w.size() == 2) {
        if ((ok = flag(on))) in[c == "out1" ? RegOut1 : RegOut2] = on ? 10000 : 0;
    } else if (c == "reg" && w.size() == 4) {
        char* end = nullptr;
        long n = std::strtol(w[2].c_str(), &end, 0);
        uint16_t v = 0;
        if ((w[1] != "input" && w[1] != "holding") || *end || n < 0 || n >= RegisterCount ||
            !RegisterValue(w[3], v)) {
            ok = false;
            err = "usage: reg input|holding N VALUE";
        } else if (w[1] == "input") {
            in[n] = v;
        } else {
            h[n] = v;
            if (n == RegSetpoint) SyncSetpoint(*s);
        }
    } else if (c == "range" && w.size() == 6) {
        uint16_t v[5];
        for (int i = 0; i < 5 && ok; ++i) ok = RegisterValue(w[1 + i], v[i]);
        if (ok)
            for (int i = 0; i < 5; ++i) h[RegInputType + i] = v[i];
        else
            err = "usage: range TYPE UNIT LOW HIGH DP";
    } else if (c == "station" && w.size() == 2) {
        int n = std::atoi(w[1].c_str());
        if (n < 1 || n > 247 || (FindStation(p, n) && FindStation(p, n) != s)) {
            ok = false;
            err = "station 1 to 247, not held yet";
        } else {
            s->number = n;
        }
    } else if (c == "mode") {
        ok = ParseMode(w, p.mode, err);
    } else if (c == "next") {
        ok = ParseMode(w, p.once, err);
        p.onceSet = ok;
    } else if (c == "drift" && w.size() == 2) {
        if ((ok = flag(on))) p.drift = on;
    } else if (c == "dump") {
        Dump(p);
    } else if (c == "quit") {
        p.quit = true;
    } else {
        ok = false;
        err = "unknown command";
    }
    if (ok) Answer("ok %s", line.c_str());
    else Answer("error %s: %s", err.c_str(), line.c_str());
}

// Lines appended to the control file since the last look.
struct ControlFile {
    std::string path;
    off_t offset = 0;
    std::string partial;

    void poll(Peer& p)
    {
        if (path.empty()) return;
        int fd = open(path.c_str(), O_RDONLY);
        if (fd < 0) return;
        struct stat st;
        if (fstat(fd, &st) == 0 && st.st_size < offset) {  // rewritten from the start
            offset = 0;
            partial.clear();
        }
        if (lseek(fd, offset, SEEK_SET) == offset) {
            char buf[4096];
            ssize_t n;
            while ((n = read(fd, buf, sizeof buf)) > 0) {
                offset += n;
                partial.append(buf, size_t(n));
            }
        }
        close(fd);
        size_t nl;
        while ((nl = partial.find('\n')) != std::string::npos) {
            std::string line = partial.substr(0, nl);
            partial.erase(0, nl + 1);
            RunCommand(p, line);
        }
    }
};

// ---- replies -------------------------------------------------------------------

// The reply a sound controller gives (without CRC), writes applied; an
// exception code instead when the request is outside the registers held.
int SoundReply(Station& s, const uint8_t* q, size_t len, std::vector<uint8_t>& out)
{
    out.clear();
    uint8_t fn = q[1];
    int addr = q[2] << 8 | q[3];
    int word = q[4] << 8 | q[5];
    out.push_back(q[0]);
    out.push_back(fn);
    if (fn == 3 || fn == 4) {
        if (word < 1 || word > 125 || addr + word > RegisterCount) return MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS;
        const uint16_t* t = fn == 3 ? s.map->tab_registers : s.map->tab_input_registers;
        out.push_back(uint8_t(2 * word));
        for (int i = 0; i < word; ++i) {
            out.push_back(uint8_t(t[addr + i] >> 8));
            out.push_back(uint8_t(t[addr + i] & 0xFF));
        }
        return 0;
    }
    if (fn == 6) {
        if (addr >= RegisterCount) return MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS;
        s.map->tab_registers[addr] = uint16_t(word);
        out.insert(out.end(), q + 2, q + 6);
        return 0;
    }
    if (fn == 16) {
        if (word < 1 || q[6] != 2 * word || len < size_t(9 + q[6]) || addr + word > RegisterCount)
            return MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS;
        for (int i = 0; i < word; ++i)
            s.map->tab_registers[addr + i] = uint16_t(q[7 + 2 * i] << 8 | q[8 + 2 * i]);
        out.insert(out.end(), q + 2, q + 6);
        return 0;
    }
    return MODBUS_EXCEPTION_ILLEGAL_FUNCTION;
}

void SendRaw(Peer& p, const std::vector<uint8_t>& f)
{
    size_t done = 0;
    while (done < f.size()) {
        ssize_t n = write(p.fd, f.data() + done, f.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Say("write failed: %s", std::strerror(errno));
            return;
        }
        done += size_t(n);
    }
    if (p.verbose) Hex("tx", f.data(), f.size());
}

void Reply(Peer& p, Station& s, const uint8_t* q, size_t len)
{
    ++p.requests;
    ReplyMode m = p.onceSet ? p.once : p.mode;
    p.onceSet = false;
    modbus_set_slave(p.ctx, s.number);

    if (m.mode == Mode::Normal) {
        // libmodbus answers a sound request itself.
        if (modbus_reply(p.ctx, q, int(len), s.map) < 0) Say("reply failed: %s", modbus_strerror(errno));
        SyncSetpoint(s);
        if (p.verbose) Say("tx (libmodbus)");
        return;
    }
    if (m.mode == Mode::Silence) {
        if (p.verbose) Say("tx (silence)");
        return;
    }
    if (m.mode == Mode::Exception) {
        modbus_reply_exception(p.ctx, q, unsigned(m.arg));
        if (p.verbose) Say("tx (libmodbus exception %d)", m.arg);
        return;
    }

    std::vector<uint8_t> f;
    int code = SoundReply(s, q, len, f);
    SyncSetpoint(s);
    if (code) {
        modbus_reply_exception(p.ctx, q, unsigned(code));
        return;
    }
    bool read = f[1] == 3 || f[1] == 4;
    switch (m.mode) {
    case Mode::BadCrc:
        AppendCrc(f);
        f.back() ^= 0x5A;
        break;
    case Mode::WrongStation:
        f[0] = uint8_t(s.number >= 247 ? 1 : s.number + 1);
        AppendCrc(f);
        break;
    case Mode::Short:
        if (read) {
            f.resize(f.size() >= 5 ? f.size() - 2 : 3);
            f[2] = uint8_t(f.size() - 3);
        } else {
            f.resize(4);
        }
        AppendCrc(f);
        break;
    case Mode::Truncated:
        AppendCrc(f);
        f.resize(f.size() > 3 ? f.size() - 3 : 1);
        break;
    case Mode::Long: {
        size_t total = size_t(m.arg < 8 ? 8 : m.arg > 255 ? 255 : m.arg);
        uint8_t fill = 0x11;
        while (f.size() + 2 < total) f.push_back(fill++);
        if (read) f[2] = uint8_t(f.size() - 3);
        AppendCrc(f);
        break;
    }
    default:
        AppendCrc(f);
        break;
    }
    SendRaw(p, f);
}

// Request framing: the length follows from the function code, as on a real
// line; a frame with a bad CRC or for a station not held is dropped.
struct RequestReader {
    std::vector<uint8_t> buf;
    long lastByte = 0;

    // Length of the request at the start of buf: 0 while unknown, -1 when it
    // cannot be a request.
    long needed() const
    {
        if (buf.size() < 2) return 0;
        uint8_t fn = buf[1];
        if (fn >= 1 && fn <= 6) return 8;
        if (fn == 15 || fn == 16) return buf.size() < 7 ? 0 : 9 + long(buf[6]);
        return -1;
    }

    void feed(Peer& p, const uint8_t* data, size_t n)
    {
        long now = NowMs();
        if (!buf.empty() && now - lastByte > ResyncMs) buf.clear();
        lastByte = now;
        buf.insert(buf.end(), data, data + n);
        for (;;) {
            long need = needed();
            if (need < 0 || buf.size() > MaxRequest) {
                if (p.verbose) Hex("rx (dropped)", buf.data(), buf.size());
                buf.clear();
                return;
            }
            if (need == 0 || buf.size() < size_t(need)) return;
            std::vector<uint8_t> frame(buf.begin(), buf.begin() + need);
            buf.erase(buf.begin(), buf.begin() + need);
            if (p.verbose) Hex("rx", frame.data(), frame.size());
            uint16_t crc = Crc16(frame.data(), frame.size() - 2);
            if (frame[frame.size() - 2] != (crc & 0xFF) || frame[frame.size() - 1] != (crc >> 8)) {
                if (p.verbose) Say("rx bad CRC: ignored");
                continue;
            }
            Station* s = FindStation(p, frame[0]);
            if (!s) {
                if (p.verbose) Say("rx for station %d: ignored", frame[0]);
                continue;
            }
            Reply(p, *s, frame.data(), frame.size());
        }
    }
};

void DriftStep(Station& s)
{
    uint16_t* in = s.map->tab_input_registers;
    int pv = int16_t(in[RegPV]);
    int sv = int16_t(s.map->tab_registers[RegSetpoint]);
    bool heating = pv < sv;
    in[RegOut1] = heating ? 10000 : 0;
    int step = heating ? 25 : -10;
    if (heating && pv + step > sv) step = sv - pv;
    if (!heating && pv + step < 0) step = -pv;
    in[RegPV] = uint16_t(int16_t(pv + step));
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: zenmarpeer --port TTY [--station N[,N...]] [--baud B] [--control FILE]"
                 " [--stdin] [--verbose] [--drift]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string port, control, stations = "1";
    int baud = 9600;
    Peer p;
    bool useStdin = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--port" && (v = next())) port = v;
        else if (a == "--station" && (v = next())) stations = v;
        else if (a == "--baud" && (v = next())) baud = std::atoi(v);
        else if (a == "--control" && (v = next())) control = v;
        else if (a == "--stdin") useStdin = true;
        else if (a == "--verbose") p.verbose = true;
        else if (a == "--drift") p.drift = true;
        else return Usage();
    }
    for (size_t i = 0; i < stations.size();) {
        size_t j = stations.find(',', i);
        if (j == std::string::npos) j = stations.size();
        Station s;
        s.number = std::atoi(stations.substr(i, j - i).c_str());
        if (s.number < 1 || s.number > 247 || FindStation(p, s.number)) return Usage();
        p.stations.push_back(s);
        i = j + 1;
    }
    if (port.empty() || p.stations.empty() || baud <= 0) return Usage();

    setvbuf(stdout, nullptr, _IOLBF, 0);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGPIPE, SIG_IGN);

    p.ctx = modbus_new_rtu(port.c_str(), baud, 'N', 8, 1);
    if (!p.ctx) {
        std::fprintf(stderr, "zenmarpeer: %s\n", modbus_strerror(errno));
        return 1;
    }
    if (getenv("ZENMARPEER_DEBUG")) modbus_set_debug(p.ctx, 1);
    if (modbus_connect(p.ctx) < 0) {
        std::fprintf(stderr, "zenmarpeer: cannot open %s: %s\n", port.c_str(), modbus_strerror(errno));
        modbus_free(p.ctx);
        return 1;
    }
    modbus_flush(p.ctx);
    p.fd = modbus_get_socket(p.ctx);
    for (Station& s : p.stations) {
        s.map = modbus_mapping_new(0, 0, RegisterCount, RegisterCount);
        if (!s.map) {
            std::fprintf(stderr, "zenmarpeer: %s\n", modbus_strerror(errno));
            return 1;
        }
        Defaults(s);
    }

    ControlFile cf;
    cf.path = control;
    if (!control.empty()) {
        int fd = open(control.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) close(fd);
        answers = std::fopen((control + ".out").c_str(), "w");
    }
    Answer("ready %s station %s", port.c_str(), stations.c_str());

    RequestReader reader;
    long lastDrift = NowMs();
    while (!stopRequested && !p.quit) {
        cf.poll(p);
        fd_set rd;
        FD_ZERO(&rd);
        FD_SET(p.fd, &rd);
        if (useStdin) FD_SET(0, &rd);
        struct timeval tv = {0, 20000};
        int n = select(p.fd + 1, &rd, nullptr, nullptr, &tv);
        if (n < 0) {
            if (errno == EINTR) continue;
            Say("select failed: %s", std::strerror(errno));
            break;
        }
        if (n > 0 && useStdin && FD_ISSET(0, &rd)) {
            static std::string pending;
            char buf[512];
            ssize_t k = read(0, buf, sizeof buf);
            if (k <= 0) {
                useStdin = false;
            } else {
                pending.append(buf, size_t(k));
                size_t nl;
                while ((nl = pending.find('\n')) != std::string::npos) {
                    std::string line = pending.substr(0, nl);
                    pending.erase(0, nl + 1);
                    RunCommand(p, line);
                }
            }
        }
        if (n > 0 && FD_ISSET(p.fd, &rd)) {
            uint8_t buf[512];
            ssize_t k = read(p.fd, buf, sizeof buf);
            if (k > 0) reader.feed(p, buf, size_t(k));
            else if (k == 0 || (errno != EINTR && errno != EAGAIN))
                usleep(100000);  // the far end of a pty is closed: wait for it to come back
        }
        if (p.drift && NowMs() - lastDrift >= 500) {
            for (Station& s : p.stations) DriftStep(s);
            lastDrift = NowMs();
        }
    }
    Say("bye");
    if (answers) std::fclose(answers);
    for (Station& s : p.stations) modbus_mapping_free(s.map);
    modbus_close(p.ctx);
    modbus_free(p.ctx);
    return 0;
}
