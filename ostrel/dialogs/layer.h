// "Set Layer" (template 168): edits one layer number held by the caller.
#pragma once

#include "dlg/dialog.h"
#include "ostrel_api.h"

class OSTREL_API CLayer : public dlg::Dialog {
public:
    enum { Template = 168, LayerId = 1000 };

    // The caller's int receives the layer after OK only (-1: every layer).
    explicit CLayer(int* layer);

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;

private:
    int* layer_;
};
