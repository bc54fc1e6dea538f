/*
 * A rectangular two-colour lamp with a caption, kept as an I/O object of its own. The placing
 * constructor builds it from a position, two colours and a caption and gives it its own mimic
 * connection, while the loading constructor reads its stored form from a profile file. Draw paints
 * it, NSaveToFile and Export write it out, and BuildId and BuildLink pass on to the mimic
 * connection whenever one exists.
 */
#include "nminibriter.h"

#include <ostream>

#include "apotext.h"
#include "globals.h"
#include "mimic.h"
#include "win/scoped.h"

// The in-memory object size and the 256-byte profile record size, which ReadStored and WriteStored
// both use, so loading and saving agree on the layout.
const StoredForm NMiniBriteR::Stored = {int(sizeof(NMiniBriteR)), NMiniBriteR::RecordSize};

NMiniBriteR::NMiniBriteR(HWND window, int x, int y, int width, int height, uint32_t colour0, uint32_t colour1,
                         const char* caption)
    : CDvIODevice(window, x, y, width, height, "MBriteR"), LampX(x), LampY(y), SizeX(width), SizeY(height),
      Color{colour0, colour1}
{
    // Type and record size are set before anything is read or saved, because the saved header
    // carries them.
    SetType(int(Type));
    SetSize(RecordSize);
    CopyText(Text, caption);
    // Only the placing constructor creates a mimic connection, and BuildId and BuildLink check MC
    // for null because of that.
    MC = new MimicIOConn(0, 0, hLibMain, this);
}

NMiniBriteR::NMiniBriteR(HANDLE file, HWND window)
{
    SetType(int(Type));
    SetSize(RecordSize);
    // The stored form is read, then TidyLoaded runs, and only after that are the window and the
    // outline and hit rectangles rebuilt from the loaded position and size.
    ReadStored(this, file, Stored, int(Type), "MBriteR");
    TidyLoaded();
    TerminateText(Text);
    HWnd = window;
    ComputeOutline();
    ComputeHitRect();
}

void NMiniBriteR::Draw(HDC dc, int dx, int dy, int state)
{
    if (!dc) return;
    // Any nonzero state selects Color[1], and zero selects Color[0].
    win::Brush fill(CreateSolidBrush(Color[state ? 1 : 0]));
    win::Select brush(dc, fill);
    Rectangle(dc, LampX + dx, LampY + dy, LampX + SizeX + dx, LampY + SizeY + dy);
    TextOutA(dc, LampX + dx, LampY + dy, Text, lstrlenA(Text));
}

void NMiniBriteR::NSaveToFile(HANDLE file, int mode)
{
    // The base record goes first, then the lamp's stored form, then its heirs.
    APPBase::NSaveToFile(file, mode);
    WriteStored(this, file, Stored);
    SaveHeirs(file, mode);
}

void NMiniBriteR::BuildId()
{
    NSetId();
    if (MC) MC->BuildId();
}

void NMiniBriteR::BuildLink()
{
    if (MC) {
        MC->NSetOwner(ObId, unsigned(ObC));
        MC->BuildLink();
    }
}

void NMiniBriteR::Export()
{
    std::ostream& out = ExpFile;
    // The switch to hex applies to the coordinates, sizes and colours alike.
    out << std::hex << "x:" << LampX << "\ny:" << LampY << "\nsizex:" << SizeX << "\nsizey:" << SizeY
        << "\nColor[0]:" << Color[0] << "\nColor[1]:" << Color[1] << "\nText:" << Text << "\n";
    CDvIODevice::Export();
    // The stream is set back to decimal after the base export, so whatever is written next is not
    // in hex.
    out << std::dec;
}
