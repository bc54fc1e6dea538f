// What the event tool library exports besides its entry points: its classes
// (for the profile tool and the tests) and the seams of its clock and sound.
#pragma once

#ifdef PELLOM_BUILD
#define PELLOM_API __declspec(dllexport)
#else
#define PELLOM_API __declspec(dllimport)
#endif
