// The order of the virtual operations is a contract with the plug-ins, which
// are built separately and override them in this order: every operation is
// checked at its place in the table (the destructor takes two entries).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "apotext.h"
#include "apptool.h"
#include "iobase.h"
#include "wcomct.h"

namespace {

// Reads the Itanium representation of a pointer to member function: a code word followed by a
// this-adjustment. For a virtual function the word is 1 plus the byte offset of the vtable entry,
// so (ptr-1)/sizeof(void*) gives the slot. An even word is a plain function address and yields -1.
// On 64 bits, ptr 73 gives (73-1)/8=9.
template <class F>
int Slot(F member)
{
    struct {
        uintptr_t ptr;
        ptrdiff_t adjust;
    } rep;
    // The build stops on an ABI whose member pointers have a different size.
    static_assert(sizeof member == sizeof rep, "Itanium member-function pointer");
    std::memcpy(&rep, &member, sizeof rep);
    if (!(rep.ptr & 1)) return -1;   // not virtual
    return int((rep.ptr - 1) / sizeof(void*));
}

// The documented slot number: the destructor is one entry there, two here.
int Table(int slot) { return slot <= 30 ? slot : slot + 1; }

}  // namespace

// Slots up to 30 are compared as they are, for example TypeOf at 9. From 31 on, Table adds one for
// the destructor's second entry, so documented slot 31 is expected at index 32.
TEST(CanvasSlots, CanvasBaseOrder)
{
    using B = APPBase;
    EXPECT_EQ(Slot(&B::TypeOf), 9);
    EXPECT_EQ(Slot(&B::NSaveToFile), 14);
    // The cast picks the parameterless overload, without which &B::BuildId would be ambiguous.
    // Overload pairs take adjacent slots, for DoLink the HWND one before the HDC one.
    EXPECT_EQ(Slot(static_cast<void (B::*)()>(&B::BuildId)), 22);
    EXPECT_EQ(Slot(static_cast<void (B::*)()>(&B::BuildLink)), 25);
    EXPECT_EQ(Slot(static_cast<void (B::*)(APPBase*, HWND)>(&B::DoLink)), Table(31));
    EXPECT_EQ(Slot(static_cast<void (B::*)(APPBase*, HDC)>(&B::DoLink)), Table(32));
    EXPECT_EQ(Slot(&B::DoMenu), Table(33));
    EXPECT_EQ(Slot(&B::DoLMenu), Table(34));
    EXPECT_EQ(Slot(&B::Attach), Table(35));
    EXPECT_EQ(Slot(&B::GetLabel), Table(36));
    EXPECT_EQ(Slot(&B::RunCmd), Table(37));
    EXPECT_EQ(Slot(&B::RunCallout), Table(38));
    EXPECT_EQ(Slot(&B::CheckCallout), Table(39));
    EXPECT_EQ(Slot(&B::DeleteReference), Table(40));
    EXPECT_EQ(Slot(&B::Draw), Table(41));
    EXPECT_EQ(Slot(&B::ReDraw), Table(42));
    EXPECT_EQ(Slot(&B::ResizeTo), Table(43));
    EXPECT_EQ(Slot(&B::MoveToPos), Table(44));
    EXPECT_EQ(Slot(&B::HighLite), Table(45));
    EXPECT_EQ(Slot(&B::ShowLock), Table(46));
    EXPECT_EQ(Slot(&B::UnHighLite), Table(47));
    EXPECT_EQ(Slot(&B::GetRPRect), Table(48));
    EXPECT_EQ(Slot(&B::SetColor), Table(49));
    EXPECT_EQ(Slot(&B::DeSelect), Table(50));
    EXPECT_EQ(Slot(&B::Select), Table(51));
    EXPECT_EQ(Slot(&B::GetAPClass), Table(52));
    EXPECT_EQ(Slot(&B::SetAPClass), Table(53));
    EXPECT_EQ(Slot(&B::SetFontType), Table(54));
    EXPECT_EQ(Slot(&B::SetTextJustify), Table(55));
    EXPECT_EQ(Slot(&B::AddText), Table(56));
    EXPECT_EQ(Slot(&B::Selected), Table(57));
    EXPECT_EQ(Slot(static_cast<void (B::*)(APPBase*)>(&B::SetMemberId)), Table(58));
    EXPECT_EQ(Slot(&B::GetMember), Table(59));
    EXPECT_EQ(Slot(&B::SetHighLiteRect), Table(60));
    EXPECT_EQ(Slot(&B::ExecControlPad), Table(61));
    EXPECT_EQ(Slot(&B::GetProperties), Table(62));
    EXPECT_EQ(Slot(&B::ShowConnections), Table(63));
    EXPECT_EQ(Slot(&B::UpdateText), Table(64));
    EXPECT_EQ(Slot(&B::GetCDvDeviceType), Table(65));
}

// APPOBJ keeps GetProperties at 62 and adds its I/O operations from 66. WComCT and APPTool also
// put their first own operation at 66, so one slot holds different functions in different
// branches.
TEST(CanvasSlots, IoCommunicationAndToolOrder)
{
    using O = APPOBJ;
    EXPECT_EQ(Slot(&O::GetProperties), Table(62));
    EXPECT_EQ(Slot(&O::DefineIOMessage), Table(66));
    EXPECT_EQ(Slot(&O::DefineIOSetup), Table(67));
    EXPECT_EQ(Slot(&O::AttachIOResource), Table(68));
    EXPECT_EQ(Slot(&O::TriggerIOMessage), Table(69));
    EXPECT_EQ(Slot(&O::HandleIOResponse), Table(70));
    EXPECT_EQ(Slot(&O::Toggle), Table(71));
    EXPECT_EQ(Slot(static_cast<void (O::*)(APPTool*, short, short, unsigned long)>(&O::GetData)), Table(72));
    EXPECT_EQ(Slot(static_cast<void (O::*)(APPTool*, short, unsigned long)>(&O::GetData)), Table(73));

    EXPECT_EQ(Slot(&WComCT::Setup), Table(66));

    using T = APPTool;
    EXPECT_EQ(Slot(&T::GetAPClass), Table(52));
    EXPECT_EQ(Slot(&T::SetAPClass), Table(53));
    EXPECT_EQ(Slot(&T::Selected), Table(57));
    EXPECT_EQ(Slot(&T::DefineProperties), Table(66));
    EXPECT_EQ(Slot(static_cast<void (T::*)(unsigned char, float, float)>(&T::PutData)), Table(67));
    EXPECT_EQ(Slot(static_cast<void (T::*)(float, float)>(&T::PutData)), Table(68));
    EXPECT_EQ(Slot(&T::PutEvent), Table(69));
    EXPECT_EQ(Slot(&T::ActiveSel), Table(70));
    // The two tool subclasses each use slots 71 to 73 for operations of their own.
    EXPECT_EQ(Slot(&APToolMultiCap::ConnectSet), Table(71));
    EXPECT_EQ(Slot(&APToolMultiCap::NotifyAllSets), Table(72));
    EXPECT_EQ(Slot(&APToolMultiCap::GetSetNumber), Table(73));
    EXPECT_EQ(Slot(&APToolEvDev::SelectEventInfo), Table(71));
    EXPECT_EQ(Slot(&APToolEvDev::GetEventInfo), Table(72));
    EXPECT_EQ(Slot(&APToolEvDev::BuildEventList), Table(73));
}

// APOLink has a table of its own. Its Do pair is ordered HDC before HWND, the reverse of APPBase's
// DoLink.
TEST(CanvasSlots, TextOrder)
{
    using L = APOLink;
    // BuildLink with arguments is at 23 and without at 25, so overloads need not be adjacent.
    EXPECT_EQ(Slot(static_cast<void (L::*)(unsigned, unsigned)>(&L::NSetOwner)), 16);
    EXPECT_EQ(Slot(static_cast<void (L::*)()>(&L::BuildId)), 22);
    EXPECT_EQ(Slot(static_cast<void (L::*)(unsigned, unsigned)>(&L::BuildLink)), 23);
    EXPECT_EQ(Slot(static_cast<void (L::*)()>(&L::BuildLink)), 25);
    EXPECT_EQ(Slot(static_cast<void (L::*)(APPBase*, HDC)>(&L::Do)), Table(31));
    EXPECT_EQ(Slot(static_cast<void (L::*)(APPBase*, HWND)>(&L::Do)), Table(32));
    EXPECT_EQ(Slot(&L::Attach), Table(33));
    EXPECT_EQ(Slot(&L::Detach), Table(34));
    EXPECT_EQ(Slot(&L::SetFontProperties), Table(35));
    EXPECT_EQ(Slot(&L::SetTextJustify), Table(36));
    EXPECT_EQ(Slot(&L::FreeList), Table(37));
    EXPECT_EQ(Slot(&L::Selected), Table(38));
    EXPECT_EQ(Slot(&APOText::UpdateText), Table(39));
    EXPECT_EQ(Slot(&APOText::DeSelect), Table(40));
    EXPECT_EQ(Slot(&APOText::Select), Table(41));
    EXPECT_EQ(Slot(&APOText::GetSize), Table(42));
    EXPECT_EQ(Slot(&APOCText::SetATextColor), Table(43));
    EXPECT_EQ(Slot(&APOCText::SetATextBkColor), Table(44));
}
