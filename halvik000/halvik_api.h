// What the gateway plug-in exports by name besides its entry points: its
// classes and the connection state (tests and the profile tool use them).
#pragma once

#ifdef HALVIK_BUILD
#define HALVIK_API __declspec(dllexport)
#else
#define HALVIK_API __declspec(dllimport)
#endif
