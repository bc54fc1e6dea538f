/*
 * Matches loaded records to the terminals and terminal assemblies of a built device model, and
 * draws, hit-tests, saves and exports them. Loaded records wait in PersArray; FindNamedRecord
 * locates one by owner, type and a name field, the object copies its values, and TakeRecord
 * detaches and deletes it. Assemblies own their terminal chain (CDvTrm) and the assemblies after
 * them, terminals own the terminals after them, and each chain is freed in a loop. Saving and
 * export walk each chain, writing each assembly's terminals after it.
 */
#include "cdvterm.h"

#include <algorithm>
#include <cstring>

#include "appbase.h"
#include "cdvtact.h"
#include "fileio.h"
#include "globals.h"
#include "pending.h"
#include "win/scoped.h"

// ---------------------------------------------------------------------------
// Pending records

int FindNamedRecord(unsigned ownerId, unsigned ownerType, unsigned type, int offset, int length,
                    const char* name)
{
    // Walks only the pending records with this owner id, owner type and record type, in the order
    // NextPending gives.
    for (int i = NextPending(ownerId, ownerType, type); i >= 0; i = NextPending(ownerId, ownerType, type, i)) {
        const Persist* p = PersArray[size_t(i)];
        // A record too short to hold the name field is skipped; with offset 68 and length 30 its
        // ObSize must be at least 98.
        if (p->ObSize < offset + length) continue;
        const char* text = reinterpret_cast<const char*>(p) + offset;
        // Compares at most length bytes, so names that agree over the whole field match even
        // without a terminating NUL; a null name counts as empty.
        if (strncmp(text, name ? name : "", size_t(length)) == 0) return i;
    }
    return -1;
}

void TakeRecord(Persist* record)
{
    if (!record) return;
    int i = NextPending(record->OwnerId, record->OwnerType, unsigned(record->ObC));
    // The record is looked for first among its own pending entries, then anywhere in PersArray.
    while (i >= 0 && PersArray[size_t(i)] != record)
        i = NextPending(record->OwnerId, record->OwnerType, unsigned(record->ObC), i);
    if (i < 0) {
        auto it = std::find(PersArray.begin(), PersArray.end(), record);
        if (it != PersArray.end()) i = int(it - PersArray.begin());
    }
    if (i >= 0) DetachPending(size_t(i));
    // The record is deleted even when it is found in neither place; a null record does nothing.
    delete record;
}

namespace {

// Deletes a chain from `first` on, one element at a time (no recursion).
void DeleteChain(CDvBaseList* first)
{
    while (first) {
        CDvBaseList* next = first->CDvNext;
        first->CDvNext = nullptr;
        // Cutting the link first keeps the element's destructor from deleting the rest of the
        // chain.
        delete first;
        first = next;
    }
}

void ExportShape(int w, int h, int x, int y)
{
    ExpFile << "width:" << w << "\n" << "height:" << h << "\n" << "x1:" << x << "\n" << "y1:" << y << "\n";
}

}  // namespace

// ---------------------------------------------------------------------------
// Terminals

CDvTermination::CDvTermination() = default;

CDvTermination::CDvTermination(short x, short y, short w, short h, const char* name,
                               const char* caption, unsigned char ioType, CDvTermination* next,
                               CDvTermAsm* assembly)
    : CDvBaseList(next)
{
    CopyText(ObDesc, "Term");
    ObC = Type;
    ObSize = RecordSize;
    x1 = x;
    y1 = y;
    width = w;
    height = h;
    CopyText(Name, name);
    CopyText(Caption, caption);
    IOType = ioType;
    CDvOwn = assembly;
}

CDvTermination::CDvTermination(CDvTermination* source, CDvTermination* next, CDvTermAsm* assembly)
    : CDvBaseList(next)
{
    CopyText(ObDesc, "Term");
    ObC = Type;
    ObSize = RecordSize;
    CDvOwn = assembly;
    if (!source) return;
    std::memcpy(Name, source->Name, sizeof Name);
    TerminateText(Name);
    std::memcpy(Caption, source->Caption, sizeof Caption);
    TerminateText(Caption);
    x1 = source->x1;
    y1 = source->y1;
    width = source->width;
    height = source->height;
    IOType = source->IOType;
}

CDvTermination::CDvTermination(HANDLE file)
{
    NReLoad(file, RecordSize, Type, "CDvTerm");
    ClearLoaded(CDvNext);
    ClearLoaded(CDvPrior);
    // CDvT and IOBitmap are cleared as well, since saved values of these runtime fields have no
    // meaning.
    CDvT = nullptr;
    ClearLoaded(CDvOwn);
    ClearLoaded(CDvTAct);
    IOBitmap = nullptr;
    TerminateText(Name);
    TerminateText(Caption);
    CopyText(ObDesc, "CDvTermination");
}

CDvTermination::~CDvTermination()
{
    // Deletes only the terminals after this one; the assembly deletes the chain from its head.
    DeleteChain(CDvNext);
    CDvNext = nullptr;
}

void CDvTermination::SetState(unsigned char state)
{
    // In use is sticky: from Normal any state is taken, from Active only in use or Normal, and
    // otherwise nothing changes. For example, in use followed by SetState(Normal) stays in use,
    // and only ResetState brings it back.
    switch (State) {
    case Normal: State = state; break;
    case Active:
        if (state == InUseState || state == Normal) State = state;
        break;
    default: break;   // in use (and anything else) stays
    }
}

void CDvTermination::ResetState() { State = Normal; }

bool CDvTermination::Holds(int x, int y) const { return HitNear(x, y, x1, y1, width, height); }

void CDvTermination::Draw(HWND window, HBITMAP bitmap)
{
    if (!window) return;
    win::WindowDC dc(window);
    SetBkMode(dc, TRANSPARENT);
    // The frame is drawn one pixel outside the bitmap, and only for states up to Active.
    if (State <= Active) {
        COLORREF color = State == Normal ? NormalColor : State == InUseState ? InUseColor : ActiveColor;
        win::GdiObject pen(CreatePen(PS_SOLID, 1, color));
        win::Select select(dc, pen);
        Rectangle(dc, x1 - 1, y1 - 1, x1 + width + 1, y1 + height + 1);
    }
    BlitBitmap(dc, bitmap, x1, y1, width, height);
}

int CDvTermination::Copy(CDvTermination* loaded, CDvTermAsm*)
{
    if (!loaded) return 0;
    Persist::Copy(loaded);
    // The header fields are reset after Persist::Copy so the record cannot change the object's
    // type or size.
    CopyText(ObDesc, "Term");
    ObC = Type;
    ObSize = RecordSize;
    std::memcpy(Name, loaded->Name, sizeof Name);
    TerminateText(Name);
    std::memcpy(Caption, loaded->Caption, sizeof Caption);
    TerminateText(Caption);
    InUse = loaded->InUse;
    // The kind picks a bitmap of the plug-in: the built model knows how many
    // there are, a record does not. A kind that differs is not taken.
    if (loaded->IOType != IOType)
        DevDump << " Terminal " << Name << " keeps its built kind " << int(IOType) << "\n";
    // State is restored from the record, bypassing the SetState rules.
    State = loaded->State;
    return 1;
}

void CDvTermination::BuildId()
{
    NSetId();
    InUse = 0;
}

void CDvTermination::BuildLink()
{
    // Registers this terminal (kind 2) as its term-act's terminal owner.
    if (CDvTAct) CDvTAct->NSetOwner(ObId, unsigned(ObC), 2);
}

void CDvTermination::NSaveToFile(HANDLE file, int mode)
{
    // Iterative along the chain: each terminal writes itself when in use.
    for (CDvTermination* t = this; t; t = t->NextTerm()) {
        if (!t->InUse) continue;
        t->Persist::NSaveToFile(file, mode);
        t->WriteImage(file);
    }
}

void CDvTermination::Export()
{
    for (CDvTermination* t = this; t; t = t->NextTerm()) {
        t->Persist::Export();
        t->ExportLinks();
        ExpFile << std::hex << "CDvOwn:" << static_cast<const void*>(t->CDvOwn) << "\n"
                << "CDvT:" << t->CDvT << "\n"
                << "CDvTAct:" << static_cast<const void*>(t->CDvTAct) << "\n"
                << "Name:" << t->Name << "\n"
                << "State:" << char(t->State) << "\n";
        ExportShape(t->width, t->height, t->x1, t->y1);
        ExpFile << "NormalColor:" << t->NormalColor << "\n"
                << "ActiveColor:" << t->ActiveColor << "\n"
                << "InUseColor:" << t->InUseColor << "\n"
                << "IOBitmap:" << static_cast<const void*>(t->IOBitmap) << "\n"
                << "IOType:" << char(t->IOType) << "\n"
                << "***end***\n";
    }
}

// ---------------------------------------------------------------------------
// Assemblies

CDvTermAsm::CDvTermAsm() = default;

CDvTermAsm::CDvTermAsm(short x, short y, short w, short h, const char* name, unsigned char,
                       CDvTermAsm* next, CDvDevice* device)
    : CDvBaseList(next)
{
    CopyText(ObDesc, "Term Asm");
    ObC = Type;
    ObSize = RecordSize;
    x1 = x;
    y1 = y;
    width = w;
    height = h;
    CopyText(Name, name);
    CDvOwn = device;
    // The unnamed kind parameter is ignored; a new assembly starts hidden (State 0) with the
    // default frame colour.
    NormalColor = 0xDC0000;
    State = 0;
}

CDvTermAsm::CDvTermAsm(short x, short y, short w, short h, const char* name, unsigned char ignored,
                       CDvTermAsm* next, CDvDevice* device, short value1, short value2)
    : CDvTermAsm(x, y, w, h, name, ignored, next, device)
{
    Extra1 = value1;
    Extra2 = value2;
}

CDvTermAsm::CDvTermAsm(CDvTermAsm* source, CDvTermAsm* next, CDvDevice* device) : CDvBaseList(next)
{
    // Persist::Copy comes first so the header values set next win over the source's.
    if (source) Persist::Copy(source);
    CopyText(ObDesc, "Term Asm");
    ObC = Type;
    ObSize = RecordSize;
    CDvOwn = device;
    if (!source) return;
    Extra1 = source->Extra1;
    Extra2 = source->Extra2;
    std::memcpy(Name, source->Name, sizeof Name);
    TerminateText(Name);
    NormalColor = source->NormalColor;
    State = source->State;
}

CDvTermAsm::CDvTermAsm(HANDLE file)
{
    NReLoad(file, RecordSize, Type, "CDvTermAsm");
    ClearLoaded(CDvNext);
    ClearLoaded(CDvPrior);
    ClearLoaded(CDvOwn);
    ClearLoaded(CDvTrm);
    TerminateText(Name);
    CopyText(ObDesc, "CDvDTermAsm");
}

CDvTermAsm::~CDvTermAsm()
{
    // Terminals are freed before the assemblies that follow, each chain in a loop.
    DeleteChain(CDvTrm);
    CDvTrm = nullptr;
    DeleteChain(CDvNext);
    CDvNext = nullptr;
}

bool CDvTermAsm::Holds(int x, int y) const { return HitNear(x, y, x1, y1, width, height); }

CDvTermination* CDvTermAsm::FindTerm(const char* name) const
{
    for (CDvTermination* t = CDvTrm; t; t = t->NextTerm())
        if (strncmp(t->Name, name ? name : "", sizeof t->Name) == 0) return t;
    return nullptr;
}

void CDvTermAsm::Draw(HWND window)
{
    // A hidden assembly (State 0) draws nothing.
    if (State == 0 || !window) return;
    win::WindowDC dc(window);
    win::GdiObject pen(CreatePen(PS_SOLID, 3, NormalColor));
    win::Select select(dc, pen);
    // Traces the outline clockwise with a 3-pixel pen back to the start corner.
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x1 + width, y1);
    LineTo(dc, x1 + width, y1 + height);
    LineTo(dc, x1, y1 + height);
    LineTo(dc, x1, y1);
}

namespace {
HBITMAP BitmapOf(HBITMAP* bitmaps, int count, unsigned char kind)
{
    // A negative count turns off the bounds check; with count 4, kind 4 gets no bitmap.
    if (!bitmaps || (count >= 0 && kind >= count)) return nullptr;
    return bitmaps[kind];
}
}  // namespace

void CDvTermAsm::DisplayTags(HWND window, HBITMAP* bitmaps, int count)
{
    for (CDvTermination* t = CDvTrm; t; t = t->NextTerm()) t->Draw(window, BitmapOf(bitmaps, count, t->IOType));
}

void CDvTermAsm::DisplayTags(HWND window, HBITMAP* bitmaps, CDvAct* action, bool reset, int count)
{
    for (CDvTermination* t = CDvTrm; t; t = t->NextTerm()) {
        // Only terminals whose term-act belongs to the given action are drawn.
        if (!t->CDvTAct || t->CDvTAct->CDvOwn != action) continue;
        // The reset goes through SetState, so its transition rules still apply.
        if (reset) t->SetState(0);
        t->Draw(window, BitmapOf(bitmaps, count, t->IOType));
    }
}

bool CDvTermAsm::CheckTrmList(HWND, int x, int y, CDvTermination*& terminal, CDvTermAct*& termAct)
{
    // A hidden assembly or one without terminals never reports a hit.
    if (State == 0 || !CDvTrm) return false;
    for (CDvTermination* t = CDvTrm; t; t = t->NextTerm()) {
        if (!t->Holds(x, y)) continue;
        terminal = t;
        // The term-act may be null when the terminal is unbound.
        termAct = t->CDvTAct;
        return true;
    }
    return false;
}

int CDvTermAsm::FindTermViaOwner(int ownerId, int ownerType, int type, const char* name)
{
    return FindNamedRecord(unsigned(ownerId), unsigned(ownerType), unsigned(type),
                           CDvTermination::NameOffset, int(sizeof(CDvTermination::Name)), name);
}

int CDvTermAsm::Copy(CDvTermAsm* loaded, CDvDevice* device)
{
    if (!loaded) return 0;
    Persist::Copy(loaded);
    CopyText(ObDesc, "Term Asm");
    ObC = Type;
    ObSize = RecordSize;
    CDvOwn = device;
    Extra1 = loaded->Extra1;
    Extra2 = loaded->Extra2;
    std::memcpy(Name, loaded->Name, sizeof Name);
    TerminateText(Name);
    NormalColor = loaded->NormalColor;
    State = loaded->State;
    InUse = loaded->InUse;
    return 1;
}

void CDvTermAsm::GetMember(CDvTermAsm*)
{
    for (CDvTermination* t = CDvTrm; t; t = t->NextTerm()) {
        // Each built terminal looks for its loaded record by name; terminals with no record keep
        // their built values.
        int i = FindTermViaOwner(int(ObId), ObC, CDvTermination::Type, t->Name);
        if (i < 0) continue;
        CDvTermination* loaded = dynamic_cast<CDvTermination*>(PersArray[i]);
        if (!loaded) continue;
        t->Copy(loaded, this);
        TakeRecord(loaded);
    }
}

void CDvTermAsm::GetMember()
{
    // The number of terminals to rebuild is the size of the built chain, not the number of
    // records.
    int count = CDvTrm ? CDvTrm->GetSetSize() : 0;
    // Term-acts bound to the terminals that go are unbound first.
    for (CDvTermination* t = CDvTrm; t; t = t->NextTerm())
        if (t->CDvTAct && t->CDvTAct->CDvTrm == t) t->CDvTAct->CDvTrm = nullptr;
    DeleteChain(CDvTrm);
    CDvTrm = nullptr;
    for (int n = 0; n < count; ++n) {
        int i = GetIdViaOwner(ObId, unsigned(ObC), CDvTermination::Type);
        // Stops at the first missing or mismatched record, leaving fewer terminals.
        if (i < 0) break;
        CDvTermination* loaded = dynamic_cast<CDvTermination*>(PersArray[i]);
        if (!loaded) break;
        // Each new terminal goes to the front, so the chain ends up in reverse of the order the
        // records are taken.
        CDvTrm = new CDvTermination(loaded, CDvTrm, this);
        TakeRecord(loaded);
    }
}

void CDvTermAsm::BuildId()
{
    NSetId();
    InUse = 0;
    // Terminal ids are built right after the assembly's own id, with every InUse flag cleared.
    for (CDvTermination* t = CDvTrm; t; t = t->NextTerm()) t->BuildId();
}

void CDvTermAsm::BuildLink()
{
    for (CDvTermination* t = CDvTrm; t; t = t->NextTerm()) {
        // Each terminal is given this assembly as owner before it links its term-act.
        t->NSetOwner(ObId, unsigned(ObC));
        t->BuildLink();
    }
}

void CDvTermAsm::NSaveToFile(HANDLE file, int mode)
{
    for (CDvTermAsm* a = this; a; a = a->NextAsm()) {
        if (!a->InUse) continue;
        a->Persist::NSaveToFile(file, mode);
        a->WriteImage(file);
        // An in-use assembly's terminal records are written right after it, and its terminals are
        // skipped entirely when the assembly is not in use.
        if (a->CDvTrm) a->CDvTrm->NSaveToFile(file, 0);
    }
}

void CDvTermAsm::Export()
{
    for (CDvTermAsm* a = this; a; a = a->NextAsm()) {
        a->Persist::Export();
        a->ExportLinks();
        ExpFile << std::hex << "CDvOwn:" << static_cast<const void*>(a->CDvOwn) << "\n"
                << "Name:" << a->Name << "\n"
                << "State:" << char(a->State) << "\n"
                << "CDvTrm:" << static_cast<const void*>(a->CDvTrm) << "\n";
        ExportShape(a->width, a->height, a->x1, a->y1);
        ExpFile << "NormalColor:" << a->NormalColor << "\n"
                << "ActiveColor:" << a->ActiveColor << "\n"
                << "InUseColor:" << a->InUseColor << "\n"
                << "NbNodes:" << char(a->NbNodes) << "\n"
                << "***end***\n";
        // The terminal chain is exported after each assembly's own fields, so its records follow
        // their assembly in the file.
        if (a->CDvTrm) a->CDvTrm->Export();
    }
}
