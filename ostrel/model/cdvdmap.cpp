/*
 * Lays out a device's data map. InitIId gives each described item the next free bytes of one
 * buffer and binds it to a term-act by name; BuildCDvData then allocates the buffer over the
 * items' lengths, and At hands out bounds-checked slices of it. A map read from a file keeps only
 * its record, with all pointers cleared.
 */
#include "cdvdmap.h"

#include <cstring>

#include "cdvtact.h"
#include "fileio.h"
#include "firmware.h"
#include "globals.h"

CDvDMap::CDvDMap(CDvFirmware* firmware, unsigned short itemCount)
{
    if (itemCount > MaxItems) {
        DevDump << " CDvDMap: " << std::dec << itemCount << " items asked, " << int(MaxItems) << " kept\n";
        itemCount = MaxItems;
    }
    ItemCount = itemCount;
    NextOffset = 0;
    ObC = Type;
    CopyText(ObDesc, "CDvDMap");
    Firmware = firmware;
    for (int i = 0; i < ItemCount; ++i) {
        Items[i].MsgId = -1;
        Items[i].Index = 0;
        Items[i].Offset = 0;
        Items[i].Length = 0;
        Items[i].DataType = 0;
        Items[i].TermAct = nullptr;
    }
}

CDvDMap::CDvDMap(HANDLE file)
{
    // A record of the stored size, never more than this object holds: a
    // larger one is passed over whole and only its header is kept.
    long start = FTell(file);
    int32_t stored = 0;
    FSeekCurrent(file, 4);
    bool peeked = FRead(file, &stored, 4) != 0;
    FSeekCurrent(file, start - FTell(file));
    // The record's size field sits 4 bytes in; it is read and the file rewound to the record
    // start. Reading from offset 4 up to HeaderSize and then skipping stored - HeaderSize leaves
    // the file at start + stored, the record's end.
    if (peeked && stored > int32_t(sizeof(CDvDMap))) {
        FSeekCurrent(file, 4);
        FRead(file, &ObSize, HeaderSize - 4);
        TerminateText(ObDesc);
        FSeekCurrent(file, stored - HeaderSize);
        DevDump << " CDvDMap record of " << std::dec << stored << " bytes passed over\n";
        CheckType(FTell(file), Type, "CDvDMap");
    } else {
        NReLoadDyn(file, int(sizeof(CDvDMap)), Type, "CDvDMap");
    }
    NextOffset = 0;
    Firmware = nullptr;
    if (ItemCount > MaxItems) ItemCount = MaxItems;
    for (CDvDMapItem& item : Items) {
        item.TermAct = nullptr;
        item.UserData = nullptr;
    }
    Buffer = nullptr;
    BufferLength = 0;
}

CDvDMap::~CDvDMap()
{
    delete[] Buffer;
    Buffer = nullptr;
}

void CDvDMap::NSaveToFile(HANDLE, int) {}
void CDvDMap::BuildId() {}
void CDvDMap::BuildLink() {}
void CDvDMap::GetMember() {}
void CDvDMap::Copy(Persist*, CDvFirmware*) {}

bool CDvDMap::InitIId(unsigned short index, unsigned short, unsigned short length,
                      unsigned short sourcePos, unsigned char option, unsigned short dataType,
                      const char* termActName, void* userData)
{
    // Example: with NextOffset 65000, an item of length 600 would end at 65600, so it is refused
    // and NextOffset does not move.
    if (index >= ItemCount || unsigned(NextOffset) + length > 0xFFFFu) {
        DevDump << " CDvDMap: item " << std::dec << index << " of length " << length << " refused\n";
        return false;
    }
    CDvDMapItem& item = Items[index];
    item.Offset = NextOffset;
    item.Length = length;
    item.DataType = dataType;
    item.Index = index;
    item.Option = option;
    item.SourcePos = sourcePos;
    item.UserData = userData;
    // Offsets follow call order, not index order: lengths 2 then 4 get offsets 0 and 2, and
    // NextOffset becomes 6. The bytes are taken even when no term-act matches.
    NextOffset = uint16_t(NextOffset + length);
    item.TermAct = nullptr;
    item.MsgId = -1;
    const char* name = termActName ? termActName : "";
    for (CDvAct* act = Firmware ? Firmware->ActList : nullptr; act; act = act->NextAct()) {
        for (CDvTermAct* t = act->CDvTAct; t; t = t->NextTermAct()) {
            if (strncmp(t->Name, name, sizeof t->Name) != 0) continue;
            item.TermAct = t;
            item.MsgId = int32_t(act->IBMsgId);
            // The term-act gets the item's place, type and length, which
            // CDvIODevice::CheckDataMapPlace later compares with the I/O object's own.
            t->CDvDMapPos = int16_t(item.Offset);
            t->CDvDMapType = int16_t(item.DataType);
            t->DataLength = int16_t(item.Length);
            t->SetId(index);
            return true;
        }
    }
    return true;
}

void CDvDMap::BuildCDvData()
{
    uint16_t total = 0;
    for (int i = 0; i < ItemCount; ++i) total = uint16_t(total + Items[i].Length);
    delete[] Buffer;
    // At least one byte is allocated, but BufferLength stays 0 when no item has a length, so
    // BufferSize reports an empty map.
    Buffer = new uint8_t[total ? total : 1]();
    BufferLength = total;
}

uint8_t* CDvDMap::At(int position, int count) const
{
    // Checked in unsigned: position 4 and count 2 against 6 bytes end at 6 and pass; position 5
    // would end at 7 and fail.
    if (!Buffer || position < 0 || count < 0 || unsigned(position) + unsigned(count) > BufferLength)
        return nullptr;
    return Buffer + position;
}
