// WComCT: the base of the communication objects that lie on the canvas beside
// the display objects (the serial driver's object derives from it). They live
// in WCArray and are not written to a profile.
#pragma once

#include "appbase.h"

class APPOBJ;

class OSTREL_API WComCT : public APPBase {
public:
    HWND Window = nullptr;   // the window the object was placed on

    enum { RecordSize = 208 };

    WComCT();
    WComCT(HWND window, int x, int y, int width, int height, const char* name);
    explicit WComCT(APPOBJ& unused);
    WComCT(const WComCT&) = default;
    WComCT& operator=(const WComCT&) = default;

    ~WComCT() override;
    // The communication set-up hook.
    virtual void Setup(HWND window);
};

RECORD_SIZE(WComCT, 208);
RECORD_FIELD(WComCT, Window, 204);
