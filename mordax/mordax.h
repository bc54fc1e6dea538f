// Everything the controller plug-ins use of the serial driver:
//   the channel table `cd` and its objects (commp.h), the channel `Commdev`
//   with WriteToPort, BuildCommString, SetupDebug (commdev.h), and the port
//   set-up `QVXCPort` with `PSetup` (commpa.h).
//
// Opening the plug-ins' channel:
//   Commdev* channel = cd[PSetup.ChannelIndex]->Channel;
//   PSetup.UseCaller = 1;
//   QVXCPort setup("IDD_COMMP", channel, &PSetup, window);
//   SetupDebug(channel);
//   CommConnected = BuildCommString(0, window, channel) != 0;
// Sending a request:
//   channel->SetReceiveBuffer(reply, sizeof reply);
//   channel->ReplyMessage = WM_COMM_REPLY;   // or WM_COMM_CALLOUT
//   channel->ExpectedLength = n;
//   WriteToPort(frame, length, 0, window, channel);
#pragma once

#include "commdev.h"
#include "commp.h"
#include "commpa.h"
