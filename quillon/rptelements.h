// Report elements: a field's text, its caption and the chart image, placed in
// page units on a 660 x 880 page and drawn, scaled, on any output (the page
// bitmap, a printer, the preview, the layout editor).
//
// The drawing scale and DSElementList are process-wide: whoever starts a
// drawing pass sets the scale first. Everything runs on the UI thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "quillon_api.h"
#include "reportbitmap.h"

class DataSheetRPT;
class DSXmlWriter;

// Output size in device units, page size in page units (660 x 880).
QUILLON_API extern int RptOutWidth, RptOutHeight, RptPageWidth, RptPageHeight;
enum { ReportPageWidth = 660, ReportPageHeight = 880 };
QUILLON_API void SetReportScale(int outWidth, int outHeight);
// Page units to device units and back: multiply first, then divide.
QUILLON_API int ScaleX(int page);
QUILLON_API int ScaleY(int page);
QUILLON_API int PageX(int device);
QUILLON_API int PageY(int device);

class QUILLON_API DSElement {
public:
    enum Kind : uint8_t { FieldKind = 1, CaptionKind = 2, ImageKind = 3 };

    uint8_t ElementKind = 0;
    DSElement* Next = nullptr;        // the report's element chain
    DataSheetRPT* Owner = nullptr;
    int16_t X = 0, Y = 0;             // page units
    int16_t Width = 0, Height = 0;    // device units of the last measuring
    uint8_t InUse = 0;
    RECT Rect = {};                   // where it was last drawn, device units
    uint8_t Selected = 0;

    DSElement(HWND window, int x, int y, int width, int height, DataSheetRPT* owner);
    DSElement(const DSElement&) = delete;
    DSElement& operator=(const DSElement&) = delete;
    virtual ~DSElement();
    virtual void ReDraw(HWND window, int a, int b, int dx, int dy, bool flag);
    virtual void Draw(HWND window, int dx, int dy, int c, int d) {}
    // The element's item block of a report layout file.
    virtual void Write(DSXmlWriter& out) const {}
    virtual void SetInUse(bool inUse) { InUse = inUse ? 1 : 0; }
    virtual void DrawOnDC(HDC dc, int dx, int dy, int c, int d) {}

    // Drag in the layout editor: the focus rectangle follows (x, y) in device units.
    void MoveTo(HWND window, int x, int y, int dx, int dy);
    bool HitTest(int x, int y) const;
    // Appends the element at the end of the owner's chain.
    void AttachTo(DataSheetRPT* owner);

protected:
    // The rectangle at the scaled position with the size of `text` in the
    // DC's current font.
    void Measure(HDC dc, const std::string& text);
    void DrawFrame(HDC dc, int dx, int dy) const;
    static void DrawCentred(HDC dc, const std::string& text, RECT box);
};

// Every element in the order of construction; LoadReport empties it.
QUILLON_API extern std::vector<DSElement*> DSElementList;

// The text of a field.
class QUILLON_API DSTextCell {
public:
    std::string Text;
    virtual ~DSTextCell() = default;
    virtual void Draw(HDC dc, const RECT& rect, int dx, int dy);
};

class DSCaptionElement;

class QUILLON_API DSFieldElement : public DSElement {
public:
    char FieldName[30] = {};
    uint16_t TextJust = 0;
    uint32_t TextColor = 0;
    int16_t FontHeight = 0, FontWeight = 0, FontItalic = 0, CharSet = 0;
    char FontFace[20] = {};
    DSTextCell* Cell = nullptr;         // owned
    DSCaptionElement* Caption = nullptr;   // owned

    DSFieldElement(HWND window, int x, int y, int width, int height, DataSheetRPT* owner, const char* name,
                   const char* text);
    ~DSFieldElement() override;
    void Draw(HWND window, int dx, int dy, int c, int d) override;
    // Nothing for a field without a name, not even its caption.
    void Write(DSXmlWriter& out) const override;
    void SetInUse(bool inUse) override;
    void DrawOnDC(HDC dc, int dx, int dy, int c, int d) override;
    virtual void SetText(const char* text);
    const std::string& Text() const { return Cell->Text; }
};

class QUILLON_API DSCaptionElement : public DSElement {
public:
    char CaptionText[50] = {};
    uint16_t TextJust = 0;
    uint32_t TextColor = 0;
    int16_t FontHeight = 0, FontWeight = 0, FontItalic = 0, CharSet = 0;
    char FontFace[20] = {};

    DSCaptionElement(HWND window, int x, int y, int width, int height, DataSheetRPT* owner, const char* text);
    void Draw(HWND window, int dx, int dy, int c, int d) override;
    void Write(DSXmlWriter& out) const override;
    void DrawOnDC(HDC dc, int dx, int dy, int c, int d) override;
};

class QUILLON_API DSImageElement : public DSElement {
public:
    enum { SourceWidth = 620, SourceHeight = 340 };
    ReportBitmap Picture;          // read by LoadReport
    char BitmapPath[64] = {};

    DSImageElement(HWND window, int x, int y, int width, int height, DataSheetRPT* owner, const char* path);
    void Draw(HWND window, int dx, int dy, int c, int d) override;
    void Write(DSXmlWriter& out) const override;
    // Drawn from the bitmap the ini file names now; an image that cannot be
    // read leaves a blank area and sets Missing (no box from a paint pass).
    void DrawOnDC(HDC dc, int dx, int dy, int c, int d) override;
    bool Missing = false;
    std::string Problem;
};

// The top-left 620 x 340 pixels of `picture`, stretched onto `target`; a
// smaller picture leaves the rest of the area white.
QUILLON_API void DrawChartPicture(HDC dc, const ReportBitmap& picture, RECT target);
