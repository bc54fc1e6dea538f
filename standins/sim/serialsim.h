// Stand-in for the serial simulator that answers requests sent to the port
// "Sim" in the same process. It talks to the serial driver only through the
// exchange the driver fixes: SimRDBuff/SimTXBuff/SimDL, CheckSimState,
// SimulatorReply and the named events "SimTrigger" (made here) and
// "SimEvent" (made by the driver's simulator thread).
//
// By default it is a small Modbus RTU slave: functions 1 (coils), 3 and 4
// (registers), 6 and 16 (register writes), CRC-16 checked and appended, bad
// frames left unanswered, unknown functions and addresses answered with an
// exception. A test can put its own responder in place.
#pragma once

#include <cstdint>

#ifdef SERIALSIM_BUILD
#define SERIALSIM_API __declspec(dllexport)
#else
#define SERIALSIM_API __declspec(dllimport)
#endif

extern "C" {
// Forms the reply to one request; returns its length (0: no reply, a
// negative or over-long length is passed on as it is, for tests of the
// driver's bounds).
typedef int (*SimResponder)(const unsigned char* request, int length, unsigned char* reply, int capacity,
                            void* context);

// Creates "SimTrigger" and starts answering. False when it is running already
// or the event or thread cannot be made.
SERIALSIM_API bool SimStandinStart();
// Stops answering and closes "SimTrigger".
SERIALSIM_API void SimStandinStop();
// Null puts the Modbus slave back.
SERIALSIM_API void SimStandinSetResponder(SimResponder responder, void* context);
// The Modbus slave's station (0: answers every station) and its tables.
SERIALSIM_API void SimStandinSetStation(uint8_t station);
SERIALSIM_API void SimStandinSetRegister(uint16_t address, uint16_t value);
SERIALSIM_API uint16_t SimStandinGetRegister(uint16_t address);
SERIALSIM_API void SimStandinSetCoil(uint16_t address, bool on);
// Requests taken from the driver since the start.
SERIALSIM_API long SimStandinRequests();
// Modbus CRC-16 (polynomial 0xA001, start 0xFFFF), low byte sent first.
SERIALSIM_API uint16_t SimStandinCrc16(const unsigned char* data, int length);
}
