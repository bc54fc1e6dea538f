/*
 * Reads the data-sheet XML dialect. Read splits the text into lines, and TokenizeLine turns each
 * line into tokens; a one-line "<Key>text</Key>" takes a shortcut. Parse walks the tokens into a
 * flat list of items, each holding a tag name, its key and its text. BuildElements groups those
 * items into element descriptions. Each step returns false through Fail, which records the message
 * and line and empties all three lists. Callers copy Elements into the global DSElementDescList.
 */
#include "dsxml.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

std::vector<DSElementDesc> DSElementDescList;

void ClearDataSheetLists() { DSElementDescList.clear(); }

DSKey KeyOfName(const std::string& name)
{
    // Names are compared exactly, including case; any other name gives KeyOther, which
    // BuildElements ignores.
    static const struct {
        const char* name;
        DSKey key;
    } keys[] = {
        {"FieldName", KeyFieldName},   {"CharSet", KeyCharSet},       {"FontFace", KeyFontFace},
        {"FontHeight", KeyFontHeight}, {"FontItalic", KeyFontItalic}, {"FontWeight", KeyFontWeight},
        {"XLOC", KeyXLoc},             {"YLOC", KeyYLoc},             {"TextColor", KeyTextColor},
        {"TextJust", KeyTextJust},     {"SysData", KeySysData},       {"InUse", KeyInUse},
        {"Value", KeyValue},
    };
    for (const auto& k : keys)
        if (name == k.name) return k.key;
    return KeyOther;
}

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool StartsWord(char c, bool inTag)
{
    // Inside a tag only a letter starts a word. In text a digit, '_', '-' or '/' may also start
    // one.
    if (IsLetter(c)) return true;
    return !inTag && (IsDigit(c) || c == '_' || c == '-' || c == '/');
}

bool ContinuesWord(char c)
{
    // Besides letters and digits, a word may hold '_', '-', '/', '.', '\', ':' and ';'.
    return IsLetter(c) || IsDigit(c) || std::strchr("_-/.\\:;", c) != nullptr;
}

bool IsTagName(const std::string& s)
{
    // A tag name starts with a letter and holds no '/'.
    if (s.empty() || !IsLetter(s[0])) return false;
    for (char c : s)
        if (!ContinuesWord(c) || c == '/') return false;
    return true;
}

// "<Name>text</Name>" on one line: the name and the text, exactly as written.
bool SplitKeyLine(const std::string& line, std::string& name, std::string& text)
{
    // Seven characters is the shortest form, as in "<a></a>". The name runs to the first '>', so
    // "<XLOC>12</XLOC>" gives the name "XLOC" and the text "12".
    if (line.size() < 7 || line[0] != '<' || line.back() != '>') return false;
    size_t close = line.find('>');
    name = line.substr(1, close - 1);
    if (!IsTagName(name)) return false;
    std::string end = "</" + name + ">";
    // The size check keeps the end tag from overlapping the start tag. The text between them may
    // be empty.
    if (line.size() < close + 1 + end.size() || line.compare(line.size() - end.size(), end.size(), end) != 0)
        return false;
    text = line.substr(close + 1, line.size() - end.size() - close - 1);
    return true;
}

// The standard decimal conversion (leading blanks, a sign, digits; 0 for no
// number), kept within 32 bits before the field takes its width.
long long Number(const std::string& text)
{
    // "abc" gives 0. "99999999999" is clamped to 4294967295, which TextColor then keeps as the
    // unsigned value.
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > 0xFFFFFFFFLL) v = 0xFFFFFFFFLL;
    if (v < -0x80000000LL) v = -0x80000000LL;
    return v;
}

template <size_t N>
void CopyCut(char (&field)[N], const std::string& text)
{
    // The copy keeps at most N - 1 characters and zeroes the rest, so a 40-character name in a
    // 30-byte array keeps 29.
    size_t n = text.size() < N - 1 ? text.size() : N - 1;
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, N - n);
}

}  // namespace

bool DSXmlReader::Fail(int line, const char* what)
{
    char text[160];
    // The line number is the 1-based line of the input.
    std::snprintf(text, sizeof text, "Error processing input line %d: %s", line, what);
    Error = text;
    ErrorLine = line;
    // Every list is emptied, so a failed read yields nothing partial.
    Tokens.clear();
    Items.clear();
    Elements.clear();
    return false;
}

bool DSXmlReader::Read(const std::string& text)
{
    // All state is reset, so one reader can be used for several reads.
    Tokens.clear();
    Items.clear();
    Elements.clear();
    Error.clear();
    ErrorLine = 0;
    size_t at = 0;
    int number = 0;
    // Only lines ended by a line end are read: a last line without one is not.
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string line = text.substr(at, end - at);
        // The CR is removed, so CRLF and LF line ends read alike.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!TokenizeLine(line, ++number)) return false;
    }
    // The end token closes the token list. Parse stops on it, and match never steps past it,
    // because it matches only the kind it is asked for.
    Tokens.push_back({TokEnd, {}, number});
    if (!Parse()) return false;
    BuildElements();
    return true;
}

bool DSXmlReader::TokenizeLine(const std::string& line, int number)
{
    std::string name, value;
    // The one-line form gives the same tokens as a start tag, its text and an end tag. Empty text
    // gives no text token.
    if (SplitKeyLine(line, name, value)) {
        Tokens.push_back({TokOpen, {}, number});
        Tokens.push_back({TokName, name, number});
        Tokens.push_back({TokClose, {}, number});
        if (!value.empty()) Tokens.push_back({TokText, value, number});
        Tokens.push_back({TokEndOpen, {}, number});
        Tokens.push_back({TokName, name, number});
        Tokens.push_back({TokClose, {}, number});
        return true;
    }
    bool inTag = false;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == '<') {
            ++i;
            inTag = true;
            if (i >= line.size()) return Fail(number, "the line ends after \"<\"");
            char next = line[i];
            // A "<?" or "<!" line is accepted without reading the rest of it, so it never fails as
            // an open tag.
            if (next == '?' || next == '!') return true;   // declarations and comments: the rest of the line
            if (next == '/') {
                ++i;
                Tokens.push_back({TokEndOpen, {}, number});
            } else if (IsLetter(next)) {
                Tokens.push_back({TokOpen, {}, number});
            } else {
                return Fail(number, "\"<\" is not followed by a tag name");
            }
        } else if (StartsWord(c, inTag)) {
            std::string word;
            while (i < line.size()) {
                char w = line[i];
                // Outside a tag, spaces join words, so "Heat treated" becomes a single text token.
                if (ContinuesWord(w) || (w == ' ' && !inTag)) {
                    word += w;
                    ++i;
                } else if (w == '>' || w == '=' || w == '"' || (w == ' ' && inTag) || w == '<') {
                    break;
                } else {
                    return Fail(number, "a character that no tag or text may hold");
                }
            }
            if (i >= line.size()) {
                if (inTag) return Fail(number, "the line ends inside a tag");
                Tokens.push_back({TokText, word, number});   // text that runs to the line end
            } else {
                // A word followed by '<' is text; one followed by '>', '=', '"' or a space inside
                // a tag is a name.
                Tokens.push_back({line[i] == '<' ? TokText : TokName, word, number});
            }
        } else if (c == '=') {
            ++i;
            Tokens.push_back({TokEquals, {}, number});
        } else if (c == '"') {
            ++i;
            Tokens.push_back({TokQuote, {}, number});
        } else if (c == '>') {
            ++i;
            inTag = false;
            Tokens.push_back({TokClose, {}, number});
        } else if (c == ' ') {
            ++i;
            // Outside a tag, a blank can only come before a word, and it is dropped.
            if (inTag) Tokens.push_back({TokBlank, {}, number});
        } else if (c == '/' && inTag) {
            ++i;
            Tokens.push_back({TokSlash, {}, number});
        } else {
            return Fail(number, "a character that no tag or text may hold");
        }
    }
    if (inTag) return Fail(number, "the line ends inside a tag");
    return true;
}

// Recursive descent in the dialect's grammar, written as loops: every round
// of the outer loop consumes at least one token, so any input ends.
bool DSXmlReader::Parse()
{
    size_t pos = 0;
    auto kind = [&] { return Tokens[pos].Kind; };
    auto match = [&](int32_t k) {
        if (kind() == k) ++pos;
    };
    while (kind() != TokEnd) {
        for (;;) {
            if (kind() == TokOpen) {
                match(TokOpen);
                if (kind() == TokName) {
                    Items.push_back({KeyOfName(Tokens[pos].Text), Tokens[pos].Text, {}});
                    ++pos;
                } else {
                    return Fail(Tokens[pos].Line, "a start tag without a name");
                }
                // The form read is: blank, name, '=', quote, name, then a blank or a name, then a
                // quote. Each match skips its token only when it is there.
                if (kind() == TokBlank) {   // one attribute, read over
                    match(TokBlank);
                    match(TokName);
                    match(TokEquals);
                    match(TokQuote);
                    match(TokName);
                    if (kind() == TokBlank) match(TokBlank);
                    else match(TokName);
                    match(TokQuote);
                }
                match(TokClose);
            }
            // An end tag finishes the round, whatever its name.
            if (kind() == TokEndOpen) {
                match(TokEndOpen);
                match(TokName);
                match(TokClose);
                break;
            }
            if (kind() == TokText) {
                // Text belongs to the latest item; text before any item is dropped.
                if (!Items.empty()) Items.back().Value = Tokens[pos].Text;
                ++pos;
                break;
            }
            // A start tag that follows a start tag only adds another item, so nesting flattens
            // into a sequence.
            if (kind() == TokOpen) continue;   // a nested start tag
            if (kind() == TokEnd) break;
            return Fail(Tokens[pos].Line, "a token out of place");
        }
    }
    return true;
}

void DSXmlReader::BuildElements()
{
    for (const DSItem& item : Items) {
        // Each block name starts a new element, and the keys after it fill that element until the
        // next block name. End tags do not end an element, so a caption inside a field block
        // becomes its own caption element after the field.
        if (item.Name == "Data-Sheet-Field") Elements.push_back(DSElementDesc{DSFieldKind});
        else if (item.Name == "FieldCaption") Elements.push_back(DSElementDesc{DSCaptionKind});
        else if (item.Name == "ReportDataImage") Elements.push_back(DSElementDesc{DSImageKind});
        if (Elements.empty()) continue;   // keys before the first item block
        DSElementDesc& d = Elements.back();
        // Every item's number is computed, but only the numeric keys use it.
        long long n = Number(item.Value);
        switch (item.Key) {
        case KeyFieldName: CopyCut(d.FieldName, item.Value); break;
        case KeyCharSet: d.CharSet = int16_t(n); break;
        case KeyFontFace: CopyCut(d.FontFace, item.Value); break;
        // The 16-bit fields keep only the low bits, so 70000 becomes 4464.
        case KeyFontHeight: d.FontHeight = int16_t(n); break;
        case KeyFontItalic: d.FontItalic = int16_t(n); break;
        case KeyFontWeight: d.FontWeight = int16_t(n); break;
        case KeyXLoc: d.X = int16_t(n); break;
        case KeyYLoc: d.Y = int16_t(n); break;
        // "4294967295" is stored as -1, and the writer prints it back as 4294967295.
        case KeyTextColor: d.TextColor = int32_t(uint32_t(n)); break;
        case KeyTextJust: d.TextJust = int16_t(n); break;
        case KeySysData:
        // SysData and Value fill the same member, and the later one in the file wins.
        case KeyValue: d.Value = item.Value; break;
        case KeyInUse: d.InUse = int16_t(n); break;
        default: break;
        }
    }
}
