/*
 * Lets the user pick one event class of one controller, such as for an event condition. OnInit
 * fills a combo box with the controller's name and another with the controller's classes, storing
 * each class's key with its entry. On OK, OnCommand finds the chosen text among the entries, reads
 * back the stored key and asks the controller for the matching names. The results are left in Key,
 * ControllerName and ClassName for the caller to read after the dialog closes.
 */
#include "cevr.h"

#include <string>

#include "apptool.h"
#include "znevent.h"

CCevr::CCevr(ZNEventControl* controller, APTEv* info)
    : Dialog(Template, hPellomInst), controller_(controller), info_(info)
{
}

bool CCevr::OnInit()
{
    // The controller box always holds exactly one entry, this controller's ToolName, already
    // selected.
    HWND controllers = Item(ControllerId);
    SendMessageA(controllers, CB_RESETCONTENT, 0, 0);
    SendMessageA(controllers, CB_ADDSTRING, 0, LPARAM(controller_->ToolName));
    SendMessageA(controllers, CB_SETCURSEL, 0, 0);

    HWND classes = Item(ClassId);
    SendMessageA(classes, CB_RESETCONTENT, 0, 0);
    // Classes are listed only for an event tool that has at least one class; otherwise the box
    // stays empty and OK yields Key -1.
    if (controller_->ClassChain && controller_->ToolKind == EventToolKind) {
        LRESULT at = SendMessageA(classes, CB_ADDSTRING, 0, LPARAM("(none)"));
        // The item data -1 marks "(none)", which OK turns into Key -1 with both names empty.
        SendMessageA(classes, CB_SETITEMDATA, WPARAM(at), LPARAM(-1));
        for (ZNEventClass* c = controller_->ClassChain; c; c = c->Next) {
            at = SendMessageA(classes, CB_ADDSTRING, 0, LPARAM(c->ClassName));
            // The key travels with the entry, so OK reads it back wherever the entry ended up in
            // the list.
            SendMessageA(classes, CB_SETITEMDATA, WPARAM(at), LPARAM(c->ClassKey));
        }
        SendMessageA(classes, CB_SETCURSEL, 0, 0);
    }
    return true;
}

bool CCevr::OnCommand(int id, int code, HWND control)
{
    // Every command other than OK, Cancel included, is left to the base dialog.
    if (id != IDOK) return Dialog::OnCommand(id, code, control);
    // The chosen text names the class: the first entry with exactly that text.
    std::string chosen = Text(ClassId, 29);
    HWND classes = Item(ClassId);
    // Letter case counts: the list box's own search would ignore it.
    LRESULT at = CB_ERR;
    LRESULT count = SendMessageA(classes, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count && at == CB_ERR; ++i) {
        LRESULT length = SendMessageA(classes, CB_GETLBTEXTLEN, WPARAM(i), 0);
        // A negative length is CB_ERR for an entry that cannot be read, so that entry is skipped.
        if (length < 0) continue;
        // One extra byte leaves room for the terminating null that CB_GETLBTEXT writes; the resize
        // then drops it.
        std::string entry(size_t(length) + 1, '\0');
        SendMessageA(classes, CB_GETLBTEXT, WPARAM(i), LPARAM(&entry[0]));
        entry.resize(size_t(length));
        if (entry == chosen) at = i;
    }
    // Text that matches no entry gives -1, the same as "(none)".
    Key = at == CB_ERR ? -1 : int(SendMessageA(classes, CB_GETITEMDATA, WPARAM(at), 0));
    ControllerName.clear();
    ClassName.clear();
    if (Key != -1) {
        APTEv found = {};
        // The names are filled only while the controller still has a class with this key;
        // otherwise they stay empty and Key keeps its value.
        if (controller_->GetEventInfo(hwnd(), &found, Key)) {
            ControllerName = found.ControllerName;
            ClassName = found.ClassName;
        }
    }
    End(IDOK);
    return true;
}
