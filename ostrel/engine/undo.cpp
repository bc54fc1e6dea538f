#include "undo.h"

#include "appbase.h"
#include "apptool.h"
#include "errors.h"
#include "globals.h"
#include "iobase.h"
#include "mouse.h"
#include "profile.h"
#include "registry.h"
#include "wcomct.h"
#include "wiomsg.h"

int UndoSaved = 0;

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
    HANDLE file = CreateFileA(UNDO_FILE_NAME, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ShowMessageBox(hWndMain, "Temporary Buffer Unavailable", "Error", MB_OK);
        return;
    }
    // Numbering, linking and writing go over the same records in the same
    // order as a save: loaded drivers, canvas objects, tools, requests.
    for (int i = 0; i < DriverCount; ++i)
        if (DriverTable[i] && DriverTable[i]->Loaded) DriverTable[i]->BuildId();
    for (size_t i = 0; i < ::array.size(); ++i)
        if (::array[i]) ::array[i]->BuildId();
    for (size_t i = 0; i < APToolArray.size(); ++i)
        if (APToolArray[i]) APToolArray[i]->BuildId();
    for (size_t i = 0; i < DRarray.size(); ++i)
        if (DRarray[i]) DRarray[i]->BuildId();

    for (int i = 0; i < DriverCount; ++i)
        if (DriverTable[i] && DriverTable[i]->Loaded) DriverTable[i]->BuildLink();
    for (size_t i = 0; i < ::array.size(); ++i)
        if (::array[i]) ::array[i]->BuildLink();
    for (size_t i = 0; i < APToolArray.size(); ++i)
        if (APToolArray[i]) APToolArray[i]->BuildLink();
    for (size_t i = 0; i < DRarray.size(); ++i)
        if (DRarray[i]) DRarray[i]->BuildLink();

    for (int i = 0; i < DriverCount; ++i)
        if (DriverTable[i] && DriverTable[i]->Loaded) DriverTable[i]->NSaveToFile(file, 0);
    for (size_t i = 0; i < ::array.size(); ++i)
        if (::array[i]) ::array[i]->NSaveToFile(file, 0);
    for (size_t i = 0; i < APToolArray.size(); ++i)
        if (APToolArray[i]) APToolArray[i]->NSaveToFile(file, 0);
    for (size_t i = 0; i < DRarray.size(); ++i)
        if (DRarray[i]) DRarray[i]->NSaveToFile(file, 0);
    CloseHandle(file);
}

void SetupUndo(HWND)
{
    HANDLE file = CreateFileA(UNDO_FILE_NAME, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

void Undo(HWND window)
{
    LoadProfile(UNDO_FILE_NAME, window);
}
