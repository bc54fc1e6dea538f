// WBTN0007: the controller button. A push button on the canvas, made by the
// controller's definition dialog for one of the device's command actions
// (PID, display, set point, station); a click in run mode opens that
// command's dialog through the device's RunDeviceCmd. Its record is the base
// button's image and the two message ids of the action.
#pragma once

#include <windows.h>
#include <cstdint>

#include "record.h"
#include "wbtn.h"
#include "zenmar_api.h"

class ZenmarDv;

class ZENMAR_API WBTN0007 : public WBTN0001 {
public:
    uint8_t CommandCode = 0;     // inbound message id of the command action (6 to 9)
    uint8_t CommandCode2 = 0;    // its outbound message id
    RecordPad<2> pad458;
    int32_t Reserved460 = 0;

    enum : uint32_t { Type = 0x2000065 };
    enum { RecordSize = 464 };

    WBTN0007(HWND window, int x, int y, int width, int height, const char* label, CDvDevice* device,
             unsigned char command, unsigned char second);
    // A button read from a profile record at the file's position.
    WBTN0007(HANDLE file, HWND window);
    // A new button like another: command, place, size, colours and layer.
    explicit WBTN0007(const WBTN0007*& other);
    // Member-wise, except what the destructor frees: the copy has its own
    // connector and no attached texts, so neither is freed twice.
    WBTN0007(const WBTN0007& other);
    WBTN0007& operator=(const WBTN0007&) = delete;

    using WBTN0001::BuildId;
    using WBTN0001::BuildLink;
    using WBTN0001::Export;
    void NSaveToFile(HANDLE file, int mode) override;

    ~WBTN0007() override;
    void RunCmd(HWND window, int layerA, int layerB, int dx, int dy, unsigned int message) override;
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;

protected:
    // A button of another controller model: its own type id and record name.
    WBTN0007(HWND window, int x, int y, int width, int height, const char* label, CDvDevice* device,
             unsigned char command, unsigned char second, uint32_t type);
    WBTN0007(HANDLE file, HWND window, uint32_t type, const char* name);
    WBTN0007(const WBTN0007* other, uint32_t type);
    // The device to run a command on, or null.
    ZenmarDv* Device();
};

RECORD_SIZE(WBTN0007, 464);
RECORD_FIELD(WBTN0007, CommandCode, 456);
RECORD_FIELD(WBTN0007, CommandCode2, 457);
RECORD_FIELD(WBTN0007, pad458, 458);
RECORD_FIELD(WBTN0007, Reserved460, 460);

// WBTN0005: the controller button of the Zenmar3 model: the same record and
// constructors, its own type id, drawn as the plain button. It shows pressed
// from button down to button up; like WBTN0007 it opens no dialog while
// polling runs, as the request thread owns the line then.
class ZENMAR_API WBTN0005 : public WBTN0007 {
public:
    enum : uint32_t { Type = 34 };

    WBTN0005(HWND window, int x, int y, int width, int height, const char* label, CDvDevice* device,
             unsigned char command, unsigned char second);
    WBTN0005(HANDLE file, HWND window);
    // A new button like another: command, place, size, colours and layer.
    explicit WBTN0005(const WBTN0005*& other);
    WBTN0005(const WBTN0005&) = default;
    WBTN0005& operator=(const WBTN0005&) = delete;
    ~WBTN0005() override;

    void RunCmd(HWND window, int layerA, int layerB, int dx, int dy, unsigned int message) override;
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;
};

// The button the plug-in's model places.
#ifdef ZENMAR3
using ZenmarButton = WBTN0005;
#else
using ZenmarButton = WBTN0007;
#endif
