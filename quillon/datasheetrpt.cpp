/*
 * Implements a report tool on the canvas that owns a data connection and links to a chart tool, a
 * data-sheet tool and two report buttons. The links are saved as id and type pairs: BuildLink
 * stores them, and GetMember resolves them after a load. A print-button click runs PrintSequence,
 * which exports the data sheet and reads the layout. LoadReport builds a chain of field, caption
 * and image elements, and LoadReportData fills in the field values. RenderToOutDC draws the page
 * into a DIB and writes it as a bitmap file; Print draws the same page on a printer DC.
 * ReportButton takes the place of a plain button in the canvas array and forwards left clicks to
 * its report.
 */
#include "datasheetrpt.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "appref.h"
#include "cdvterm.h"
#include "dsfiles.h"
#include "dslayout.h"
#include "dsxml.h"
#include "errors.h"
#include "globals.h"
#include "reportini.h"
#include "mimic.h"
#include "profile.h"
#include "rcfg.h"
#include "rpreview.h"
#include "rptelements.h"
#include "win/scoped.h"

HINSTANCE hQuillonInst = nullptr;

namespace {

const char* const ToolDesc = "WDSRCtrl";
const char* const ToolCaption = "Data Sheet";
const char* const DefaultPagePath = "c:\\PlexaReport.bmp";
enum { BitmapWidth = DataSheetRPT::ToolWidth, BitmapHeight = DataSheetRPT::ToolHeight };
// The page's Arial: 16 pixels of character height on the bitmap, 16 points on paper.
enum { PageFontHeight = 16 };
// Where the configuration dialog places a new report button.
enum { ButtonX = 100, LayoutButtonY = 100, PrintButtonY = 120, ButtonWidth = 60, ButtonHeight = 30 };

// The canvas object with these ids, and its place in `array`.
int FindCanvasObject(uint32_t id, uint32_t type)
{
    // Linear scan in which null slots are skipped; both the object id and its class value must
    // match, and the first match's index is returned.
    for (size_t i = 0; i < array.size(); ++i)
        if (array[i] && array[i]->ObId == id && uint32_t(array[i]->ObC) == type) return int(i);
    return -1;
}

APPTool* FindTool(uint32_t id, uint32_t type)
{
    // Same rule as FindCanvasObject over the tool array, returning the tool itself or null.
    for (APPTool* tool : APToolArray)
        if (tool && tool->ObId == id && uint32_t(tool->ObC) == type) return tool;
    return nullptr;
}

// The ids a link is saved as; none when the link is gone, so a reload never
// links whatever object takes the old id at the next save.
void StoreIds(Persist* object, uint32_t& id, uint32_t& type)
{
    unsigned t = 0, i = 0;
    // Zero ids are what GetMember reads as no link, because it searches only for a nonzero id.
    if (object && object->NGetMemberId(t, i)) {
        id = i;
        type = t;
    } else {
        id = 0;
        type = 0;
    }
}

}  // namespace

namespace {
ReportIniNames IniNames;
}

// The host loads the library while it reads a profile, after the profile's
// name is set; a profile opened later in the same process keeps these.
void FixReportIniNames() { IniNames.Fix(); }

const char* ReportIniFile() { return IniNames.File.c_str(); }
const std::string& ReportIniSection() { return IniNames.Section; }

std::string ReportPagePath()
{
    char path[MAX_PATH] = {};
    GetPrivateProfileStringA("Report", "PageBitmap", DefaultPagePath, path, sizeof path, ReportIniFile());
    // An ini entry that exists but is empty yields an empty buffer; the default path is used then
    // as well.
    return path[0] ? path : DefaultPagePath;
}

// ---- DataSheetRPT ---------------------------------------------------------------------

DataSheetRPT::DataSheetRPT(HWND window, int x, int y, const char* caption, int, int)
    : APPTool(window, x, y, 38, 35, caption)
{
    SetDesc(ToolDesc);
    SetType(Type);
    SetSize(RecordSize);
    CopyText(Caption, ToolCaption);
    LoadToolBitmap();
    // A newly placed tool starts with its own data connection, which the destructor deletes.
    DataConn = new MimicDataConn(0, 0, nullptr, this);
    Width = ToolWidth;
    Height = ToolHeight;
    X = x;
    Y = y;
    ToolRect = RECT{x, y, x + Width, y + Height};
}

DataSheetRPT::DataSheetRPT(HANDLE file, HWND window)
{
    NReLoad(file, RecordSize, Type, ToolCaption);
    TidyLoaded();
    TerminateText(Caption);
    TerminateText(LayoutPath);
    // Pointer members are nulled here; GetMember rebuilds the links later from the loaded ids, and
    // the data connection from the record saved under this owner.
    Bitmap = nullptr;
    Chain = nullptr;
    DataConn = nullptr;
    DataSheet = nullptr;
    Chart = nullptr;
    PrintButton = nullptr;
    LayoutButton = nullptr;
    LoadToolBitmap();
    HWnd = window;
    Width = ToolWidth;
    Height = ToolHeight;
}

DataSheetRPT::~DataSheetRPT()
{
    if (Bitmap) DeleteObject(Bitmap);
    ClearElements();
    delete DataConn;
    // The buttons stay in the canvas array after the report goes; clearing their Report makes
    // RunCmd ignore later clicks.
    if (PrintButton) PrintButton->Report = nullptr;
    if (LayoutButton) LayoutButton->Report = nullptr;
    FreeTexts();
}

void DataSheetRPT::LoadToolBitmap()
{
    Bitmap = static_cast<HBITMAP>(LoadImageA(hQuillonInst, "IDB_DS", IMAGE_BITMAP, 0, 0, 0));
}

void DataSheetRPT::ClearElements()
{
    // Each element unlinks itself; a field takes its caption with it.
    while (Chain) {
        DSElement* first = Chain;
        delete first;
        // Deleting an element unlinks it from Chain, but a last element linked to itself leaves
        // Chain pointing at freed memory, so it is reset to end the loop.
        if (Chain == first) Chain = nullptr;   // a self-linked chain end
    }
}

void DataSheetRPT::NSaveToFile(HANDLE file, int mode)
{
    WriteImage(file);
    if (DataConn) DataConn->NSaveToFile(file, mode);
    if (TextChain) APPTool::NSaveToFile(file, mode);
}

void DataSheetRPT::BuildId()
{
    // The own id is set before the connection's and the base's, so BuildLink can pass it on as the
    // owner.
    NSetId();
    if (DataConn) DataConn->BuildId();
    APPTool::BuildId();
}

void DataSheetRPT::BuildLink()
{
    // The connection is saved with this tool's id and class as its owner; at load, GetIdViaOwner
    // finds it by exactly that pair.
    if (DataConn) DataConn->NSetOwner(ObId, unsigned(ObC));
    StoreIds(DataSheet, DataSheetId, DataSheetType);
    StoreIds(Chart, ChartId, ChartType);
    StoreIds(PrintButton, PrintButtonId, PrintButtonType);
    StoreIds(LayoutButton, LayoutButtonId, LayoutButtonType);
    APPTool::BuildLink();
}

void DataSheetRPT::GetMember()
{
    // A saved connection record replaces the default connection with one built from it, owned by
    // this tool.
    int i = Persist::GetIdViaOwner(ObId, unsigned(ObC), MimicDataConn::Type);
    if (i >= 0) {
        if (auto* record = dynamic_cast<MimicDataConn*>(PersArray[size_t(i)])) {
            delete DataConn;
            DataConn = new MimicDataConn(record);
            DataConn->SetOwn(this);
            TakeRecord(record);
        }
    }
    // A link is resolved only when a nonzero id was stored; a tool that is not found leaves the
    // pointer null.
    if (ChartId) Chart = FindTool(ChartId, ChartType);
    if (DataSheetId) DataSheet = FindTool(DataSheetId, DataSheetType);
    auto relink = [this](uint32_t id, uint32_t type) -> ReportButton* {
        int at = id ? FindCanvasObject(id, type) : -1;
        if (at < 0) return nullptr;
        // An object already converted is reused. A plain button in that slot is replaced by a
        // ReportButton, whose constructor deletes the original and takes its array slot.
        if (auto* mine = dynamic_cast<ReportButton*>(array[size_t(at)])) return mine;
        auto* source = dynamic_cast<WSYSBTN1*>(array[size_t(at)]);
        return source ? new ReportButton(this, source, size_t(at)) : nullptr;
    };
    PrintButton = relink(PrintButtonId, PrintButtonType);
    // The print button triggers the linked chart before each print run.
    if (PrintButton && Chart) PrintButton->CaptureTool = Chart;
    LayoutButton = relink(LayoutButtonId, LayoutButtonType);
    ClaimTexts();
}

void DataSheetRPT::DeleteReference(APPBase* going)
{
    // Each link to the departing object is dropped together with its saved ids, so the next save
    // does not write a stale link.
    if (going == Chart) LinkChart(nullptr);
    if (going == DataSheet) LinkDataSheet(nullptr);
    if (going == PrintButton) {
        PrintButton = nullptr;
        PrintButtonId = PrintButtonType = 0;
    }
    if (going == LayoutButton) {
        LayoutButton = nullptr;
        LayoutButtonId = LayoutButtonType = 0;
    }
    // The print button may still hold the departing object as its capture tool even when it is not
    // this report's chart.
    if (PrintButton && PrintButton->CaptureTool == going) PrintButton->CaptureTool = nullptr;
    APPTool::DeleteReference(going);
}

void DataSheetRPT::DoMenu(HMENU menu)
{
    APPTool::DoMenu(menu);
    AppendMenuA(menu, MF_STRING, CmdConfigure, "Configure Data Sheet");
}

void DataSheetRPT::Draw(HWND window, int dx, int dy, int layerA, int layerB)
{
    DrawPicture(window, dx, dy, layerA, layerB, Bitmap, BitmapWidth, BitmapHeight);
}

void DataSheetRPT::ReDraw(HWND window, int dx, int dy, int layerA, int layerB, bool)
{
    Draw(window, dx, dy, layerA, layerB);
}

void DataSheetRPT::MoveToPos(HWND window, int x, int y, int layerA, int layerB, int, int)
{
    {
        win::WindowDC dc(window);
        // DrawFocusRect inverts, so drawing the old rectangle again erases it; the scoped DC is
        // released before the base class moves the tool.
        if (dc.get() && !IsRectEmpty(&FocusRect)) DrawFocusRect(dc, &FocusRect);
    }
    APPTool::MoveToPos(window, x, y, layerA, layerB, 0, 0);
    ToolRect = RECT{x, y, x + Width, y + Height};
    FocusRect = ToolRect;
    win::WindowDC dc(window);
    if (dc.get()) DrawFocusRect(dc, &FocusRect);
    X = x;
    Y = y;
}

void DataSheetRPT::HighLite(HWND window, int layerA, int layerB, int dx, int dy)
{
    IsHighlighted = 0;
    APPTool::HighLite(window, layerA, layerB, dx, dy);
}

void DataSheetRPT::DefineProperties(Dlg*, APPTool*, HINSTANCE, HWND window)
{
    CRcfg dialog(window, this);
    dialog.DoModal(GetActiveWindow());
}

void DataSheetRPT::LinkChart(APPTool* chart)
{
    Chart = chart;
    if (!chart) ChartId = ChartType = 0;
    if (PrintButton) PrintButton->CaptureTool = chart;
}

void DataSheetRPT::LinkDataSheet(APPTool* dataSheet)
{
    DataSheet = dataSheet;
    if (!dataSheet) DataSheetId = DataSheetType = 0;
}

ReportButton* DataSheetRPT::PlaceButton(HWND window, int kind)
{
    // Any kind other than PrintKind is placed as a layout button.
    bool print = kind == ReportButton::PrintKind;
    const char* caption = print ? "Print Report" : "Layout Report";
    auto* button = new ReportButton(this, window, ButtonX, print ? PrintButtonY : LayoutButtonY, ButtonWidth,
                                    ButtonHeight, caption, kind);
    // Once in the canvas array, the button is saved with the canvas and can be found again by id
    // in GetMember.
    AddToarray(button);
    button->Draw(window, 0, 0, -1, -1);
    // The label sits on its button, as the chart buttons' labels do (an
    // offset of the button's own x and y would put it far off the button).
    button->AddText(const_cast<char*>(caption), window, 0, 0);
    if (print) {
        PrintButton = button;
        button->CaptureTool = Chart;
    } else {
        LayoutButton = button;
    }
    return button;
}

bool DataSheetRPT::SetLayoutPath(const char* path)
{
    // Null is refused, as is a path longer than LayoutPathLength; a path of exactly that length is
    // accepted.
    if (!path || std::strlen(path) > LayoutPathLength) return false;
    CopyText(LayoutPath, path);
    return true;
}

// ---- building the report --------------------------------------------------------------

DSFieldElement* DataSheetRPT::FindField(const char* name) const
{
    // The walk stops at a null Next or at an element linked to itself; only field elements are
    // compared, a null name matches nothing, and the first match wins.
    for (DSElement* e = Chain; e; e = e->Next == e ? nullptr : e->Next) {
        if (e->ElementKind != DSElement::FieldKind) continue;
        auto* field = static_cast<DSFieldElement*>(e);
        if (name && std::strcmp(field->FieldName, name) == 0) return field;
    }
    return nullptr;
}

bool DataSheetRPT::LoadReport(HWND window)
{
    DSElementList.clear();   // the elements of other reports stay theirs
    ClearElements();
    ElementCount = 0;
    std::vector<DSElementDesc> descriptions = ReadElements();
    ClearReadElements();   // the reader's lists are emptied once they are taken
    bool complete = true;
    // Captions attach to the most recent field; a caption before any field stops the load.
    DSFieldElement* current = nullptr;
    for (const DSElementDesc& desc : descriptions) {
        if (desc.Kind == DSFieldKind) {
            auto* field = new DSFieldElement(window, desc.X, desc.Y, FieldWidth, FieldHeight, this, desc.FieldName,
                                             desc.Value.c_str());
            field->InUse = desc.InUse != 0;
            field->CharSet = desc.CharSet;
            field->FontHeight = desc.FontHeight;
            field->FontItalic = desc.FontItalic;
            field->FontWeight = desc.FontWeight;
            CopyText(field->FontFace, desc.FontFace);
            field->TextColor = uint32_t(desc.TextColor);
            field->TextJust = uint16_t(desc.TextJust);
            field->AttachTo(this);
            ++ElementCount;
            current = field;
        } else if (desc.Kind == DSCaptionKind) {
            if (!current) {
                ShowMessageBox(window, "Error in Caption", nullptr, MB_OK);
                complete = false;
                break;
            }
            auto* caption = new DSCaptionElement(window, desc.X, desc.Y, FieldWidth, FieldHeight, this,
                                                 desc.Value.c_str());
            delete current->Caption;   // a second caption replaces the first
            current->Caption = caption;
            // A caption is shown or hidden together with its field.
            caption->InUse = current->InUse;
        } else if (desc.Kind == DSImageKind) {
            char path[MAX_PATH] = {};
            // The description's value is the default; an ini entry Name in the report section
            // overrides it.
            GetPrivateProfileStringA(ReportIniSection().c_str(), "Name", desc.Value.c_str(), path, sizeof path,
                                     ReportIniFile());
            ReportBitmap picture;
            std::string error;
            // An unreadable bitmap stops the load; elements built so far remain in the chain, and
            // the result is false.
            if (!ReadReportBitmap(path, picture, error)) {
                ShowMessageBox(window, "Size Error in bitmap", nullptr, MB_OK);
                complete = false;
                break;
            }
            auto* image = new DSImageElement(window, desc.X, desc.Y, ImageWidth, ImageHeight, this, path);
            image->Picture = std::move(picture);
            image->InUse = 1;
            image->AttachTo(this);
        }
    }
    return complete;
}

void DataSheetRPT::LoadReportData(HWND window)
{
    // Only field descriptions are used, matched by name to fields already built; names with no
    // field are ignored, and the fields keep their layout texts if the file cannot be read.
    if (!ReadDataSheetFile(window, DataSheetFileName)) return;
    std::vector<DSElementDesc> values = ReadElements();
    for (const DSElementDesc& desc : values) {
        if (desc.Kind != DSFieldKind) continue;
        if (DSFieldElement* field = FindField(desc.FieldName)) field->SetText(desc.Value.c_str());
    }
}

// ---- rendering ------------------------------------------------------------------------

std::string DrawReportElements(HDC dc)
{
    std::string problem;
    std::vector<DSElement*> elements = DSElementList;   // drawing never changes the list
    for (DSElement* e : elements) {
        e->DrawOnDC(dc, 0, 0, -1, -1);
        // Only the first missing image's problem is reported, though every element is still drawn.
        if (e->ElementKind == DSElement::ImageKind && problem.empty()) {
            auto* image = static_cast<DSImageElement*>(e);
            if (image->Missing) problem = image->Problem;
        }
    }
    return problem;
}

namespace {

// White page with a one-pixel black border, then every element in order.
// Returns the first chart-image problem, if any.
std::string DrawPage(HDC dc, int width, int height)
{
    COLORREF previous = SetBkColor(dc, RGB(255, 255, 255));
    win::Brush brush(CreateSolidBrush(previous));
    {
        // The scoped selections put back the previous brush and pen before the elements draw,
        // while the white background colour stays set for them.
        win::Select keepBrush(dc, brush);
        win::Select keepPen(dc, GetStockObject(BLACK_PEN));
        Rectangle(dc, 0, 0, width, height);
    }
    return DrawReportElements(dc);
}

int ScreenDepth()
{
    HDC screen = GetDC(nullptr);
    // Example: an 8-bit screen gives 24, a 16-bit one gives 16, 24 gives 24, and 32 or more gives
    // 32.
    int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    for (int depth : {16, 24, 32})
        if (bits <= depth) return bits <= 8 ? 24 : depth;   // no colour table: 8 bits or fewer go to 24
    return 32;
}

bool WriteAll(HANDLE file, const void* data, DWORD size)
{
    DWORD written = 0;
    // A short write counts as failure, just like a failed call.
    return WriteFile(file, data, size, &written, nullptr) && written == size;
}

}  // namespace

bool WriteBitmapFile(const char* path, BITMAPINFOHEADER info, const void* bits)
{
    // Rows are padded to 4 bytes. Example: width 100 at 24 bits gives (2400+31)/32 = 75 words, so
    // 300 bytes per row, times the absolute height.
    DWORD imageSize = DWORD(((info.biBitCount * info.biWidth + 31) / 32) * 4) * DWORD(std::abs(info.biHeight));
    BITMAPFILEHEADER header = {};
    header.bfType = 0x4D42;
    // Pixel data follows the two headers directly, with no colour table; this holds for the 16, 24
    // and 32-bit BI_RGB pages written here.
    header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    header.bfSize = header.bfOffBits + imageSize;
    info.biSizeImage = imageSize;
    // CREATE_ALWAYS truncates any existing file; the owner closes the handle on every return path.
    win::Handle file(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && WriteAll(file.get(), &header, sizeof header) && WriteAll(file.get(), &info, sizeof info) &&
           WriteAll(file.get(), bits, imageSize);
}

bool DataSheetRPT::RenderToOutDC(HWND window, int, int, int width, int height, int, int)
{
    // An empty or negative size renders nothing and writes no file.
    if (width <= 0 || height <= 0) return false;
    int depth = ScreenDepth();
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A positive height makes a bottom-up DIB, which is the row order the file header expects.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = WORD(depth);
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    win::MemoryDC memory(nullptr);
    win::Bitmap page(CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // The scoped owners free whatever was created before a failure is detected here.
    if (!memory.get() || !page.get() || !bits) return false;
    std::string problem;
    {
        win::Select keepBitmap(memory, page);
        // A negative height asks for character height in pixels, as opposed to cell height.
        win::Font arial(CreateFontA(-PageFontHeight, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial"));
        win::Select keepFont(memory, arial);
        problem = DrawPage(memory, width, height);
        // GDI may batch drawing calls; flushing ensures the pixels are in bits before they are
        // written out after the scope.
        GdiFlush();
    }
    // The page is still written when an image is missing; the problem is only shown.
    if (!problem.empty()) ShowMessageBox(nullptr, problem.c_str(), nullptr, MB_OK);

    std::string path = ReportPagePath();
    bool written = WriteBitmapFile(path.c_str(), info.bmiHeader, bits);
    if (!written) {
        std::string message = "Cannot write the report page " + path;
        ShowMessageBox(window, message.c_str(), nullptr, MB_OK);
    }
    return written;
}

void DataSheetRPT::Print(HDC dc)
{
    // The report is scaled to the printer's printable area in device pixels.
    SetReportScale(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES));
    // 16 points as a character height.
    int height = MulDiv(PageFontHeight, GetDeviceCaps(dc, LOGPIXELSY), 72);
    win::Font arial(CreateFontA(-height, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial"));
    std::string problem;
    {
        win::Select keepFont(dc, arial);
        problem = DrawPage(dc, RptOutWidth, RptOutHeight);
    }
    if (!problem.empty()) ShowMessageBox(nullptr, problem.c_str(), nullptr, MB_OK);
}

void DataSheetRPT::PrintSequence(HWND window, int a, int b, int c, int, unsigned int message)
{
    SetReportScale(ReportPageWidth, ReportPageHeight);
    // The chart linked to the print button runs its command first, before the data sheet is
    // exported.
    if (PrintButton && PrintButton->CaptureTool) PrintButton->CaptureTool->RunCmd(window, c, 5, a, b, message);
    // A data file that could not be written keeps the last run's values:
    // the report then shows the layout's texts, and says why.
    bool dataCurrent = true;
    // With no data sheet linked, dataCurrent stays true and the existing data file is read as it
    // stands.
    if (DataSheet) dataCurrent = ExportDataSheet(DataSheet);
    // The layout file is read first, since LoadReport builds the elements from the reader's lists;
    // LoadReportData then reads the data file over them.
    ReadDataSheetFile(window, LayoutPath);
    LoadReport(window);
    if (dataCurrent) {
        LoadReportData(window);
    } else {
        std::string message = std::string(DataFileNotWritten) + ": the report shows no data-sheet values";
        ShowMessageBox(window, message.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
    }
    // The page is rendered to the bitmap file before the preview dialog opens modally.
    RenderToOutDC(window, 0, 0, ReportPageWidth, ReportPageHeight, -1, -1);
    CRpreview preview(window, this);
    preview.DoModal(GetActiveWindow());
}

// ---- ReportButton ---------------------------------------------------------------------

ReportButton::ReportButton(DataSheetRPT* report, HWND window, int x, int y, int width, int height,
                           const char* caption, int kind)
    : WSYSBTN1(window, x, y, width, height, caption, kind), Report(report)
{
}

ReportButton::ReportButton(DataSheetRPT* report, WSYSBTN1* source, size_t index)
    : WSYSBTN1(source), Report(report)
{
    // The ReportButton keeps the replaced button's id, so saved links still resolve; the capture
    // tool is not inherited. The source is deleted, so the caller must not use it afterwards.
    ObId = source->ObId;
    CaptureTool = nullptr;
    delete array[index];
    array[index] = this;
}

void ReportButton::RunCmd(HWND window, int a, int b, int c, int d, unsigned int message)
{
    // Only a left-button press with a live report acts; buttons of other kinds do nothing.
    if (message != WM_LBUTTONDOWN || !Report) return;
    if (ButtonKind == PrintKind) Report->PrintSequence(window, a, b, c, d, message);
    else if (ButtonKind == LayoutKind) RunLayoutEditor(window, Report);
}
