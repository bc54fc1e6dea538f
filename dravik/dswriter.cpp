// The writers of the data-sheet dialect: whole element, layout and data
// files, the item blocks of a layout file, and the safe replace on disk.
#include "dsxml.h"

#include <windows.h>

DSXmlWriter::DSXmlWriter()
{
    // Every writer starts with this header and opens the root element; Finish closes it.
    Line("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>");
    Line("<?xml-stylesheet href=\"Heat Treat Info.xsl\"?>");
    Line("<Data-Sheet>");
}

void DSXmlWriter::Line(const std::string& line)
{
    // Lines end in CRLF, and the reader strips the CR.
    text_ += line;
    text_ += "\r\n";
}

void DSXmlWriter::Title(const std::string& title) { Key("Data-Sheet-Title", title); }
void DSXmlWriter::Begin(const char* item) { Line(std::string("<") + item + ">"); }
void DSXmlWriter::End(const char* item) { Line(std::string("</") + item + ">"); }

void DSXmlWriter::Key(const char* key, const std::string& value)
{
    // The value is written exactly as given; the reader's one-line form takes it back exactly.
    Line(std::string("<") + key + ">" + value + "</" + key + ">");
}

void DSXmlWriter::Key(const char* key, long value) { Key(key, std::to_string(value)); }

const std::string& DSXmlWriter::Finish()
{
    Line("</Data-Sheet>");
    return text_;
}

std::string ElementFileText(const std::string& title, const std::vector<std::string>& names)
{
    DSXmlWriter w;
    w.Title(title);
    for (const std::string& name : names) {
        // The first empty name ends the list; any names after it are not written.
        if (name.empty()) break;
        w.Begin("Data-Sheet-Field");
        w.Key("FieldName", name);
        for (const char* key : {"XLOC", "YLOC", "TextJust", "TextColor", "FontHeight", "FontWeight", "FontItalic"})
            w.Key(key, 0L);
        w.Key("FontFace", std::string());
        w.Key("InUse", 0L);
        w.End("Data-Sheet-Field");
    }
    return w.Finish();
}

namespace {

void WriteFont(DSXmlWriter& w, const DSElementDesc& d)
{
    // The justification is written as unsigned 16 bits, so -1 becomes 65535.
    w.Key("TextJust", long(uint16_t(d.TextJust)));
    w.Key("TextColor", std::to_string(uint32_t(d.TextColor)));   // unsigned: a long holds only 31 bits here
    w.Key("FontHeight", long(d.FontHeight));
    w.Key("FontWeight", long(d.FontWeight));
    w.Key("FontItalic", long(d.FontItalic));
}

}  // namespace

// The block is left open, so the caller can add a caption block before closing it with End.
void WriteFieldKeys(DSXmlWriter& w, const DSElementDesc& field)
{
    w.Begin("Data-Sheet-Field");
    w.Key("FieldName", std::string(field.FieldName));
    w.Key("XLOC", long(field.X));
    w.Key("YLOC", long(field.Y));
    WriteFont(w, field);
    w.Key("InUse", long(field.InUse));
    w.Key("FontFace", std::string());
    w.Key("SysData", field.Value);
}

void WriteCaptionBlock(DSXmlWriter& w, const DSElementDesc& caption)
{
    w.Begin("FieldCaption");
    w.Key("XLOC", long(caption.X));
    w.Key("YLOC", long(caption.Y));
    WriteFont(w, caption);
    w.Key("FontFace", std::string());
    w.Key("Value", caption.Value);
    w.End("FieldCaption");
}

void WriteImageBlock(DSXmlWriter& w, const DSElementDesc& image)
{
    w.Begin("ReportDataImage");
    w.Key("XLOC", long(image.X));
    w.Key("YLOC", long(image.Y));
    w.Key("Value", image.Value);
    w.End("ReportDataImage");
}

std::string LayoutFileText(const std::vector<DSElementDesc>& elements)
{
    DSXmlWriter w;
    // The title is always the literal "Title".
    w.Title("Title");
    for (size_t i = 0; i < elements.size(); ++i) {
        const DSElementDesc& d = elements[i];
        if (d.Kind == DSImageKind) {
            WriteImageBlock(w, d);
            continue;
        }
        if (d.Kind != DSFieldKind) continue;
        // A caption directly after a field is written inside that field's block. The caption is
        // consumed even when the field has no name and is skipped. A caption that follows anything
        // else is dropped.
        const DSElementDesc* caption =
            i + 1 < elements.size() && elements[i + 1].Kind == DSCaptionKind ? &elements[i + 1] : nullptr;
        if (caption) ++i;
        if (!d.FieldName[0]) continue;
        WriteFieldKeys(w, d);
        if (caption) WriteCaptionBlock(w, *caption);
        w.End("Data-Sheet-Field");
    }
    return w.Finish();
}

std::string DataFileText(const std::vector<DSFieldValue>& fields)
{
    DSXmlWriter w;
    for (const DSFieldValue& f : fields) {
        // Writing stops at the first field with an empty name.
        if (f.Name.empty()) break;
        w.Begin("Data-Sheet-Field");
        w.Key("FieldName", f.Name);
        w.Key("SysData", f.Value);
        w.End("Data-Sheet-Field");
    }
    return w.Finish();
}

bool ReplaceFileWith(const std::string& path, const std::string& text)
{
    // For "DataSheetReport.dtx", the text first goes to "DataSheetReport.dtx.tmp".
    std::string temp = path + ".tmp";
    HANDLE file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // A short write counts as a failure.
    bool ok = WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size();
    // The flush is attempted even after a failed write, and ok stays false if either step fails.
    ok = FlushFileBuffers(file) && ok;
    CloseHandle(file);
    // Only a complete, flushed temporary file is renamed over the target. On any failure the
    // temporary file is deleted and the target is untouched.
    if (ok) ok = MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    if (!ok) DeleteFileA(temp.c_str());
    return ok;
}
