// WBTN0001: the two-state push button of a screen, a square LED with a state
// and two captions. Each run-mode press flips the state, redraws the button
// and hands its command to the device its I/O point is bound to. Device
// plug-ins derive their own canvas buttons from it.
#pragma once

#include "wled.h"

class CDvDevice;

class OSTREL_API WBTN0001 : public WLED1 {
public:
    uint8_t BtnState = 0;           // 1 open, 0 closed
    RecordPad<3> pad301;
    int32_t TextX = 0;              // caption layout: stored, copied, exported
    int32_t TextY = 0;
    int32_t PtSize = 0;
    int32_t Reserved316 = 0;
    int32_t SLen = 0;
    uint8_t Justification = 0;
    RecordPad<3> pad325;
    int32_t Reserved328 = 0;
    char AText1[40] = {};           // caption while open
    char AText2[40] = {};           // caption while closed
    char FontFace[20] = {};
    RECT TextRect = {};
    uint8_t CmdCode = 0;            // passed to the device's ExecuteCmd
    uint8_t CmdCode2 = 0;
    RecordPad<2> pad450;
    CDvDevice* CDvDev = nullptr;    // the construction device; meaningless in a stored record

    enum { RecordSize = 456, Type = TypeId::WBTN0001 };

    WBTN0001(HWND window, int x, int y, int width, int height, const char* label, CDvDevice* device,
             unsigned char command, unsigned char second);
    WBTN0001(void* file, HWND window);
    WBTN0001();
    explicit WBTN0001(WBTN0001*& other);
    WBTN0001(const WBTN0001&) = default;
    WBTN0001& operator=(const WBTN0001&) = default;

    using WLED1::BuildId;
    using WLED1::BuildLink;
    using WLED1::Export;
    void NSaveToFile(HANDLE file, int mode) override;
    void BuildId() override;
    void BuildLink() override;
    void Export() override;

    ~WBTN0001() override;
    void RunCmd(HWND window, int layerA, int layerB, int dx, int dy, unsigned int message) override;
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;
    void GetMember() override;
    void DefineIOMessage(Dlg* dialog, APPOBJ* object, HINSTANCE module, HWND window) override;

protected:
    void TidyLoaded();
    // What a button made from another takes of it: draw offset, size,
    // colours, button rectangle and layer.
    void CopyLook(const WBTN0001& other);
};

RECORD_SIZE(WBTN0001, 456);
RECORD_FIELD(WBTN0001, BtnState, 300);
RECORD_FIELD(WBTN0001, TextX, 304);
RECORD_FIELD(WBTN0001, TextY, 308);
RECORD_FIELD(WBTN0001, PtSize, 312);
RECORD_FIELD(WBTN0001, Reserved316, 316);
RECORD_FIELD(WBTN0001, SLen, 320);
RECORD_FIELD(WBTN0001, Justification, 324);
RECORD_FIELD(WBTN0001, Reserved328, 328);
RECORD_FIELD(WBTN0001, AText1, 332);
RECORD_FIELD(WBTN0001, AText2, 372);
RECORD_FIELD(WBTN0001, FontFace, 412);
RECORD_FIELD(WBTN0001, TextRect, 432);
RECORD_FIELD(WBTN0001, CmdCode, 448);
RECORD_FIELD(WBTN0001, CmdCode2, 449);
RECORD_FIELD(WBTN0001, CDvDev, 452);
