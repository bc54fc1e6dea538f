// Property lines of the canvas bases: the one place where the canvas classes
// reach the library's property list (the lines the property dialog shows).
#pragma once

#include <windows.h>

// Adds the line "name: \tVALUE" (value in upper-case hexadecimal) with its mask.
void AddPropertyLine(unsigned char mask, const char* name, int value);
// Adds the line "name: \tvalue" with its mask.
void AddPropertyLine(unsigned char mask, const char* name, const char* value);
