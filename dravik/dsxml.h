// The data-sheet XML dialect: element files (".elx"), report layout files
// (".rpx") and the data file "DataSheetReport.dtx". One tag per line, nothing
// indented, nothing escaped:
//
//   <?xml version="1.0" encoding="iso-8859-1"?>
//   <?xml-stylesheet href="Heat Treat Info.xsl"?>
//   <Data-Sheet>
//   <Data-Sheet-Title>Batch 12</Data-Sheet-Title>      (not in the data file)
//   <Data-Sheet-Field>
//   <FieldName>Operator</FieldName>
//   ...
//   </Data-Sheet-Field>
//   </Data-Sheet>
//
// The reader is not a general XML parser: it turns a file into a flat list of
// element descriptions, one per item block, in file order. Nesting is not
// tracked and attributes are read over. A key line whose end tag closes its
// own start tag keeps its text exactly as written (the writers escape
// nothing); any other line goes through the tag lexer, which rejects what it
// cannot read with a clear error. Plain code: no window, no file dialog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Key codes of the tag names.
enum DSKey : int16_t {
    KeyFieldName = 0, KeyCharSet = 2, KeyFontFace = 3, KeyFontHeight = 4, KeyFontItalic = 5, KeyFontWeight = 6,
    KeyXLoc = 7, KeyYLoc = 8, KeyTextColor = 9, KeyTextJust = 10, KeySysData = 11, KeyInUse = 12, KeyOther = 13,
    KeyValue = 15,
};
DSKey KeyOfName(const std::string& name);

// Kinds of element description.
enum DSElementKind : uint8_t { DSFieldKind = 1, DSCaptionKind = 2, DSImageKind = 3 };

struct DSElementDesc {
    uint8_t Kind = 0;
    char FieldName[41] = {};   // at most 40 characters; longer names are cut
    int16_t CharSet = 0;
    char FontFace[40] = {};    // at most 39 characters
    int16_t FontHeight = 0;
    int16_t FontItalic = 0;
    int16_t FontWeight = 0;
    int16_t X = 0;             // page units of the 660 x 880 layout page
    int16_t Y = 0;
    int32_t TextColor = 0;     // 0x00BBGGRR
    int16_t TextJust = 0;
    std::string Value;         // SysData or Value
    int16_t InUse = 0;
};

// Lexer tokens and parsed items (the reader's working records).
enum DSTokenKind : int32_t {
    TokOpen = 1, TokClose = 2, TokBlank = 3, TokSlash = 4, TokText = 9, TokQuote = 10, TokEquals = 11,
    TokName = 12, TokEndOpen = 13, TokEnd = 14,
};
struct DSToken {
    int32_t Kind;
    std::string Text;   // names and character data only
    int Line;
};
struct DSItem {
    int16_t Key;
    std::string Name;
    std::string Value;
};

class DSXmlReader {
public:
    // Reads a whole file's text. False on the first line it cannot read, with
    // Error saying which; the lists are then empty.
    bool Read(const std::string& text);

    std::vector<DSToken> Tokens;
    std::vector<DSItem> Items;
    std::vector<DSElementDesc> Elements;
    std::string Error;
    int ErrorLine = 0;

private:
    bool TokenizeLine(const std::string& line, int number);
    bool Parse();
    void BuildElements();
    bool Fail(int line, const char* what);
};

// What a file is read into: the descriptions of the last file read.
extern std::vector<DSElementDesc> DSElementDescList;
void ClearDataSheetLists();

// ---- writers ------------------------------------------------------------------------

// The lines of a data-sheet file, each ended by CR LF.
class DSXmlWriter {
public:
    DSXmlWriter();   // the declaration, the stylesheet line and "<Data-Sheet>"
    void Title(const std::string& title);
    void Begin(const char* item);
    void Key(const char* key, const std::string& value);
    void Key(const char* key, long value);
    void End(const char* item);
    // "</Data-Sheet>" and the whole text.
    const std::string& Finish();

private:
    void Line(const std::string& line);
    std::string text_;
};

// An element file: the title and one field item per name, every key but the
// name written with its fixed value.
std::string ElementFileText(const std::string& title, const std::vector<std::string>& names);
// A report layout file: field descriptions (kind 1, each with the caption
// description that follows it, if any) and image descriptions (kind 3). A
// field with an empty name writes nothing, not even its caption.
std::string LayoutFileText(const std::vector<DSElementDesc>& elements);
// The item blocks of a layout file, as each report element writes its own:
// a field's start tag and keys (its caption block and end tag follow), a
// caption block, an image block.
void WriteFieldKeys(DSXmlWriter& w, const DSElementDesc& field);
void WriteCaptionBlock(DSXmlWriter& w, const DSElementDesc& caption);
void WriteImageBlock(DSXmlWriter& w, const DSElementDesc& image);
// The data file: one item per field with its name and its current text.
struct DSFieldValue {
    std::string Name;
    std::string Value;
};
std::string DataFileText(const std::vector<DSFieldValue>& fields);

// Writes `text` to a temporary file beside `path` and moves it over `path`,
// so a failed write leaves the old file (or none) and never half a file.
bool ReplaceFileWith(const std::string& path, const std::string& text);
