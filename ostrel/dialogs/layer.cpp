#include "layer.h"

CLayer::CLayer(int* layer) : Dialog(Template), layer_(layer) {}

bool CLayer::OnInit()
{
    SendDlgItemMessageA(hwnd(), LayerId, EM_LIMITTEXT, 8, 0);
    SetInt(LayerId, layer_ ? *layer_ : 0);
    return true;
}

bool CLayer::OnCommand(int id, int code, HWND control)
{
    // Text that is no number gives layer 0; any number is taken as it is.
    if (id == IDOK && layer_) *layer_ = Int(LayerId, 8);
    return Dialog::OnCommand(id, code, control);
}
