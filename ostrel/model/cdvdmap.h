// The data map of a field device: one byte buffer into which the device
// plug-in decodes replies, and a table of up to 250 items that say where each
// value lies in it, how long it is, its data type and the term-act (so the
// terminal and the I/O object) it belongs to. Built in code by the plug-in
// with the rest of the model; never written to a profile.
#pragma once

#include "persist.h"

class CDvFirmware;
class CDvTermAct;

struct OSTREL_API CDvDMapItem {
    int32_t MsgId = -1;            // inbound message id of the bound term-act's action, or -1
    uint16_t Index = 0;
    uint16_t Offset = 0;           // of the value in the buffer
    uint16_t Length = 0;
    uint16_t DataType = 0;
    uint16_t SourcePos = 0;        // position for the plug-in's decoder
    uint8_t Option = 0;
    RecordPad<1> pad15;
    CDvTermAct* TermAct = nullptr;
    void* UserData = nullptr;
};

static_assert(sizeof(CDvDMapItem) == 24, "data map item");

class OSTREL_API CDvDMap : public Persist {
public:
    uint16_t NextOffset = 0;
    RecordPad<2> pad58;
    CDvFirmware* Firmware = nullptr;
    uint16_t ItemCount = 0;        // at most MaxItems
    RecordPad<2> pad66;
    CDvDMapItem Items[250];
    uint8_t* Buffer = nullptr;
    uint32_t BufferLength = 0;     // bytes of Buffer

    enum { MaxItems = 250, Type = 31 };

    CDvDMap(CDvFirmware* firmware, unsigned short itemCount);
    // A pending type-31 record (the device's merge discards it).
    explicit CDvDMap(HANDLE file);
    CDvDMap(const CDvDMap&) = default;   // shares the buffer
    CDvDMap& operator=(const CDvDMap&) = default;
    ~CDvDMap() override;

    using Persist::BuildId;
    using Persist::BuildLink;
    void NSaveToFile(HANDLE file, int mode) override;
    void BuildId() override;
    void BuildLink() override;

    // Slot order after the record slots: keep it.
    virtual void GetMember();

    // Describes item `index`: it takes the next free bytes of the buffer and
    // binds to the first term-act of that name in the firmware's actions.
    // Returns false (and describes nothing) for an index outside the items
    // or a buffer that would pass 65535 bytes.
    bool InitIId(unsigned short index, unsigned short ignored, unsigned short length,
                 unsigned short sourcePos, unsigned char option, unsigned short dataType,
                 const char* termActName, void* userData);
    // Allocates the zeroed buffer over the described items.
    void BuildCDvData();
    void Copy(Persist* loaded, CDvFirmware* firmware);
    using Persist::Copy;

    // Bytes of the buffer (0 before BuildCDvData).
    unsigned BufferSize() const { return Buffer ? BufferLength : 0; }
    // The `count` bytes at `position` when they lie inside the buffer; else null.
    uint8_t* At(int position, int count) const;
};
