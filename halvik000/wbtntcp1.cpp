/*
 * A push button that sends a gateway command each time it is pressed. Each constructor, whether
 * new, loaded or copied, gives the button a bit point of its own through MakeBitIO, and the loaded
 * and copied ones also get a connector. RunCmd toggles the state, mirrors it into the bit point,
 * redraws, and passes the command kind to a gateway. Saving writes the record and then the bit
 * point and connector as member records. BuildLink marks the bit point as owned by the button,
 * which lets GetMember find the saved bit point on load and fold its ids and state into the
 * button's own.
 */
#include <winsock2.h>  // before windows.h
#include "wbtntcp1.h"

#include "cdvbdata.h"
#include "cdvterm.h"
#include "cdvtact.h"
#include "gateway_group.h"
#include "globals.h"
#include "mimic.h"
#include "wctcp000dv.h"

// The image is 464 bytes and the stored record is 408, so ReadStored and WriteStored leave out 56
// bytes of the base.
const StoredForm WBTNTCP1::Stored = {WBTNTCP1::ImageSize, WBTNTCP1::RecordSize};

WBTNTCP1::WBTNTCP1(HWND window, int x, int y, int width, int height, const char* label, WCTCP000Dv* gateway,
                   uint8_t kind, uint8_t value)
    : WBTN0001(window, x, y, width, height, label, gateway, kind, 0), CmdKind(kind), CmdValue(value),
      Gateway(gateway)
{
    SetType(int(Type));
    SetSize(RecordSize);
    // MakeBitIO(nullptr) gives a new button a bit point with no ids copied in.
    MakeBitIO(nullptr);
}

WBTNTCP1::WBTNTCP1(HWND window, int x, int y, int width, int height, const char* label)
    : WBTNTCP1(window, x, y, width, height, label, nullptr, 0, 0)
{
}

WBTNTCP1::WBTNTCP1(HANDLE file, HWND window)
{
    SetType(int(Type));
    SetSize(RecordSize);
    ReadStored(this, file, Stored, int(Type), "WBTNTCP1");
    TidyLoaded();
    HWnd = window;
    // The stored Gateway pointer means nothing after a load. RunCmd then finds its gateway only
    // through CDvTOwner.
    Gateway = nullptr;
    CDvDev = nullptr;
    TextChain = nullptr;
    IsSelected = 0;
    IsHighlighted = 0;
    BtnState = 0;
    // MakeBitIO deletes whatever BitIO holds, so the field must be null before the call.
    BitIO = nullptr;
    MakeBitIO(nullptr);
    MC = new MimicIOConn(0, 0, hLibMain, this);
    ComputeOutline();
    ComputeHitRect();
}

// A null `other` is accepted: the button then keeps the WBTN0001 defaults and gets an empty bit
// point.
WBTNTCP1::WBTNTCP1(WBTNTCP1*& other) : WBTN0001()
{
    if (other) {
        CopyLook(*other);
        CmdKind = other->CmdKind;
        X = other->X;
        Y = other->Y;
        TextRect = other->TextRect;
    }
    SetType(int(Type));
    SetSize(RecordSize);
    CopyText(ObDesc, "SQUARE BTN");
    BtnState = 0;
    // The copy takes the other button's station and message ids but gets a bit point object of its
    // own.
    MakeBitIO(other ? other->BitIO : nullptr);
    MC = new MimicIOConn(0, 0, hLibMain, this);
    ComputeOutline();
    ComputeHitRect();
}

WBTNTCP1::~WBTNTCP1()
{
    delete BitIO;
    BitIO = nullptr;
}

// A bit point of the button's own, with the station and message ids of
// `like` when given.
void WBTNTCP1::MakeBitIO(const WIOBitDevice* like)
{
    // Any earlier bit point and its ids are discarded. Only the ids of `like` are carried over,
    // and its state is not.
    delete BitIO;
    BitIO = new WIOBitDevice;
    BitIO->SetOwn(this);
    if (like) {
        BitIO->SetMAC_ID(like->MACID());
        BitIO->SetNodeID(like->NID());
        BitIO->SetMessageId(like->MID());
    }
}

void WBTNTCP1::RunCmd(HWND window, int layerA, int layerB, int, int, unsigned int message)
{
    // 513 is the Windows left-button-down message, so a release does not send a second command.
    if (message != 513) return;   // one command per press, on button down
    // The state toggles 0 to 1 and 1 to 0. Any other value becomes 1.
    BtnState = BtnState == 1 ? 0 : 1;
    if (BitIO) {
        BitIO->State = BtnState;
        BitIO->IsOn = BtnState;
    }
    Draw(window, DrawX, DrawY, layerA, layerB);
    if (TextChain) DoLink(this, window);
    // The gateway the binding names; the data is what is bound to the
    // gateway's first binding, used only when it is a unit.
    auto* gateway = dynamic_cast<WCTCP000Dv*>(CDvTOwner);
    // The gateway the binding names is preferred. The constructor's gateway is used only when the
    // owner is not a WCTCP000Dv.
    if (!gateway) gateway = Gateway;
    if (!gateway) return;
    CDvIODevice* bound = gateway->TAct[0] ? gateway->TAct[0]->CDvIOD : nullptr;
    gateway->ExecuteCmd(window, CmdKind, BtnState, bound);
}

void WBTNTCP1::NSaveToFile(HANDLE file, int mode)
{
    APPOBJ::NSaveToFile(file, mode);
    // The order is base texts, then the record, then the bit point and connector. Loading relies
    // on the bit point being a record owned by this button.
    WriteStored(this, file, Stored);
    if (BitIO) BitIO->NSaveToFile(file, mode);
    if (MC) MC->NSaveToFile(file, mode);
}

void WBTNTCP1::BuildId()
{
    WBTN0001::BuildId();
    if (MC) MC->BuildId();
    if (BitIO) BitIO->BuildId();
}

void WBTNTCP1::BuildLink()
{
    WBTN0001::BuildLink();
    // Marks the bit point as owned by this button, so that GetIdViaOwner can find its record on
    // the next load.
    if (BitIO) BitIO->NSetOwner(ObId, unsigned(ObC));
}

void WBTNTCP1::GetMember()
{
    WBTN0001::GetMember();
    // The saved bit point gives its ids and state to the button's own.
    for (int i = GetIdViaOwner(ObId, unsigned(ObC), WIOBitDevice::Type); i >= 0;
         i = GetIdViaOwner(ObId, unsigned(ObC), WIOBitDevice::Type)) {
        auto* saved = dynamic_cast<WIOBitDevice*>(PersArray[size_t(i)]);
        if (saved && BitIO) {
            // The button's bit point is rebuilt with the saved ids, and then the saved state and
            // message layout are copied into it. If BitIO is null, the record is still taken but
            // nothing is copied.
            MakeBitIO(saved);
            BitIO->State = saved->State;
            BitIO->IsOn = saved->IsOn;
            BitIO->SetMessagePos(saved->GetMessagePos());
            BitIO->SetBitPos(saved->GetBitPos());
            BitIO->SetMessageLen(saved->BitMessageLen);
        }
        TakeRecord(PersArray[size_t(i)]);
    }
}
