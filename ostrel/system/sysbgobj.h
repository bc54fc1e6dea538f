// The palettes of system objects. Each button adds one object to the canvas
// at (100, 100), draws it and leaves the palette open for the next one until
// "Close Window"; closing undoes nothing.
//   CSysdiag  "Add System Tools": the command, password and protected-layer
//             buttons and the two communication lamps.
//   CSysbgobj "Basic Graphic Objects": the background rectangle and the line.
#pragma once

#include <windows.h>

#include "dlg/dialog.h"
#include "ostrel_api.h"

class APPOBJ;

class CSysPalette : public dlg::Dialog {
public:
    CSysPalette(int templ, HWND canvas) : Dialog(templ), canvas_(canvas) {}

protected:
    // The object of a button of the palette, or null for any other control.
    virtual APPOBJ* Make(int id) = 0;
    // After the new object is in the canvas list and drawn.
    virtual void Added(int, APPOBJ*) {}
    bool OnCommand(int id, int code, HWND control) override;
    HWND canvas() const { return canvas_; }

private:
    HWND canvas_;
};

class CSysbgobj : public CSysPalette {
public:
    enum { Template = 184, RectangleButton = 1024, LineButton = 1025 };
    explicit CSysbgobj(HWND canvas) : CSysPalette(Template, canvas) {}

protected:
    APPOBJ* Make(int id) override;
};

class CSysdiag : public CSysPalette {
public:
    enum { Template = 170, LedButton = 1002, LayerButton = 1003, CommButton = 1004, StartButton = 1005,
           StopButton = 1006, HelpButton = 1007, PasswordButton = 1008, ProtectedButton = 1009,
           CommOutButton = 1031, CommInButton = 1032 };
    explicit CSysdiag(HWND canvas) : CSysPalette(Template, canvas) {}

protected:
    APPOBJ* Make(int id) override;
    void Added(int id, APPOBJ* object) override;
};

// The editing host opens the palettes on its canvas window, modal over the
// active window.
OSTREL_API void GetSysTools(HWND window);
OSTREL_API void GetSysBGO(HWND window);
