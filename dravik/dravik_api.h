// What the data-sheet builder library exports besides its entry points: its
// classes, for the profile tool and the tests.
#pragma once

#ifdef DRAVIK_BUILD
#define DRAVIK_API __declspec(dllexport)
#else
#define DRAVIK_API __declspec(dllimport)
#endif
