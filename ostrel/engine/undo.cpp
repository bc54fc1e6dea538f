#include "undo.h"

#include "appbase.h"
#include "apptool.h"
#include "errors.h"
#include "fileio.h"
#include "globals.h"
#include "iobase.h"
#include "mouse.h"
#include "profile.h"
#include "registry.h"
#include "wcomct.h"
#include "wiomsg.h"
#include "win/scoped.h"

int UndoSaved = 0;

namespace {
// The last snapshot could not be written whole: there is nothing to undo to.
bool g_snapshotLost = false;

void ReportLostSnapshot()
{
    ShowMessageBox(hWndMain, "Temporary Buffer Unavailable", "Error", MB_OK);
}
}  // namespace

void DeselectAll(HWND window)
{
    for (size_t i = 0; i < ::array.size(); ++i)
        if (::array[i]) ::array[i]->DeSelect(window, -1, -1);
    for (size_t i = 0; i < WCArray.size(); ++i)
        if (WCArray[i]) WCArray[i]->DeSelect(window, -1, -1);
    for (size_t i = 0; i < APToolArray.size(); ++i)
        if (APToolArray[i]) APToolArray[i]->DeSelect(window, -1, -1);
    SelectedLayer = -1;
    if (window) InvalidateRect(window, nullptr, TRUE);
}

void SelectThisItem(unsigned id, HWND window)
{
    DeselectAll(window);
    for (size_t i = 0; i < HitList.size(); ++i) {
        HitItem* item = HitList[i];
        // An object deleted since the click is not touched.
        if (!item || unsigned(item->CommandId) != id || !IsOnCanvas(item->Object)) continue;
        item->Object->Select();
        const char* name = item->Object->Label[0] ? item->Object->Label : item->Object->GetDesc();
        if (window) SendMessageA(window, StatusTextMessage, 0, LPARAM(name));
    }
}

void SaveforUndo()
{
    NextObId = 0;
    UndoSaved = 1;
    DevStat = true;
    win::Handle file(CreateFileA(UNDO_FILE_NAME, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_TEMPORARY, nullptr));
    if (!file) {
        g_snapshotLost = true;
        ReportLostSnapshot();
        return;
    }
    // The records of a save without the preferences record.
    NumberProfileRecords(nullptr);
    LinkProfileRecords(nullptr);
    unsigned long failuresBefore = FWriteFailures;
    WriteProfileRecords(file.get(), nullptr, false, nullptr);
    g_snapshotLost = FWriteFailures != failuresBefore;
    if (g_snapshotLost) {
        // A partial snapshot would load as a damaged profile.
        file.reset();
        DeleteFileA(UNDO_FILE_NAME);
        ReportLostSnapshot();
    }
}

void SetupUndo(HWND)
{
    win::Handle created(CreateFileA(UNDO_FILE_NAME, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
}

void Undo(HWND window)
{
    // Without a whole snapshot the canvas stays as it is.
    if (g_snapshotLost) {
        ReportLostSnapshot();
        return;
    }
    // The profile keeps its name, so its ini settings stay where they are.
    LoadProfileRecords(UNDO_FILE_NAME, window, false);
    // The canvas now differs from the profile on disk (the load marked it
    // unchanged): a host asks before it closes.
    DevStat = true;
}
