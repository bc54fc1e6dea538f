// The data map view ("Data Map View"): a resizable list with one line per
// shown item of a device's data map: action, terminal, value decoded from the
// data map's buffer, data type and the label of the object that shows it.
// "Refresh" reads the values again and from then on every 5 seconds;
// choosing a line selects and highlights the bound object.
#pragma once

#include <windows.h>

#include <string>

#include "dlg/dialog.h"
#include "ostrel_api.h"

class CDvDevice;
struct CDvDMapItem;

class OSTREL_API CDmap : public dlg::Dialog {
public:
    enum { Template = 172, ListId = 1006, RefreshId = 3, RefreshTimer = 1, RefreshMs = 5000 };
    enum { LineSize = 120 };

    explicit CDmap(CDvDevice* device);

    // The list line of data map item `index` of the device (at most
    // LineSize - 1 characters), or "" when the item shows no line.
    static std::string ItemLine(CDvDevice* device, int index);

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

private:
    void FillList();
    void OnSelect();

    CDvDevice* device_;
};

// "View Data Map" of a device: the view, modal over `parent`.
OSTREL_API void ShowDataMapView(CDvDevice* device, HWND parent);
