// Export macro of the serial driver library: the controller plug-ins link it
// directly and use its classes, functions and globals.
#pragma once

#ifdef MORDAX_BUILD
#define MORDAX_API __declspec(dllexport)
#else
#define MORDAX_API __declspec(dllimport)
#endif
