#include "fonts.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <unordered_map>

#include "globals.h"
#include "win/scoped.h"

namespace {

// Distinct fonts kept at most: far more than a screen uses, far fewer than
// the process's GDI handles.
const size_t TableBound = 512;

// Strings measured in one font kept at most; a screen whose values keep
// changing starts over rather than growing without end.
const size_t ExtentBound = 4096;

struct FontTable {
    win::CriticalSection lock;   // texts are also drawn from the request thread
    std::unordered_map<std::string, HFONT> fonts;
    // The extents of the strings drawn in each shared font, by font.
    std::unordered_map<HFONT, std::unordered_map<std::string, SIZE>> extents;
};

FontTable& Table()
{
    static FontTable* table = new FontTable;
    return *table;
}

void ReleaseSharedFonts()
{
    FontTable& table = Table();
    win::ReleaseUnlessLocked(table.lock, [&table] {
        for (auto& entry : table.fonts) DeleteObject(entry.second);
        table.fonts.clear();
        table.extents.clear();
    });
}

// The settings as a key: the fields before the face name, then the face name
// up to its NUL (what follows it never matters to the font).
std::string KeyOf(const LOGFONTA& settings)
{
    size_t head = offsetof(LOGFONTA, lfFaceName);
    size_t face = strnlen(settings.lfFaceName, LF_FACESIZE);
    std::string key(reinterpret_cast<const char*>(&settings), head);
    key.append(settings.lfFaceName, face);
    return key;
}

HFONT MakeFont(const LOGFONTA& settings)
{
    LOGFONTA copy = settings;
    copy.lfFaceName[LF_FACESIZE - 1] = '\0';
    return CreateFontIndirectA(&copy);
}

}  // namespace

LOGFONTA FontSettingsOf(int height, int width, int orientation, int weight, BYTE italic, BYTE charSet,
                        const char* face, size_t faceSize)
{
    LOGFONTA font = {};
    font.lfHeight = height;
    font.lfWidth = width;
    font.lfOrientation = orientation;
    font.lfWeight = weight;
    font.lfItalic = italic;
    font.lfCharSet = charSet;
    std::memcpy(font.lfFaceName, face, strnlen(face, std::min(faceSize, size_t(LF_FACESIZE - 1))));
    return font;
}

HFONT SharedFont(const LOGFONTA& settings)
{
    std::string key = KeyOf(settings);
    FontTable& table = Table();
    win::Lock lock(table.lock);
    auto found = table.fonts.find(key);
    if (found != table.fonts.end()) return found->second;
    if (table.fonts.size() >= TableBound) return nullptr;
    HFONT font = MakeFont(settings);
    if (!font) return nullptr;
    if (table.fonts.empty()) AddShutdownHook(ReleaseSharedFonts);
    table.fonts.emplace(std::move(key), font);
    table.extents[font];
    return font;
}

bool SharedTextExtent(HFONT font, HDC dc, const char* text, int length, SIZE& size)
{
    if (!font || !text || length < 0) return false;
    FontTable& table = Table();
    win::Lock lock(table.lock);
    auto shared = table.extents.find(font);
    if (shared == table.extents.end()) return false;
    std::string key(text, size_t(length));
    auto found = shared->second.find(key);
    if (found != shared->second.end()) {
        size = found->second;
        return true;
    }
    if (!GetTextExtentPoint32A(dc, text, length, &size)) return false;
    if (shared->second.size() >= ExtentBound) shared->second.clear();
    shared->second.emplace(std::move(key), size);
    return true;
}

TextFont::TextFont(const LOGFONTA& settings) : font_(SharedFont(settings))
{
    if (!font_) {
        font_ = MakeFont(settings);
        owned_ = font_ != nullptr;
    }
}

TextFont::~TextFont()
{
    if (owned_) DeleteObject(font_);
}

FontInDC::FontInDC(HDC dc, const TextFont& font) : dc_(dc)
{
    if (!dc || !font.get() || GetCurrentObject(dc, OBJ_FONT) == font.get()) return;
    HGDIOBJ previous = SelectObject(dc, font.get());
    if (!font.shared() || !win::PaintDCLoan::Lends(dc)) previous_ = previous;
}

FontInDC::~FontInDC()
{
    if (previous_) SelectObject(dc_, previous_);
}
