/*
 * Reads the action and terminal names from an object's term-act, each cut at the size of its
 * source array; a missing object, term-act or link leaves that name empty.
 */
#include "boundnames.h"

#include "cdvact.h"
#include "cdviodevice.h"
#include "cdvtact.h"
#include "cdvterm.h"
#include "record.h"

BoundNames BoundNamesOf(const CDvIODevice* object)
{
    BoundNames names;
    const CDvTermAct* termAct = object ? object->CDvTAct : nullptr;
    if (!termAct) return names;
    if (termAct->CDvOwn) {
        const char* action = termAct->CDvOwn->GetActName();
        if (action) names.action.assign(action, strnlen(action, sizeof termAct->CDvOwn->ActName));
    }
    if (termAct->CDvTrm) names.terminal.assign(termAct->CDvTrm->Name, strnlen(termAct->CDvTrm->Name, sizeof termAct->CDvTrm->Name));
    return names;
}
