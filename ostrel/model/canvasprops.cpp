#include "canvasprops.h"

#include <cstdio>
#include <string>
#include <vector>

// PROPERTY-LIST HOOK: the shared property list (WPL, with AddPropertyLocal) is
// being added by the dialog work. Until it is part of the library the lines are
// formatted here and kept in this small list; the dialog work replaces the two
// bodies below with WPL.AddPropertyLocal(mask, name, value).
namespace {
struct Line {
    unsigned char mask;
    std::string text;
};
std::vector<Line>& Lines()
{
    static std::vector<Line> lines;
    return lines;
}
void Add(unsigned char mask, const char* text)
{
    if (Lines().size() < 30) Lines().push_back({mask, std::string(text).substr(0, 39)});
}
}  // namespace

void AddPropertyLine(unsigned char mask, const char* name, int value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s: \t%X", name ? name : "", unsigned(value));
    Add(mask, text);
}

void AddPropertyLine(unsigned char mask, const char* name, const char* value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s: \t%s", name ? name : "", value ? value : "");
    Add(mask, text);
}
