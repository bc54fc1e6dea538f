#include "label.h"

#include "appbase.h"
#include "record.h"

CLabel::CLabel(APPBase* object, HWND) : Dialog(Template), object_(object)
{
    if (object_) CopyText(text_, object_->Label);
}

bool CLabel::OnInit()
{
    // The label holds 27 characters and its terminator: no more can be typed.
    SendDlgItemMessageA(hwnd(), TextId, EM_LIMITTEXT, APPBase::LabelLength, 0);
    SetText(TextId, text_);
    return true;
}

bool CLabel::OnCommand(int id, int code, HWND control)
{
    if (id == IDOK) {
        CopyText(text_, Text(TextId, APPBase::LabelLength).c_str());
        if (object_) object_->AddLabel(text_);
    }
    return Dialog::OnCommand(id, code, control);
}
