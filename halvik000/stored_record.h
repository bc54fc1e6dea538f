// The stored form of the gateway plug-in's records. Profiles keep these
// records with a shorter canvas base than the object's image: the stored
// form leaves out the tail of the base's selection geometry (outline and hit
// rectangle, bytes [DropAt, 204) of the image), which every load rebuilds.
// Everything else is the object's image byte for byte, so the class's own
// fields land at the offsets its record table gives.
#pragma once

#include <windows.h>

class Persist;

struct StoredForm {
    int imageSize;    // the object's record image: its fields up to the record's end
    int storedSize;   // the record's size in a profile

    int Dropped() const { return imageSize - storedSize; }
    int DropAt() const;
};

// Writes the stored form (reserved word 0). 1 when every byte was written.
int WriteStored(Persist* object, HANDLE file, const StoredForm& form);

// Reads a stored record at the file's position over `object` (its vtable
// word and the dropped bytes are left as they are). A record of another type
// or size is refused the way every record load refuses it. The caller tidies
// the pointers and texts afterwards.
void ReadStored(Persist* object, HANDLE file, const StoredForm& form, int type, const char* name);

// The stored offset of an image offset (what a record table gives).
int StoredOffset(const StoredForm& form, int imageOffset);
