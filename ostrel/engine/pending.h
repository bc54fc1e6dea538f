// Lookups in the records a load leaves pending (PersArray) by owner, and in
// the canvas list by id, for the owners that claim their members.
//
// While a load lets every owner claim its members (BeginClaims ... EndClaims)
// the lookups go through indexes built once, and a record taken leaves a null
// slot in PersArray that EndClaims removes: positions stay valid and no claim
// scans every pending record. Outside that window they scan the lists.
#pragma once

#include <cstddef>

#include "ostrel_api.h"

class Persist;
class WIOMsg;

OSTREL_API void BeginClaims();
OSTREL_API void EndClaims();

// Index of the first pending record after position `after` (-1: from the
// start) with these owner ids and type; -1 when there is none.
OSTREL_API int NextPending(unsigned ownerId, unsigned ownerType, unsigned type, int after = -1);
// Takes the record at `index` out of PersArray; the caller owns it.
OSTREL_API Persist* DetachPending(size_t index);
// A request rebuilt from the pending record at `index`. Each action claims
// its own requests, so the request list comes back grouped by action;
// EndClaims puts the claimed ones back in the order of their records in the
// file, which is the poll order they were saved in.
OSTREL_API void NoteClaimedRequest(WIOMsg* request, size_t index);
// Index in the canvas list of the first object with this id and type, or -1.
OSTREL_API int FindCanvasObject(unsigned id, unsigned type);
