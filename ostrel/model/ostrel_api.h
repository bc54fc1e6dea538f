// Export macro of the shared library: classes and globals are exported whole
// when building Ostrel and imported by every other module.
#pragma once

#ifdef OSTREL_BUILD
#define OSTREL_API __declspec(dllexport)
#else
#define OSTREL_API __declspec(dllimport)
#endif
