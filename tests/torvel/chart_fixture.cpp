/*
 * Helpers shared by the chart tests. A canvas object answers capture requests and counts them. A
 * little-endian reader parses record files: a 148-byte header, then 8-byte float pairs. Other
 * helpers list and delete files by wildcard, and create and tear down charts in the global tool
 * and canvas lists.
 */
#include "chart_fixture.h"

#include <algorithm>
#include <cstring>

#include "globals.h"
#include "profile.h"
#include "rqthread.h"
#include "testsupport.h"
#include "torveldv.h"

void ValueSource::GetData(APPTool* tool, short command, short set, unsigned long count)
{
    // asked counts every call, including those not answered; only command 1 with a tool answers,
    // passing count as x.
    ++asked;
    if (tool && command == 1) tool->PutData(static_cast<unsigned char>(set), float(count), value.load());
}

RecordFile ReadRecordFile(const std::string& path)
{
    RecordFile f;
    std::vector<uint8_t> b = testsupport::ReadFileBytes(path);
    // Shorter files return ok false with every field at its default; a 164-byte file yields two
    // samples, and a trailing part under 8 bytes is ignored.
    if (b.size() < 148) return f;
    auto u32 = [&](size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24; };
    auto f32 = [&](size_t at) {
        uint32_t v = u32(at);
        float out;
        std::memcpy(&out, &v, 4);
        return out;
    };
    f.ok = true;
    f.type = u32(0);
    f.format = uint16_t(b[4] | b[5] << 8);
    f.name.assign(reinterpret_cast<const char*>(&b[6]), strnlen(reinterpret_cast<const char*>(&b[6]), 20));
    f.sets = b[26];
    f.xMax = f32(28);
    f.xMin = f32(32);
    f.yMax = f32(36);
    f.yMin = f32(40);
    f.start = u32(44);
    f.zeros = std::all_of(b.begin() + 48, b.begin() + 148, [](uint8_t v) { return v == 0; });
    for (size_t at = 148; at + 8 <= b.size(); at += 8) f.samples.push_back({f32(at), f32(at + 4)});
    return f;
}

std::vector<std::string> FilesIn(const std::string& pattern)
{
    std::vector<std::string> out;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return out;
    // cFileName holds no folder; a pattern without a backslash gives npos + 1 = 0, an empty
    // folder.
    std::string folder = pattern.substr(0, pattern.find_last_of('\\') + 1);
    do {
        out.push_back(folder + data.cFileName);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    std::sort(out.begin(), out.end());
    return out;
}

void RemoveFiles(const std::string& pattern)
{
    for (const std::string& f : FilesIn(pattern)) DeleteFileA(f.c_str());
}

TorvelDv* NewChart(const char* name, int x, int y, int w, int h)
{
    auto* chart = new TorvelDv(nullptr, x, y, w, h, "TorvelDv");
    std::strncpy(chart->ChartName, name, sizeof chart->ChartName - 1);
    AddToAPToolArray(chart);
    return chart;
}

void ClearLists()
{
    EngineGuard lock;
    // Every tool is deleted before the canvas objects, with the engine lock held, and both lists
    // are left empty.
    for (APPTool* t : APToolArray) delete t;
    APToolArray.clear();
    for (APPOBJ* o : ::array) delete o;
    ::array.clear();
}
