// Object commands: placing objects and giving them labels, texts, layers,
// colours and formats.
//
//   place TYPE X Y [W H]         place an object by type id (decimal or 0x hex) at X,Y
//                                through the plug-in menu entry of that type, as a host does;
//                                the event LEDs (0x2000032 square, 0x2000046 round), which
//                                a device's definition dialog makes, are made as it makes them
//   label TEXT                   label the object placed last
//   text TEXT [DX DY]            attach a text to the object placed last, at DX,DY from
//                                the object's corner (default 0,0)
//   layer N                      put the object placed last on layer N (-1 every layer)
//   colors ON OFF                the on and off colours (RRGGBB hex) of the LED, system lamp or
//                                system button placed last
//   format DTYPE [DECIMALS]      the data type (e.g. 15 IEEE float, 2 word) and decimal places
//                                of the value display placed last, as its set-up dialog sets them
#include "tool.h"

#include "appbase.h"
#include "appref.h"
#include "apotext.h"
#include "apptool.h"
#include "cdvact.h"
#include "cdvdevice.h"
#include "cdviodevice.h"
#include "cdvtact.h"
#include "firmware.h"
#include "wiobindisp.h"
#include "wiomsg.h"
#include "wled.h"
#include "wledev.h"
#include "sysled.h"
#include "errors.h"
#include "globals.h"
#include "iobase.h"
#include "menuarray.h"
#include "mouse.h"
#include "profile.h"
#include "registry.h"
#include "wcomct.h"

namespace profiletool {
namespace {

void PlaceCmd(const Words& w)
{
    long type = Arg(w, 1, "the type id");
    long x = Arg(w, 2, "x");
    long y = Arg(w, 3, "y");
    bool sized = w.size() > 4;
    long width = sized ? Arg(w, 4, "the width") : 0;
    long height = sized ? Arg(w, 5, "the height") : 0;
    Place(type, int(x), int(y), sized, int(width), int(height));
}

void Label(const Words& w) { LastPlaced()->AddLabel(Text(w, 1, "a label").c_str()); }

void TextCmd(const Words& w)
{
    std::string text = Text(w, 1, "a text");
    int dx = w.size() > 2 ? int(Arg(w, 2, "dx")) : 0;
    int dy = w.size() > 2 ? int(Arg(w, 3, "dy")) : 0;
    APPBase* owner = LastPlaced();
    owner->AddText(&text[0], Canvas, dx, dy);
    // A text with an offset is placed by it, not centred on the object.
    APOText* added = dynamic_cast<APOText*>(owner->TextAt(owner->TextCount() - 1));
    if (added && w.size() > 2) added->SetTextJustify(added->DrawFlags, 1);
}

void Layer(const Words& w) { LastPlaced()->SetAPClass(int(Arg(w, 1, "the layer"))); }

void Colors(const Words& w)
{
    uint32_t on = Colour(w, 1, "the on colour");
    uint32_t off = Colour(w, 2, "the off colour");
    APPBase* o = LastPlaced();
    if (WLED1* square = dynamic_cast<WLED1*>(o)) {
        square->OnColor = on;
        square->OffColor = off;
    } else if (WLED2* round = dynamic_cast<WLED2*>(o)) {
        round->OnColor = on;
        round->OffColor = off;
    } else if (WSYSLED1* lamp = dynamic_cast<WSYSLED1*>(o)) {
        lamp->OnColor = on;
        lamp->OffColor = off;
    } else {
        throw Failure{"the object placed last is not an LED"};
    }
}

void Format(const Words& w)
{
    WIOBinDisp* display = dynamic_cast<WIOBinDisp*>(LastPlaced());
    if (!display) throw Failure{"the object placed last is not a value display"};
    AnalogSetup values = {};
    values.DType = int32_t(Arg(w, 1, "the data type"));
    values.DecimalPlaces = w.size() > 2 ? int32_t(Arg(w, 2, "the decimal places")) : 0;
    if (values.DType < 0 || values.DType > DTIntFixedPoint) throw Failure{"unknown data type"};
    if (values.DecimalPlaces < 0 || values.DecimalPlaces > 6) throw Failure{"decimal places: 0 to 6"};
    values.InputLow = display->InputLow;
    values.InputHigh = display->InputHigh;
    values.RawLow = display->RawLow;
    values.RawHigh = display->RawHigh;
    display->ApplySetup(values);
}

}  // namespace
}  // namespace profiletool

using namespace profiletool;
PROFILETOOL_COMMANDS({"place", PlaceCmd}, {"label", Label}, {"text", TextCmd}, {"layer", Layer},
                     {"colors", Colors}, {"format", Format})
