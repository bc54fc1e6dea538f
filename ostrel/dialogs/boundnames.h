// What the set-up dialogs of I/O objects show of the object's wiring: the
// name of the action its term-act belongs to and the bound terminal's name.
#pragma once

#include <string>

class CDvIODevice;

struct BoundNames {
    std::string action;     // empty when the object is not wired
    std::string terminal;   // empty when no terminal is bound
};

BoundNames BoundNamesOf(const CDvIODevice* object);
