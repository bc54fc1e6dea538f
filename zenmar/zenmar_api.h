// What a controller plug-in library exports besides its entry points: its
// controller button class and the hooks of its device dialogs.
#pragma once

#ifdef ZENMAR_BUILD
#define ZENMAR_API __declspec(dllexport)
#else
#define ZENMAR_API __declspec(dllimport)
#endif
