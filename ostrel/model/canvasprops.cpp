/*
 * Forwards canvas property lines to the shared property list WPL, passing the mask as char.
 */
#include "canvasprops.h"

#include "wprop.h"

void AddPropertyLine(unsigned char mask, const char* name, int value)
{
    WPL.AddPropertyLocal(static_cast<char>(mask), name, value);
}

void AddPropertyLine(unsigned char mask, const char* name, const char* value)
{
    WPL.AddPropertyLocal(static_cast<char>(mask), name, value);
}
