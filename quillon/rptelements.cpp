/*
 * Report elements and the process-wide page-to-device scale. SetReportScale sets the output size,
 * and ScaleX/ScaleY map page units to device units while PageX/PageY map back, each truncating.
 * Each element adds itself to DSElementList when built. On destruction it removes itself from that
 * list and from its owner's Chain, and a field also lowers the owner's ElementCount. DrawOnDC
 * re-measures text in the target DC's font so Rect matches that output, while Draw paints on a
 * window DC at the last Rect. Write turns an element into a description for the XML writer
 * helpers.
 */
#include "rptelements.h"

#include <algorithm>
#include <cstring>

#include "datasheetrpt.h"
#include "dsxml.h"
#include "record.h"
#include "win/scoped.h"

// Until SetReportScale runs, output equals page, so scaling is the identity.
int RptOutWidth = ReportPageWidth, RptOutHeight = ReportPageHeight;
int RptPageWidth = ReportPageWidth, RptPageHeight = ReportPageHeight;
std::vector<DSElement*> DSElementList;

// The page size is always reset to 660 x 880; only the output size varies.
void SetReportScale(int outWidth, int outHeight)
{
    RptOutWidth = outWidth;
    RptOutHeight = outHeight;
    RptPageWidth = ReportPageWidth;
    RptPageHeight = ReportPageHeight;
}

namespace {

// A zero divisor returns the value unscaled. At 480 wide, ScaleX(330) = 330 * 480 / 660 = 240 and
// PageX(240) = 330, but ScaleX(1) = 0 through truncation.
int MulDivTruncate(int value, int mul, int div) { return div ? int(int64_t(value) * mul / div) : value; }

SIZE TextExtent(HDC dc, const std::string& text)
{
    SIZE size = {};
    GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &size);
    return size;
}

// What a field or caption writes besides its text: place and font fields.
template <class TextElement>
DSElementDesc TextDescription(const TextElement& e)
{
    DSElementDesc d;
    d.X = e.X;
    d.Y = e.Y;
    d.TextJust = int16_t(e.TextJust);
    d.TextColor = int32_t(e.TextColor);
    d.FontHeight = e.FontHeight;
    d.FontWeight = e.FontWeight;
    d.FontItalic = e.FontItalic;
    return d;
}

}  // namespace

int ScaleX(int page) { return MulDivTruncate(page, RptOutWidth, RptPageWidth); }
int ScaleY(int page) { return MulDivTruncate(page, RptOutHeight, RptPageHeight); }
int PageX(int device) { return MulDivTruncate(device, RptPageWidth, RptOutWidth); }
int PageY(int device) { return MulDivTruncate(device, RptPageHeight, RptOutHeight); }

// ---- DSElement ------------------------------------------------------------------------

DSElement::DSElement(HWND, int x, int y, int width, int height, DataSheetRPT* owner)
    : Owner(owner), X(int16_t(x)), Y(int16_t(y)), Width(int16_t(width)), Height(int16_t(height))
{
    DSElementList.push_back(this);
}

DSElement::~DSElement()
{
    if (Owner) {
        // Only fields are counted in the owner's ElementCount.
        if (ElementKind == FieldKind) --Owner->ElementCount;
        // Walking link addresses treats the head and inner links alike. A self-linked end is
        // replaced by null, so its predecessor becomes the end.
        for (DSElement** link = &Owner->Chain; *link; link = &(*link)->Next) {
            if (*link != this) continue;
            *link = Next == this ? nullptr : Next;
            break;
        }
    }
    // An element already gone from the list (after LoadReport empties it) is tolerated.
    auto it = std::find(DSElementList.begin(), DSElementList.end(), this);
    if (it != DSElementList.end()) DSElementList.erase(it);
}

// The position arguments are ignored; the element redraws at its Rect with the offset.
void DSElement::ReDraw(HWND window, int, int, int dx, int dy, bool) { Draw(window, dx, dy, -1, -1); }

void DSElement::AttachTo(DataSheetRPT* owner)
{
    Owner = owner;
    // Next is cleared because the element becomes the end of the chain.
    Next = nullptr;
    if (!owner) return;
    DSElement** link = &owner->Chain;
    while (*link && (*link)->Next != *link) link = &(*link)->Next;
    if (*link) link = &(*link)->Next;   // a self-linked end: the new element follows it
    *link = this;
}

void DSElement::MoveTo(HWND window, int x, int y, int dx, int dy)
{
    // Elements not in use cannot be dragged.
    if (!InUse) return;
    win::WindowDC dc(window);
    // DrawFocusRect inverts pixels, so drawing the old rectangle again erases it before the new
    // one is drawn.
    RECT old = {Rect.left + dx, Rect.top + dy, Rect.right + dx, Rect.bottom + dy};
    if (dc.get()) DrawFocusRect(dc, &old);
    Rect = RECT{x, y, x + Width, y + Height};
    RECT now = {Rect.left + dx, Rect.top + dy, Rect.right + dx, Rect.bottom + dy};
    if (dc.get()) DrawFocusRect(dc, &now);
    // The position goes back to page units so it survives a change of scale; truncation can shift
    // it by a device unit.
    X = int16_t(PageX(Rect.left));
    Y = int16_t(PageY(Rect.top));
}

bool DSElement::HitTest(int x, int y) const
{
    if (!InUse) return false;
    int left = ScaleX(X), top = ScaleY(Y);
    // Strict comparisons make the border pixels misses; Width and Height are device units from the
    // last measuring.
    return x > left && x < left + Width && y > top && y < top + Height;
}

void DSElement::Measure(HDC dc, const std::string& text)
{
    SIZE size = TextExtent(dc, text);
    Width = int16_t(size.cx);
    Height = int16_t(size.cy);
    // Rect is recomputed from the page position at the current scale each time.
    Rect.left = ScaleX(X);
    Rect.top = ScaleY(Y);
    Rect.right = Rect.left + Width;
    Rect.bottom = Rect.top + Height;
}

void DSElement::DrawFrame(HDC dc, int dx, int dy) const
{
    {
        // The inner scope deselects and deletes the grey pen before the silver one is selected.
        win::Pen grey(CreatePen(PS_SOLID, 2, RGB(0x80, 0x80, 0x80)));
        win::Select pen(dc, grey);
        Rectangle(dc, Rect.left + dx, Rect.top + dy, Rect.right + dx, Rect.bottom + dy);
    }
    win::Pen silver(CreatePen(PS_SOLID, 2, RGB(0xC0, 0xC0, 0xC0)));
    win::Select pen(dc, silver);
    // A silver line along the right and bottom edges, one pixel inside, drawn over the grey frame.
    MoveToEx(dc, Rect.right + dx - 1, Rect.top + dy, nullptr);
    LineTo(dc, Rect.right + dx - 1, Rect.bottom + dy - 1);
    LineTo(dc, Rect.left + dx + 1, Rect.bottom + dy - 1);
}

void DSElement::DrawCentred(HDC dc, const std::string& text, RECT box)
{
    // The background mode is restored after drawing.
    int mode = SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text.c_str(), int(text.size()), &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    SetBkMode(dc, mode);
}

// ---- DSTextCell -----------------------------------------------------------------------

void DSTextCell::Draw(HDC dc, const RECT& rect, int dx, int dy)
{
    SIZE size = TextExtent(dc, Text);
    // The box is exactly the text's size from rect's top-left, so the text starts at rect.left and
    // the centring flags have no room to move it.
    RECT box = {rect.left + dx, rect.top + dy, rect.left + dx + size.cx, rect.top + dy + size.cy};
    int mode = SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, Text.c_str(), int(Text.size()), &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    SetBkMode(dc, mode);
}

// ---- DSFieldElement -------------------------------------------------------------------

DSFieldElement::DSFieldElement(HWND window, int x, int y, int width, int height, DataSheetRPT* owner,
                               const char* name, const char* text)
    : DSElement(window, x, y, width, height, owner), Cell(new DSTextCell)
{
    ElementKind = FieldKind;
    CopyText(FieldName, name ? name : "");   // longer names (hand-edited files) are cut
    // A null or empty text falls back to showing the field name.
    Cell->Text = text && *text ? text : FieldName;
    win::WindowDC dc(window);
    if (dc.get()) Measure(dc, Cell->Text);
    // Rect starts at the unscaled page position with the measured size, or the given size if no DC
    // was available; the next DrawOnDC re-measures it.
    Rect = RECT{X, Y, X + Width, Y + Height};
}

DSFieldElement::~DSFieldElement()
{
    delete Caption;
    delete Cell;
}

void DSFieldElement::SetText(const char* text) { Cell->Text = text ? text : ""; }

void DSFieldElement::SetInUse(bool inUse)
{
    DSElement::SetInUse(inUse);
    // The caption always follows its field's InUse.
    if (Caption) Caption->SetInUse(inUse);
}

void DSFieldElement::DrawOnDC(HDC dc, int dx, int dy, int c, int d)
{
    if (!InUse) return;
    // Re-measured so the frame and Rect fit this DC's font and the current scale.
    Measure(dc, Cell->Text);
    if (Selected) DrawFrame(dc, dx, dy);
    Cell->Draw(dc, Rect, dx, dy);
    if (Caption) Caption->DrawOnDC(dc, dx, dy, c, d);
}

void DSFieldElement::Draw(HWND window, int dx, int dy, int c, int d)
{
    if (InUse) {
        win::WindowDC dc(window);
        if (!dc.get()) return;
        if (Selected) DrawFrame(dc, dx, dy);
        Cell->Draw(dc, Rect, dx, dy);
    }
    // The caption is asked to draw even when the field is not in use; its own InUse check decides.
    if (Caption) Caption->Draw(window, dx, dy, c, d);
}

void DSFieldElement::Write(DSXmlWriter& out) const
{
    if (!FieldName[0]) return;
    DSElementDesc d = TextDescription(*this);
    CopyText(d.FieldName, FieldName);
    d.InUse = InUse ? 1 : 0;
    d.Value = Cell->Text;
    WriteFieldKeys(out, d);
    if (Caption) Caption->Write(out);
    // End comes after the caption's block, so the caption is nested inside the field's block.
    out.End("Data-Sheet-Field");
}

// ---- DSCaptionElement -----------------------------------------------------------------

DSCaptionElement::DSCaptionElement(HWND window, int x, int y, int width, int height, DataSheetRPT* owner,
                                   const char* text)
    : DSElement(window, x, y, width, height, owner)
{
    ElementKind = CaptionKind;
    // CopyText fills the 50-character array.
    CopyText(CaptionText, text ? text : "");
    win::WindowDC dc(window);
    if (dc.get()) Measure(dc, CaptionText);
    Rect = RECT{X, Y, X + Width, Y + Height};
}

void DSCaptionElement::DrawOnDC(HDC dc, int dx, int dy, int, int)
{
    if (!InUse) return;
    Measure(dc, CaptionText);
    if (Selected) DrawFrame(dc, dx, dy);
    DrawCentred(dc, CaptionText, RECT{Rect.left + dx, Rect.top + dy, Rect.right + dx, Rect.bottom + dy});
}

void DSCaptionElement::Draw(HWND window, int dx, int dy, int, int)
{
    if (!InUse) return;
    win::WindowDC dc(window);
    if (!dc.get()) return;
    if (Selected) DrawFrame(dc, dx, dy);
    DrawCentred(dc, CaptionText, RECT{Rect.left + dx, Rect.top + dy, Rect.right + dx, Rect.bottom + dy});
}

void DSCaptionElement::Write(DSXmlWriter& out) const
{
    DSElementDesc d = TextDescription(*this);
    d.Value = CaptionText;
    WriteCaptionBlock(out, d);
}

// ---- DSImageElement -------------------------------------------------------------------

DSImageElement::DSImageElement(HWND window, int x, int y, int width, int height, DataSheetRPT* owner,
                               const char* path)
    : DSElement(window, x, y, width, height, owner)
{
    ElementKind = ImageKind;
    CopyText(BitmapPath, path ? path : "");
    // An image is never measured; Rect takes the page position and the given size.
    Rect = RECT{X, Y, X + Width, Y + Height};
}

void DSImageElement::Write(DSXmlWriter& out) const
{
    // Only the position and path are written; images have no font fields.
    DSElementDesc d;
    d.X = X;
    d.Y = Y;
    d.Value = BitmapPath;
    WriteImageBlock(out, d);
}

void DrawChartPicture(HDC dc, const ReportBitmap& picture, RECT target)
{
    int width = target.right - target.left, height = target.bottom - target.top;
    // An empty target or a picture with no pixels draws nothing.
    if (width <= 0 || height <= 0 || picture.Pixels.empty()) return;
    auto* info = reinterpret_cast<const BITMAPINFO*>(picture.Info.data());
    // CBM_INIT fills the bitmap from Pixels, using Info as laid out by ParseReportBitmap.
    win::Bitmap bitmap(CreateDIBitmap(dc, &info->bmiHeader, CBM_INIT, picture.Pixels.data(), info, DIB_RGB_COLORS));
    if (!bitmap.get()) return;
    win::MemoryDC memory(dc);
    if (!memory.get()) return;
    win::Select keep(memory, bitmap);
    // Always the top-left 620 x 340 pixels; what lies beyond a smaller
    // picture stays white.
    int rows = picture.Height < 0 ? -picture.Height : picture.Height;
    int srcWidth = std::min<int>(picture.Width, DSImageElement::SourceWidth);
    int srcHeight = std::min<int>(rows, DSImageElement::SourceHeight);
    // The whole target is whitened first, so whatever the picture does not cover stays white.
    PatBlt(dc, target.left, target.top, width, height, WHITENESS);
    // Sizes are scaled against 620 x 340. A 310 x 170 picture on a 450 x 247 target gives 310 *
    // 450 / 620 = 225 by 170 * 247 / 340 = 123, the top-left quarter.
    int outWidth = int(int64_t(srcWidth) * width / DSImageElement::SourceWidth);
    int outHeight = int(int64_t(srcHeight) * height / DSImageElement::SourceHeight);
    // COLORONCOLOR drops pixels rather than blending them when shrinking; the old mode is put back
    // afterwards.
    int mode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, target.left, target.top, outWidth, outHeight, memory, 0, 0, srcWidth, srcHeight, SRCCOPY);
    SetStretchBltMode(dc, mode);
}

void DSImageElement::DrawOnDC(HDC dc, int dx, int dy, int, int)
{
    char path[MAX_PATH] = {};
    // The bitmap path is read from the report's ini section at every draw, so the latest chart
    // file is shown.
    GetPrivateProfileStringA(ReportIniSection().c_str(), "Name", "", path, sizeof path, ReportIniFile());
    // Rect is set before the path is checked, so even a missing image takes its scaled 620 x 340
    // area (450 x 247 at 480 x 640).
    Rect.left = ScaleX(X) + dx;
    Rect.top = ScaleY(Y) + dy;
    Rect.right = Rect.left + ScaleX(SourceWidth);
    Rect.bottom = Rect.top + ScaleY(SourceHeight);
    // Missing is reset on every pass, so a readable image clears an earlier failure; Problem keeps
    // its last text.
    Missing = false;
    if (!path[0]) {
        Missing = true;
        Problem = "Chart image not available";
        return;
    }
    ReportBitmap picture;
    std::string error;
    if (!ReadReportBitmap(path, picture, error)) {
        Missing = true;
        Problem = std::string("Chart image not available: ") + path + ": " + error;
        return;
    }
    DrawChartPicture(dc, picture, Rect);
}

void DSImageElement::Draw(HWND window, int, int, int, int)
{
    win::WindowDC dc(window);
    // Draws the Picture held by the element at the unscaled page position with the element's Width
    // and Height.
    if (dc.get()) DrawChartPicture(dc, Picture, RECT{X, Y, X + Width, Y + Height});
}
