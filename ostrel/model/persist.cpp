/*
 * Reads and writes object records and keeps their ids and links. A record is ObSize bytes: a
 * leading word, always written as zero and skipped on reading, then the object's bytes from ObSize
 * onward. Loaders read a record into the object, then check its type and size and raise a fatal
 * box on mismatch. LoadFromFile only reads the header and then seeks back, so a record can be
 * looked at before the matching object reads it. Ids come from the NextObId counter; owner and
 * prior links are set by the calls below. The dump and export calls write out the header fields.
 */
#include "persist.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>

#include "errors.h"
#include "fileio.h"
#include "globals.h"
#include "pending.h"

namespace {
HANDLE g_openProfile = INVALID_HANDLE_VALUE;
unsigned long g_descriptionsSet = 0;

std::string Rule(int n) { return std::string(n, '=') + "\n"; }
}  // namespace

Persist::Persist(const Persist& other) { *this = other; }

// Only the header fields are copied; fields of derived classes are untouched.
Persist& Persist::operator=(const Persist& other)
{
    ObSize = other.ObSize;
    Revision = other.Revision;
    ObC = other.ObC;
    std::memcpy(ObDesc, other.ObDesc, sizeof ObDesc);
    ObId = other.ObId;
    OwnerType = other.OwnerType;
    OwnerId = other.OwnerId;
    PriorType = other.PriorType;
    PriorId = other.PriorId;
    return *this;
}

HANDLE Persist::OpenProfile(const char* path, const char*)
{
    // The handle is kept in g_openProfile; the second argument is ignored, and a failed open
    // returns INVALID_HANDLE_VALUE.
    g_openProfile = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    return g_openProfile;
}

long Persist::LoadFromFile(HANDLE file)
{
    FSeekCurrent(file, 4);
    // ObSize, Revision, padding, ObC and the first 8 characters of ObDesc.
    if (!FRead(file, &ObSize, 20)) {
        ObC = 0;
        return 1;
    }
    // Only eight characters were read, so the description is cut there.
    ObDesc[8] = '\0';
    // Seeking back the 24 bytes read leaves the file at the start of the record.
    return FSeekCurrent(file, -24);
}

void Persist::AfterRead()
{
    TerminateText(ObDesc);
}

void Persist::NReLoad(HANDLE file, int size, int type, const char* name)
{
    // The expected size is set first because it sets how much is read. The read then overwrites
    // ObSize with the stored value. A class of 76 bytes reading a record that says 80 reads 72
    // bytes, and CheckSize reports 80 against 76.
    SetSize(size);
    FSeekCurrent(file, 4);
    if (ObSize > 4) FRead(file, &ObSize, ObSize - 4);
    AfterRead();
    long offset = FTell(file);
    CheckType(offset, type, name);
    CheckSize(offset, size, name);
}

void Persist::NReLoadDyn(HANDLE file, int capacity, int type, const char* name)
{
    FSeekCurrent(file, 4);
    // The header first: every receiving object holds at least that much.
    FRead(file, &ObSize, HeaderSize - 4);
    AfterRead();
    int stored = ObSize;
    // The stored size must be between HeaderSize and capacity. With a capacity of 276, a stored
    // size of 300 is refused.
    if (stored < HeaderSize || stored > capacity) {
        // Refused before anything past the header is read.
        SizeMismatch(FTell(file), capacity, name);
        return;
    }
    if (stored > HeaderSize) FRead(file, reinterpret_cast<char*>(this) + HeaderSize, stored - HeaderSize);
    ObSize = stored;
    AfterRead();
    long offset = FTell(file);
    CheckType(offset, type, name);
    CheckSize(offset, stored, name);
}

void Persist::ReLoad(HANDLE file)
{
    // Unlike NReLoad, the length comes from the current ObSize and nothing is checked.
    FSeekCurrent(file, 4);
    if (ObSize > 4) FRead(file, &ObSize, ObSize - 4);
    AfterRead();
}

char* Persist::GetDesc() { return ObDesc; }

void Persist::SetDesc(const char* text)
{
    CopyText(ObDesc, text);
    // The counter only feeds the trace line.
    ++g_descriptionsSet;
    if (DevDumpDetail) DevTrace() << " Desc  " << ObDesc << " Const Step:" << g_descriptionsSet;
}

int Persist::NGetMemberViaId(unsigned id, unsigned type) { return FindCanvasObject(id, type); }

void Persist::SetSize(int size)
{
    ObSize = size;
    if (DevDumpDetail) DevTrace() << " Size " << std::hex << size << "\n" << Rule(71);
}

int Persist::TypeOf() { return ObC; }

void Persist::SetType(int type)
{
    ObC = type;
    if (DevDumpDetail) DevTrace() << " Type  " << std::hex << type;
}

void Persist::SetOwner(unsigned id, unsigned type)
{
    OwnerId = id;
    OwnerType = type;
}

void Persist::SetMemberId(Persist*) {}
void Persist::SaveHeirs(HANDLE, int) {}

// The base writes no record; it only traces the header.
void Persist::NSaveToFile(HANDLE, int)
{
    if (DevDumpDetail) DevTrace() << "\n Saving Type " << std::hex << ObC << " Id " << ObId << " Size " << ObSize
            << " Desc " << ObDesc << " Owner " << OwnerId << "\n Owner Type " << OwnerType
            << " Prior ID " << PriorId << " Prior Type " << PriorType << " this "
            << static_cast<const void*>(this) << "\n" << Rule(61);
}

void Persist::NSetOwner(unsigned, unsigned, unsigned) {}

void Persist::NSetOwner(unsigned id, unsigned type)
{
    OwnerId = id;
    OwnerType = type;
    if (DevDumpDetail) DevTrace() << " Persist Setting Owner Id " << std::hex << id << " Type " << type << "\n";
}

void Persist::NSetMemberId(Persist*) {}

void Persist::NSetId()
{
    // Post-increment: with NextObId at 41, the object gets 41 and the counter moves to 42. The
    // prior link is cleared and IdsBuilt counts the call.
    ObId = NextObId++;
    PriorId = 0;
    PriorType = 0;
    ++IdsBuilt;
    if (DevDumpDetail) DevTrace() << " NSetId type of  " << std::hex << ObC << " this " << static_cast<const void*>(this)
            << " Id " << ObId << "\n" << Rule(66);
}

bool Persist::NGetMemberId(unsigned& type, unsigned& id)
{
    type = unsigned(ObC);
    id = ObId;
    return true;
}

int Persist::NGetIdViaOwner(unsigned ownerId, unsigned ownerType, unsigned type)
{
    return GetIdViaOwner(ownerId, ownerType, type);
}

void Persist::BuildId(int) {}
void Persist::BuildId() {}

void Persist::BuildLink(unsigned id, unsigned type)
{
    PriorId = id;
    PriorType = type;
}

void Persist::BuildLink(int) {}
void Persist::BuildLink() {}

void Persist::Dump()
{
    // Without a dump file, nothing is written.
    if (ZNDumpFile == INVALID_HANDLE_VALUE || !ZNDumpFile) return;
    char line[160];
    int n = std::snprintf(line, sizeof line, "\r\n %p %x %d %d %s %d %x %d %x \r\n",
                          static_cast<const void*>(this), ObC, ObId, ObSize, ObDesc, OwnerId,
                          OwnerType, PriorId, PriorType);
    // snprintf returns the full length even when it truncates, so the write is capped at 159
    // bytes: a length of 200 writes 159.
    if (n > 0) FWrite(ZNDumpFile, line, std::min<unsigned long>(n, sizeof line - 1));
}

void Persist::ExportKeys(std::ostream& out)
{
    out << "Loc:" << std::hex << static_cast<const void*>(this) << "\n"
        << "ObC:" << ObC << "\n"
        << "ObDesc:" << ObDesc << "\n"
        << "ObId:" << ObId << "\n"
        << "ObSize:" << ObSize << "\n"
        << "OwnerId:" << OwnerId << "\n"
        << "OwnerType:" << OwnerType << "\n"
        << "PriorId:" << PriorId << "\n"
        << "PriorType:" << PriorType << "\n"
        << "Revision:" << Revision << "\n";
}

void Persist::Export()
{
    ExpFile << "Export default via ClassID\n";
    ExportKeys(ExpFile);
}

void Persist::Export(const char* name)
{
    ExpFile << "Export default via Class Name\n" << (name ? name : "") << "\n";
    ExportKeys(ExpFile);
}

void Persist::Import() {}

// Only the id and the owner and prior links are copied; size, type and description stay.
void Persist::Copy(const Persist* other)
{
    ObId = other->ObId;
    OwnerId = other->OwnerId;
    OwnerType = other->OwnerType;
    PriorId = other->PriorId;
    PriorType = other->PriorType;
}

int Persist::GetIdViaOwner(unsigned ownerId, unsigned ownerType, unsigned type)
{
    return NextPending(ownerId, ownerType, type);
}

void Persist::CheckType(long offset, int type, const char* name)
{
    // The message gives the file offset, the type found and the type expected.
    if (ObC == type) return;
    char text[256];
    std::snprintf(text, sizeof text, "Type mismatch in load offset %lx %x %x %s", offset, ObC, type,
                  name ? name : "");
    FatalBox(text, "Error");
}

void Persist::CheckSize(long offset, int size, const char* name)
{
    if (ObSize != size) SizeMismatch(offset, size, name);
}

void Persist::SizeMismatch(long offset, int size, const char* name)
{
    char text[256];
    std::snprintf(text, sizeof text, "Size mismatch in load %lx %d %d %x %s", offset, ObSize, size, ObC,
                  name ? name : "");
    FatalBox(text, "Error");
}

void Persist::DumpErr()
{
    LoadErrLog << "Error item ClassID\n";
    ExportKeys(LoadErrLog);
    LoadErrLog.flush();
}

int Persist::WriteImage(HANDLE file)
{
    static const uint32_t reserved = 0;
    // The leading word is written as zero and NReLoad skips it. The write then covers the same
    // ObSize - 4 bytes that NReLoad reads. With ObSize of 4 or less, only the zero word is
    // written.
    int ok = FWrite(file, &reserved, 4);
    if (ObSize > 4) ok &= FWrite(file, &ObSize, ObSize - 4);
    return ok;
}
