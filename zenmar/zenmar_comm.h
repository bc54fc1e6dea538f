// The controller plug-ins' side of the serial driver: sending a composed
// request with Mordax's WriteToPort and the first look at the reply the
// channel stored. One request is outstanding per plug-in at a time: the
// reply of every request lands in the data buffer of the request record.
#pragma once

#include <windows.h>

#include "commdev.h"
#include "modbus_rtu.h"
#include "zenmar_regs.h"

// What the reply to the request last sent must look like (station,
// function, register, echo, length). Set by every sender; one per plug-in.
extern ReplyExpectation PendingReply;

// Build the frame from `request`, point the channel's receive buffer at the
// request's data buffer (bounded to its 64 bytes), set the channel's expected
// reply length and send with WriteToPort (the window becomes the channel's
// owner, to which the reply is announced). Read: functions 1 to 4; write
// single register: the 8-byte echo is expected; write multiple: ByteCount
// data bytes, the 8-byte acknowledgement is expected.
// Return WriteToPort's result; 0 when no channel was given or the request
// cannot be framed (nothing is sent then).
int BuildReadFrame(DataStruct* request, Commdev* settings, HWND window);
int BuildWriteFrame(DataStruct* request, Commdev* settings, HWND window);
int BuildWriteMultiFrame(DataStruct* request, Commdev* settings, HWND window);
// By the request's function.
int SendRequest(DataStruct* request, Commdev* settings, HWND window);

// The send step of the poll cycle (the message group's ProcMsg, on the
// request thread): the communication flag := 1 (for a model that keeps one:
// `setsCommFlag`); without a channel nothing is
// sent. Otherwise, for poll kinds 25 to 28, the request is built in `request`
// for the device's station and sent with `window` as reply target, the
// channel's reply message being 1027 for a callout (non-zero) and 1026
// otherwise; the request's poll kind := kind before the frame goes out (0
// again when it could not be sent). Other kinds send nothing.
// True when a request was sent.
bool SendPoll(ZenmarLive& live, DataStruct* request, Commdev* channel, HWND window, uint8_t kind, uint8_t callout,
              bool setsCommFlag = true);

// The reply step's start on the window that received the reply message:
// clears the channel's request-sent flag, stops timer 2 of the window, shows
// the received bytes when the channel's debug level is 2, then pre-decodes
// the reply in the request's data buffer (status, station, function). Returns
// the address of the reply's third byte, or null when nothing (or more than
// the data buffer) was received.
const uint8_t* PreDecodeReply(HWND window, DataStruct* request, Commdev* settings);

// The number of bytes the channel stored for the last reply, bounded by the
// data buffer (a larger count is passed on as it is, so the checks refuse it).
int ReceivedLength(const Commdev* settings);
