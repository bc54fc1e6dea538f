// The value display's "Analog Display Setup" (WBindef, template "WBINDEF")
// with its "Analog Display Advanced Setup" page (WBindef1, "IDD_WBINDEF1"),
// and the "Define IO Bit Device" dialog (WBitdef, "WBITDEF"). All three work
// on their own numbers; the opener takes them back after a result of 1.
#pragma once

#include <cstdint>

#include "dlg.h"

class APToolMultiCap;
class CDvDevice;
class WIOBinDisp;

class OSTREL_API WBindef : public Dlg {
public:
    enum {
        ActionId = 1000, TerminalId = 1001, LabelId = 1019, InputLowId = 1017, InputHighId = 1018,
        TypeId = 1009, CaptureNameId = 1023, SetId = 1036, SelectCaptureId = 1021, AdvancedId = 1022,
    };
    enum { NameSize = 40 };

    float InputLow = 0.0f;
    float InputHigh = 0.0f;
    int32_t BinaryLow = 0;
    int32_t BinaryHigh = 0;
    CDvDevice* Device = nullptr;
    WIOBinDisp* Display = nullptr;
    int16_t SetNumber = -1;                 // the data set the display feeds, -1: none
    char ActionName[NameSize] = {};
    char TerminalName[NameSize] = {};
    char CaptureName[NameSize] = {};
    int32_t DisplayType = 0;                // index into DataTypeNames
    int32_t DecimalPlaces = 0;

    // A capture tool and set (1 up to its count) chosen in this dialog: the
    // opener connects the display to it after OK only.
    APToolMultiCap* ChosenCapture = nullptr;
    int16_t ChosenSet = 0;

    WBindef(const char* templateName, int displayType, WIOBinDisp* display, HWND parent);

    void InitDlg(HWND window) override;
    bool DoControls(HWND window, WPARAM command) override;
    bool DoOk(HWND window) override;
    void OnPaint(HWND window) override;

private:
    void ShowCapture(HWND window) const;
};

class OSTREL_API WBindef1 : public Dlg1 {
public:
    enum { BinaryLowId = 1000, BinaryHighId = 1001, DecimalsId = 1007 };

    int32_t BinaryLow = 0;
    int32_t BinaryHigh = 0;
    int32_t DecimalPlaces = 0;

    WBindef1(const char* templateName, HWND parent, const WBindef& owner);

    void InitDlg(HWND window) override;
    bool DoControls(HWND window, WPARAM command) override;
    bool DoOk(HWND window) override;
    void OnPaint(HWND window) override;
};

class OSTREL_API WBitdef : public Dlg {
public:
    enum { DeviceId = 1000, MessageId = 1001, InputLocationId = 101, MessagePositionId = 102, SubNodeId = 1007 };

    int32_t InputLocation = 0;
    int32_t MessagePosition = 0;
    int32_t DeviceNumber = 0;
    int32_t MessageNumber = 0;
    int32_t SubNode = 0;

    explicit WBitdef(const char* templateName);

    void InitDlg(HWND window) override;
    bool DoOk(HWND window) override;
};
