// Shared pieces of the chart tests: a canvas object that answers a chart's
// capture request with a scripted value, the record file read back byte by
// byte, and a chart made without its placement dialog.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "iobase.h"

class TorvelDv;

// Answers GetData (command 1) with its current value through the tool's PutData.
class ValueSource : public APPOBJ {
public:
    explicit ValueSource(float value) : APPOBJ(nullptr, 300, 300, 40, 20, "source"), value(value)
    {
        SetType(0x2000003);
    }
    void GetData(APPTool* tool, short command, short set, unsigned long count) override;
    std::atomic<float> value;
    std::atomic<int> asked{0};
};

// A record file as its bytes say: header fields and the samples.
struct RecordFile {
    bool ok = false;
    uint32_t type = 0;
    uint16_t format = 0;
    std::string name;
    uint8_t sets = 0;
    float xMax = 0, xMin = 0, yMax = 0, yMin = 0;
    uint32_t start = 0;
    bool zeros = false;   // bytes 48 to 147 are zero
    std::vector<std::pair<float, float>> samples;
};
RecordFile ReadRecordFile(const std::string& path);

// The files of a folder matching a pattern ("CHARTS\\*.dat"), sorted.
std::vector<std::string> FilesIn(const std::string& pattern);
void RemoveFiles(const std::string& pattern);

// A new chart as a host places it, without the properties dialog.
TorvelDv* NewChart(const char* name, int x = 10, int y = 10, int w = 200, int h = 200);
// Empties the tool and canvas lists (deleting what they hold).
void ClearLists();
