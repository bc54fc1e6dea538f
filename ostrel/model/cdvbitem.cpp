// Where a formatter's value comes from: its owner's item in the data map of
// the owner's device, and the scale of the value display that owns it.
#include "cdvbdata.h"

#include "cdvdevice.h"
#include "cdvdmap.h"
#include "cdviodevice.h"
#include "wiobindisp.h"

ValueView CDvBData::Item() const
{
    ValueView view;
    view.keepOrder = Owner && Owner->ByteOrder != 0;
    if (!Owner || !Owner->CDvTOwner || !Owner->CDvTOwner->DataMap) return view;
    const CDvDMap* map = Owner->CDvTOwner->DataMap;
    int position = Owner->CDvDMapPos;
    unsigned size = map->BufferSize();
    if (position < 0 || unsigned(position) >= size) return view;
    view.bytes = map->Buffer + position;
    view.available = size - unsigned(position);
    view.length = Owner->DataLength;
    return view;
}

bool CDvBData::OwnerScale(DisplayScale& scale) const
{
    const WIOBinDisp* display = dynamic_cast<const WIOBinDisp*>(Owner);
    if (!display) return false;
    scale.code = display->DType;
    scale.low = display->InputLow;
    scale.high = display->InputHigh;
    scale.rawLow = display->RawLow;
    scale.rawHigh = display->RawHigh;
    return true;
}

bool CDvBData::OwnerFont(LOGFONTA& settings) const
{
    const WIOBinDisp* display = dynamic_cast<const WIOBinDisp*>(Owner);
    if (display) settings = display->FontSettings();
    return display != nullptr;
}
