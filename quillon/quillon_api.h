// What the report library exports besides its entry points: its classes and
// drawing scale, for the profile tool and the tests.
#pragma once

#ifdef QUILLON_BUILD
#define QUILLON_API __declspec(dllexport)
#else
#define QUILLON_API __declspec(dllimport)
#endif
