/*
 * Answers serial requests on a worker thread. SimStandinStart creates the auto-reset "SimTrigger"
 * event and the Answer thread. On each signal, or every 50 ms, the thread checks CheckSimState and
 * copies the SimDL bytes of SimRDBuff. It then runs the installed responder or the built-in Modbus
 * slave, puts the reply in SimTXBuff, calls SimulatorReply and sets "SimEvent". The register and
 * coil tables, the station and the responder are globals shared by the setters and the thread.
 * SimStandinStop must follow a successful start.
 */
#include "serialsim.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "commdev.h"

namespace {

HANDLE g_trigger = nullptr;
HANDLE g_thread = nullptr;
// g_stop is set by SimStandinStop and checked by Answer before and after each wait.
volatile LONG g_stop = 0;
volatile LONG g_requests = 0;
SimResponder g_responder = nullptr;
void* g_context = nullptr;
uint8_t g_station = 0;
// With 65536 entries, every uint16_t address from a setter or a request falls inside the table.
std::vector<uint16_t> g_registers(65536);
std::vector<uint8_t> g_coils(65536);

const int RegisterLimit = 125;   // registers per read
const int CoilLimit = 2000;

// The caller must leave two bytes free after length, where the CRC goes low byte first.
void PutCrc(unsigned char* frame, int length)
{
    uint16_t crc = SimStandinCrc16(frame, length);
    frame[length] = uint8_t(crc & 0xFF);
    frame[length + 1] = uint8_t(crc >> 8);
}

// Echoes the station, sets the function's high bit (3 becomes 0x83) and adds the code and CRC,
// giving 5 bytes.
int Exception(const unsigned char* request, unsigned char* reply, uint8_t code)
{
    reply[0] = request[0];
    reply[1] = uint8_t(request[1] | 0x80);
    reply[2] = code;
    PutCrc(reply, 3);
    return 5;
}

int ModbusSlave(const unsigned char* q, int length, unsigned char* r, int capacity, void*)
{
    // A frame that is too short, has a bad CRC or is for another station gets no reply (0).
    if (length < 4 || capacity < 5) return 0;
    uint16_t crc = SimStandinCrc16(q, length - 2);
    if (q[length - 2] != (crc & 0xFF) || q[length - 1] != (crc >> 8)) return 0;
    if (g_station && q[0] != g_station) return 0;
    uint8_t function = q[1];
    auto word = [&](int at) { return uint16_t((q[at] << 8) | q[at + 1]); };
    switch (function) {
    case 1: {
        if (length != 8) return Exception(q, r, 3);
        uint16_t start = word(2), count = word(4);
        // The sum is computed as int, so start 65535 with count 2 gives 65537 and exception 2
        // rather than reading past the table.
        if (count == 0 || count > CoilLimit || start + count > 65536) return Exception(q, r, 2);
        // Coils are packed eight to a byte, lowest bit first: count 10 takes 2 bytes, and coil
        // start+9 lands in bit 1 of the second byte.
        int bytes = (count + 7) / 8;
        if (3 + bytes + 2 > capacity) return Exception(q, r, 3);
        r[0] = q[0]; r[1] = function; r[2] = uint8_t(bytes);
        std::memset(r + 3, 0, size_t(bytes));
        for (int i = 0; i < count; ++i)
            if (g_coils[start + i]) r[3 + i / 8] |= uint8_t(1 << (i % 8));
        PutCrc(r, 3 + bytes);
        return 3 + bytes + 2;
    }
    case 3:
    case 4: {
        if (length != 8) return Exception(q, r, 3);
        uint16_t start = word(2), count = word(4);
        if (count == 0 || count > RegisterLimit || start + count > 65536) return Exception(q, r, 2);
        if (3 + 2 * count + 2 > capacity) return Exception(q, r, 3);
        r[0] = q[0]; r[1] = function; r[2] = uint8_t(2 * count);
        for (int i = 0; i < count; ++i) {
            r[3 + 2 * i] = uint8_t(g_registers[start + i] >> 8);
            r[4 + 2 * i] = uint8_t(g_registers[start + i] & 0xFF);
        }
        PutCrc(r, 3 + 2 * count);
        return 3 + 2 * count + 2;
    }
    case 6:
        if (length != 8) return Exception(q, r, 3);
        g_registers[word(2)] = word(4);
        // The reply echoes the whole 8-byte request, its CRC included.
        std::memcpy(r, q, 8);
        return 8;
    case 16: {
        if (length < 9) return Exception(q, r, 3);
        uint16_t start = word(2), count = word(4);
        // The byte count must be 2*count and the frame 9+2*count long: count 2 needs byte count 4
        // and 13 bytes.
        if (count == 0 || count > 123 || q[6] != 2 * count || length != 9 + 2 * count || start + count > 65536)
            return Exception(q, r, 3);
        for (int i = 0; i < count; ++i) g_registers[start + i] = word(7 + 2 * i);
        std::memcpy(r, q, 6);
        PutCrc(r, 6);
        return 8;
    }
    default:
        return Exception(q, r, 1);
    }
}

DWORD WINAPI Answer(LPVOID)
{
    unsigned char request[SimBufferSize];
    unsigned char reply[SimBufferSize];
    while (!g_stop) {
        // The timeout lets the loop see g_stop and poll CheckSimState even when no signal comes.
        WaitForSingleObject(g_trigger, 50);   // or by polling
        if (g_stop) break;
        if (CheckSimState() != 1) continue;
        InterlockedIncrement(&g_requests);
        int length = SimDL;
        if (length < 0) length = 0;
        // SimDL is clamped to 0..SimBufferSize before the copy.
        if (length > SimBufferSize) length = SimBufferSize;
        std::memcpy(request, SimRDBuff, size_t(length));
        SimResponder responder = g_responder ? g_responder : ModbusSlave;
        int n = responder(request, length, reply, SimBufferSize, g_context);
        // The reply is copied only when its length fits, but SimulatorReply still gets n
        // unchanged.
        if (n > 0 && n <= SimBufferSize) std::memcpy(SimTXBuff, reply, size_t(n));
        SimulatorReply(n);
        HANDLE simEvent = OpenEventA(EVENT_MODIFY_STATE, FALSE, "SimEvent");
        if (simEvent) {
            SetEvent(simEvent);
            CloseHandle(simEvent);
        }
    }
    return 0;
}

}  // namespace

uint16_t SimStandinCrc16(const unsigned char* data, int length)
{
    uint16_t crc = 0xFFFF;
    for (int i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int b = 0; b < 8; ++b) crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

bool SimStandinStart()
{
    // A second start while running fails and leaves the running thread alone.
    if (g_thread) return false;
    g_trigger = CreateEventA(nullptr, FALSE, FALSE, "SimTrigger");
    if (!g_trigger) return false;
    g_stop = 0;
    g_requests = 0;
    g_thread = CreateThread(nullptr, 0, Answer, nullptr, 0, nullptr);
    if (!g_thread) {
        CloseHandle(g_trigger);
        g_trigger = nullptr;
        return false;
    }
    return true;
}

void SimStandinStop()
{
    if (!g_thread) return;
    g_stop = 1;
    // Signalling wakes the thread at once, and the join ensures it has exited before its handles
    // are closed.
    SetEvent(g_trigger);
    WaitForSingleObject(g_thread, INFINITE);
    CloseHandle(g_thread);
    CloseHandle(g_trigger);
    g_thread = nullptr;
    g_trigger = nullptr;
}

void SimStandinSetResponder(SimResponder responder, void* context)
{
    g_responder = responder;
    g_context = context;
}

void SimStandinSetStation(uint8_t station) { g_station = station; }
void SimStandinSetRegister(uint16_t address, uint16_t value) { g_registers[address] = value; }
uint16_t SimStandinGetRegister(uint16_t address) { return g_registers[address]; }
void SimStandinSetCoil(uint16_t address, bool on) { g_coils[address] = on ? 1 : 0; }
long SimStandinRequests() { return g_requests; }
