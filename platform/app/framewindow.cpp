/*
 * Builds a frame window that holds an optional toolbar, status bar and view, and routes commands
 * through them. ToolBar fills itself from a button-list resource and a bitmap with the same id.
 * StatusBar sizes its panes from their string texts. FrameWindow lays the bars out around the
 * view. Commands go to the view, then the frame, then the Application. QueryCommand asks that same
 * chain to enable menu items and toolbar buttons, and a command nobody answers is disabled. A
 * prompt string splits at its first newline into status text before it and tip text after it.
 */
#include "framewindow.h"

#include <cstring>

#include "application.h"

namespace app {

namespace {
// Resource type under which LoadToolBar looks for the button list.
const WORD kToolBarResource = 241;

#pragma pack(push, 1)
// Packed to match the resource bytes. It is copied out with memcpy rather than read through a
// cast.
struct ToolBarResource {
    WORD version;
    WORD width;
    WORD height;
    WORD count;
    // WORD items[count] follow
};
#pragma pack(pop)

Application* App() { return Application::Current(); }
HINSTANCE Module()
{
    // Falls back to the executable's module when no Application exists.
    return App() ? App()->instance() : GetModuleHandleA(nullptr);
}
}  // namespace

// ---------------------------------------------------------------- ToolBar

bool ToolBar::Create(HWND parent, DWORD style, UINT id)
{
    hwnd_ = CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr,
                            style | CCS_TOP | CCS_NODIVIDER | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS, 0, 0, 0,
                            0, parent, HMENU(UINT_PTR(id)), Module(), nullptr);
    if (!hwnd_) return false;
    // Must be sent before any button is added.
    SendMessageA(hwnd_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    return true;
}

bool ToolBar::LoadToolBar(HINSTANCE module, UINT resourceId)
{
    if (!hwnd_) return false;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(resourceId), MAKEINTRESOURCEA(kToolBarResource));
    if (!found) return false;
    DWORD size = SizeofResource(module, found);
    HGLOBAL loaded = LoadResource(module, found);
    const auto* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (!data || size < sizeof(ToolBarResource)) return false;
    ToolBarResource head;
    std::memcpy(&head, data, sizeof head);
    // Rejects a version other than 1 and data too short for its ids. With count 3, the resource
    // must hold at least 8 + 6 = 14 bytes.
    if (head.version != 1 || size < sizeof head + head.count * sizeof(WORD)) return false;

    // The bitmap uses the same id as the button list.
    HBITMAP bitmap = CreateMappedBitmap(module, INT_PTR(resourceId), 0, nullptr, 0);
    if (!bitmap) return false;
    bitmap_.reset(bitmap);

    SendMessageA(hwnd_, TB_SETBITMAPSIZE, 0, MAKELPARAM(head.width, head.height));
    // Buttons are 7 pixels larger than their images each way, so 16×15 images give 23×22 buttons.
    SendMessageA(hwnd_, TB_SETBUTTONSIZE, 0, MAKELPARAM(head.width + 7, head.height + 7));
    BITMAP info = {};
    GetObjectA(bitmap, sizeof info, &info);
    TBADDBITMAP add = {nullptr, UINT_PTR(bitmap)};
    // The image count is the bitmap width divided by the image width, so a 160-wide strip of
    // 16-wide images gives 10. A zero width adds no images instead of dividing by zero.
    SendMessageA(hwnd_, TB_ADDBITMAP, head.width ? info.bmWidth / head.width : 0, LPARAM(&add));

    commands_.clear();
    std::vector<TBBUTTON> buttons;
    int image = 0;
    for (WORD i = 0; i < head.count; ++i) {
        WORD id;
        std::memcpy(&id, data + sizeof head + i * sizeof(WORD), sizeof id);
        TBBUTTON b = {};
        // An id of 0 is a separator and takes no image, so images count buttons only. Ids 10, 0,
        // 11 get images 0 and 1.
        if (id == 0) {
            b.fsStyle = TBSTYLE_SEP;
        } else {
            b.iBitmap = image++;
            b.idCommand = id;
            b.fsState = TBSTATE_ENABLED;
            b.fsStyle = TBSTYLE_BUTTON;
        }
        buttons.push_back(b);
        // commands_ keeps separators as 0, in button order.
        commands_.push_back(id);
    }
    SendMessageA(hwnd_, TB_ADDBUTTONSA, buttons.size(), LPARAM(buttons.data()));
    SendMessageA(hwnd_, TB_AUTOSIZE, 0, 0);
    return true;
}

bool ToolBar::IsEnabled(UINT id) const
{
    return hwnd_ && SendMessageA(hwnd_, TB_ISBUTTONENABLED, id, 0) != 0;
}

void ToolBar::Enable(UINT id, bool enable)
{
    // Sends only when the state changes, since UpdateToolBarStates calls this on every idle pass.
    if (hwnd_ && IsEnabled(id) != enable) SendMessageA(hwnd_, TB_ENABLEBUTTON, id, MAKELPARAM(enable, 0));
}

int ToolBar::Height() const
{
    if (!IsVisible()) return 0;
    RECT r;
    GetWindowRect(hwnd_, &r);
    return r.bottom - r.top;
}

// ---------------------------------------------------------------- StatusBar

bool StatusBar::Create(HWND parent, DWORD style, UINT id)
{
    hwnd_ = CreateWindowExA(0, STATUSCLASSNAMEA, nullptr, style | CCS_BOTTOM, 0, 0, 0, 0, parent,
                            HMENU(UINT_PTR(id)), Module(), nullptr);
    return hwnd_ != nullptr;
}

bool StatusBar::SetIndicators(HINSTANCE module, const UINT* ids, int count)
{
    // Between 1 and 255 panes are accepted.
    if (!hwnd_ || count <= 0 || count > 255) return false;
    panes_.clear();
    {
        win::WindowDC dc(hwnd_);
        win::Select font(dc, HGDIOBJ(SendMessageA(hwnd_, WM_GETFONT, 0, 0)));
        for (int i = 0; i < count; ++i) {
            Pane pane = {ids[i], PaneNormal, 0, std::string()};
            if (ids[i] == 0) {
                // An id of 0 makes a blank pane. As the first pane it stretches without borders;
                // anywhere else it stays zero wide.
                if (i == 0) pane.style = PaneStretch | PaneNoBorders;
            } else {
                char text[128];
                pane.text = LoadText(module, ids[i], text, sizeof text);
                SIZE extent = {};
                GetTextExtentPoint32A(dc, pane.text.c_str(), int(pane.text.size()), &extent);
                // The width is the text's extent in the bar's font plus 8 pixels.
                pane.width = extent.cx + 8;
            }
            panes_.push_back(pane);
        }
    }
    Layout();
    return true;
}

void StatusBar::SetPaneInfo(int index, UINT id, UINT style, int width)
{
    if (index < 0 || index >= PaneCount()) return;
    Pane& p = panes_[index];
    p.id = id;
    p.style = style;
    // A negative width is stored as 0.
    p.width = width < 0 ? 0 : width;
    Layout();
}

void StatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const
{
    if (index < 0 || index >= PaneCount()) {
        // An out-of-range index reports zeros.
        id = 0; style = 0; width = 0;
        return;
    }
    id = panes_[index].id;
    style = panes_[index].style;
    width = panes_[index].width;
}

bool StatusBar::SetPaneText(int index, const char* text)
{
    if (index < 0 || index >= PaneCount()) return false;
    // The control repaints a pane for every text it is given: a text that
    // did not change is not given again.
    if (!text) text = "";
    if (panes_[index].text == text) return true;
    panes_[index].text = text;
    ApplyText(index);
    return true;
}

std::string StatusBar::GetPaneText(int index) const
{
    if (index < 0 || index >= PaneCount()) return std::string();
    return panes_[index].text;
}

void StatusBar::ApplyText(int index)
{
    if (!hwnd_) return;
    // Only the border bits of the pane style reach the control, OR-ed with the pane index in
    // wParam.
    UINT drawStyle = panes_[index].style & (SBT_NOBORDERS | SBT_POPOUT);
    SendMessageA(hwnd_, SB_SETTEXTA, WPARAM(index | drawStyle), LPARAM(panes_[index].text.c_str()));
}

int StatusBar::Height() const
{
    if (!IsVisible()) return 0;
    RECT r;
    GetWindowRect(hwnd_, &r);
    return r.bottom - r.top;
}

void StatusBar::Layout()
{
    if (!hwnd_ || panes_.empty()) return;
    RECT client;
    GetClientRect(hwnd_, &client);
    int fixed = 0;
    for (const Pane& p : panes_)
        if (!(p.style & PaneStretch)) fixed += p.width;
    // Every stretch pane gets the whole spare width: the client width less all fixed widths, never
    // below 0. Edges are running right sides. A stretch pane plus panes 40 and 30 wide, in a
    // 300-wide bar, gives edges 230, 270 and 300.
    int spare = client.right - fixed;
    std::vector<int> edges;
    int right = 0;
    for (const Pane& p : panes_) {
        right += (p.style & PaneStretch) ? (spare > 0 ? spare : 0) : p.width;
        edges.push_back(right);
    }
    SendMessageA(hwnd_, SB_SETPARTS, edges.size(), LPARAM(edges.data()));
    // Each pane's text and border bits are sent again after the parts are set.
    for (int i = 0; i < PaneCount(); ++i) ApplyText(i);
}

// ---------------------------------------------------------------- FrameWindow

FrameWindow::~FrameWindow()
{
    if (accel_) DestroyAcceleratorTable(accel_);
}

bool FrameWindow::LoadFrame(UINT resourceId, DWORD style, HWND parent)
{
    HINSTANCE module = Module();
    resourceId_ = resourceId;
    char title[256];
    // The title is the string resource's text up to its first newline.
    LoadText(module, resourceId, title, sizeof title);
    if (char* nl = std::strchr(title, '\n')) *nl = '\0';
    HMENU menu = LoadMenuA(module, MAKEINTRESOURCEA(resourceId));
    // An accelerator table that is already loaded is kept.
    if (!accel_) accel_ = LoadAcceleratorsA(module, MAKEINTRESOURCEA(resourceId));
    icon_ = LoadIconA(module, MAKEINTRESOURCEA(resourceId));
    const char* cls = RegisterClass("app.Frame", CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW),
                                    HBRUSH(COLOR_WINDOW + 1), icon_);
    if (!Create(cls, title, style, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                parent, menu)) {
        // The menu is destroyed only when creation fails; after success the window holds it.
        if (menu) DestroyMenu(menu);
        return false;
    }
    if (icon_) {
        SendMessageA(hwnd(), WM_SETICON, ICON_BIG, LPARAM(icon_));
        SendMessageA(hwnd(), WM_SETICON, ICON_SMALL, LPARAM(icon_));
    }
    return true;
}

bool FrameWindow::PreCreateWindow(CreateParams&) { return true; }

bool FrameWindow::RouteCommand(UINT id, UINT code, HWND control)
{
    // The view comes first, then the frame, then the Application. The first target to take the
    // command ends the search.
    if (view_ && view_->hwnd() && view_->OnCommand(id, code, control)) return true;
    if (OnCommand(id, code, control)) return true;
    return App() && App()->OnCommand(id);
}

CommandState FrameWindow::QueryCommand(UINT id)
{
    CommandState state(id);
    if (view_ && view_->hwnd() && view_->OnUpdateCommand(state)) return state;
    if (OnUpdateCommand(state)) return state;
    if (App() && App()->OnUpdateCommand(state)) return state;
    // With no target, the command shows disabled and unchecked.
    state.handled = false;
    state.enabled = false;
    state.checked = false;
    return state;
}

bool FrameWindow::OnCommand(UINT id, UINT, HWND)
{
    switch (id) {
    case IdViewToolBar:
        // Without this bar the frame does not take the command. It then falls through to the
        // Application, and if nobody answers, the item shows disabled.
        if (!toolBar_) return false;
        ShowToolBar(!toolBar_->IsVisible());
        return true;
    case IdViewStatusBar:
        if (!statusBar_) return false;
        ShowStatusBar(!statusBar_->IsVisible());
        return true;
    case IdAppExit:
        // Posts WM_CLOSE, so the frame goes through its ordinary close handling.
        PostMessageA(hwnd(), WM_CLOSE, 0, 0);
        return true;
    }
    return false;
}

bool FrameWindow::OnUpdateCommand(CommandState& state)
{
    switch (state.id) {
    case IdViewToolBar:
        if (!toolBar_) return false;
        state.Handle(true, toolBar_->IsVisible());
        return true;
    case IdViewStatusBar:
        if (!statusBar_) return false;
        state.Handle(true, statusBar_->IsVisible());
        return true;
    case IdAppExit:
        state.Handle();
        return true;
    }
    return false;
}

void FrameWindow::RecalcLayout()
{
    if (!hwnd()) return;
    RECT client;
    GetClientRect(hwnd(), &client);
    int top = 0, bottom = client.bottom;
    if (toolBar_ && toolBar_->IsVisible()) {
        SendMessageA(toolBar_->hwnd(), TB_AUTOSIZE, 0, 0);
        top = toolBar_->Height();
    }
    if (statusBar_ && statusBar_->IsVisible()) {
        // WM_SIZE lets the status bar place itself; then its panes are re-laid for the new width.
        SendMessageA(statusBar_->hwnd(), WM_SIZE, 0, 0);
        statusBar_->Layout();
        bottom -= statusBar_->Height();
    }
    if (view_ && view_->hwnd())
        MoveWindow(view_->hwnd(), 0, top, client.right, bottom > top ? bottom - top : 0, TRUE);
}

void FrameWindow::ShowToolBar(bool show)
{
    if (!toolBar_ || !toolBar_->hwnd()) return;
    // SW_SHOWNA shows the bar without activating it.
    ShowWindow(toolBar_->hwnd(), show ? SW_SHOWNA : SW_HIDE);
    RecalcLayout();
}

void FrameWindow::ShowStatusBar(bool show)
{
    if (!statusBar_ || !statusBar_->hwnd()) return;
    ShowWindow(statusBar_->hwnd(), show ? SW_SHOWNA : SW_HIDE);
    RecalcLayout();
}

void FrameWindow::SetMessageText(const char* text)
{
    if (!statusBar_ || statusBar_->PaneCount() == 0) return;
    if (text) {
        statusBar_->SetPaneText(0, text);
    } else {
        // A null text shows the idle-message string.
        SetMessageText(UINT(IdsIdleMessage));
    }
}

void FrameWindow::SetMessageText(UINT stringId)
{
    char text[256];
    Prompt(stringId, text, sizeof text, false);
    if (statusBar_ && statusBar_->PaneCount() > 0) statusBar_->SetPaneText(0, text);
}

void FrameWindow::Prompt(UINT id, char* buffer, int size, bool tip)
{
    LoadText(Module(), id, buffer, size);
    char* nl = std::strchr(buffer, '\n');
    if (tip) {
        // For a tip, the text after the first newline moves to the front. A string without a
        // newline has no tip, so "Open a file\nOpen" gives "Open" and "Open a file" gives "".
        if (nl) std::memmove(buffer, nl + 1, std::strlen(nl + 1) + 1);
        else buffer[0] = '\0';
    } else if (nl) {
        *nl = '\0';
    }
}

void FrameWindow::UpdateToolBarStates()
{
    if (!toolBar_ || !toolBar_->hwnd() || !toolBar_->IsVisible()) return;
    // Separators (id 0) are skipped. Each button's enabled state comes from the routed command
    // state.
    for (UINT id : toolBar_->commands())
        if (id) toolBar_->Enable(id, QueryCommand(id).enabled);
}

void FrameWindow::UpdateMenu(HMENU menu)
{
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        UINT id = GetMenuItemID(menu, i);
        if (id == 0 || id == UINT(-1)) continue;   // separator or popup
        CommandState state = QueryCommand(id);
        EnableMenuItem(menu, i, MF_BYPOSITION | (state.enabled ? MF_ENABLED : MF_GRAYED));
        CheckMenuItem(menu, i, MF_BYPOSITION | (state.checked ? MF_CHECKED : MF_UNCHECKED));
    }
}

void FrameWindow::OnSetFocus()
{
    if (view_ && view_->hwnd()) SetFocus(view_->hwnd());
}

void FrameWindow::OnDestroy()
{
    // Only the main window ends the loop, and its 0 becomes Run's exit code.
    if (App() && App()->mainWindow() == this) PostQuitMessage(0);
}

LRESULT FrameWindow::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        // -1 from OnCreate aborts creation of the window.
        if (OnCreate(reinterpret_cast<CREATESTRUCTA*>(lParam)) == -1) return -1;
        RecalcLayout();
        return 0;
    case WM_SIZE:
        RecalcLayout();
        return 0;
    case WM_SETFOCUS:
        OnSetFocus();
        return 0;
    case WM_COMMAND:
        if (RouteCommand(LOWORD(wParam), HIWORD(wParam), HWND(lParam))) return 0;
        break;
    case WM_INITMENUPOPUP:
        // A nonzero high word means the window menu, which is left as it is.
        if (!HIWORD(lParam)) UpdateMenu(HMENU(wParam));
        return 0;
    case WM_MENUSELECT: {
        UINT item = LOWORD(wParam), flags = HIWORD(wParam);
        if (flags == 0xFFFF && !lParam) SetMessageText(nullptr);   // menu closed
        else if (!(flags & (MF_POPUP | MF_SEPARATOR | MF_SYSMENU)) && item) SetMessageText(item);
        else SetMessageText(nullptr);
        return 0;
    }
    case WM_EXITMENULOOP:
        SetMessageText(nullptr);
        return 0;
    case WM_NOTIFY: {
        auto* head = reinterpret_cast<NMHDR*>(lParam);
        if (head->code == TTN_GETDISPINFOA) {
            auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
            // The id is the control's own id when the tool is registered by window handle.
            UINT id = (info->uFlags & TTF_IDISHWND) ? GetDlgCtrlID(HWND(head->idFrom)) : UINT(head->idFrom);
            // The tip lives in the frame's buffer so it stays valid after this handler returns.
            Prompt(id, tipText_, sizeof tipText_, true);
            info->lpszText = tipText_;
            // A null hinst makes the control read lpszText as text, not as a resource id.
            info->hinst = nullptr;
            return 0;
        }
        if (toolBar_ && head->hwndFrom == toolBar_->hwnd() && head->code == UINT(TBN_HOTITEMCHANGE)) {
            auto* hot = reinterpret_cast<NMTBHOTITEM*>(lParam);
            // Leaving the toolbar restores the idle text. Moving to a button shows that button's
            // prompt.
            if (hot->dwFlags & HICF_LEAVING) SetMessageText(nullptr);
            else SetMessageText(UINT(hot->idNew));
            return 0;
        }
        break;
    }
    case WM_DESTROY:
        OnDestroy();
        return 0;
    }
    return Window::WindowProc(msg, wParam, lParam);
}

}  // namespace app
