// Drives the modal dialogs of the test's own thread through their real
// templates. A test says which dialog it expects (by caption or by template)
// and what to do once it is open: type or set control values, choose list
// entries, read what the dialog shows, press a button. Then it runs the code
// that opens the dialog and, after that returns, reads what the dialog wrote
// back.
//
//   testsupport::DialogDriver driver;
//   std::vector<std::string> lines;
//   driver.ExpectTemplate(hResLib, "IDD_DPROP").ReadList(1000, &lines).Press(IDOK);
//   EXPECT_EQ(1, prop.ShowDialog(hResLib, nullptr));
//
// Expected dialogs are met in the order given (per driver; several drivers
// may be alive at once). A dialog opened from inside
// another (a button of the outer one opens it) is met while the outer step
// that opened it is still running; the outer script goes on once it closes.
// A failing step is reported as a test failure and ends its script. As a
// safety net, a dialog that nothing expects, or that is still open long after
// its script ended, is reported and cancelled, so a broken test cannot hang.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dlg/dialog.h"

namespace testsupport {

// What a dialog template holds: its caption and the ids of its controls
// (static texts without an id left out).
struct DialogTemplateInfo {
    bool found = false;
    std::string caption;
    std::vector<int> ids;
};
DialogTemplateInfo ReadDialogTemplate(HINSTANCE module, const dlg::ResourceRef& templ);

class DialogDriver {
public:
    class Script {
    public:
        // Replaces the control's text (WM_SETTEXT, as a program would).
        Script& SetText(int id, const std::string& text);
        // Types into an edit: selects its text and sends the characters one by
        // one, so the edit's length limit and filters apply.
        Script& Type(int id, const std::string& text);
        // Clicks a check box or radio button until it has the given state.
        Script& Check(int id, bool checked);
        // Chooses the entry with exactly this text in a list box, combo box or
        // list view, with the selection-change notice a user's choice sends.
        Script& Select(int id, const std::string& text);
        Script& SelectIndex(int id, int index);
        // Chooses, as Select does, the first entry for which `accept` holds
        // (given its text and item data) and gives its text to `chosen`; for
        // lists whose entries the test cannot know (fonts of the machine).
        Script& SelectFirst(int id, std::function<bool(const std::string& text, LPARAM data)> accept,
                            std::string* chosen = nullptr);
        Script& ReadText(int id, std::string* out);
        // The lines of a list box, combo box or list view (first column).
        Script& ReadList(int id, std::vector<std::string>* out);
        // A click on a visible, enabled button (BM_CLICK).
        Script& Press(int id);
        // The button's click posted to its dialog, so the step returns at
        // once: for a dialog of another process whose button opens a further
        // dialog that this driver is to meet.
        Script& PostPress(int id);
        // The Escape or Enter key on the focused control, handled as the
        // dialog's message loop handles it.
        Script& PressEscape();
        Script& PressEnter();
        // The close box (the system Close command).
        Script& CloseBox();
        // Fails unless the dialog is still open at this point.
        Script& ExpectOpen();
        // Any other step, on the dialog window.
        Script& Do(std::function<void(HWND)> step);

        bool opened() const { return opened_; }
        const std::string& what() const { return what_; }

    private:
        friend class DialogDriver;
        struct Step {
            std::string what;
            std::function<bool(HWND)> run;   // false: failed (already reported)
        };
        Script& Add(std::string what, std::function<bool(HWND)> run);

        std::string what_;
        std::function<bool(HWND)> matches_;
        std::vector<Step> steps_;
        bool opened_ = false;
        bool done_ = false;
        HWND window_ = nullptr;
        int ticksAfterDone_ = 0;
    };

    DialogDriver();
    // Meets the top-level dialogs of another process instead of this
    // thread's: a program of ours drives a running host from outside
    // (this thread must pump messages meanwhile).
    explicit DialogDriver(DWORD processId);
    // Reports every expected dialog that never opened.
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    // The next dialog whose caption is exactly `caption`.
    Script& ExpectCaption(const std::string& caption);
    // The next dialog made from this template: every control id of the
    // template is present (and, for a template without ids, the caption matches).
    Script& ExpectTemplate(HINSTANCE module, const dlg::ResourceRef& templ);
    // The next common font dialog (ChooseFont), known by its face, style and
    // size combo boxes (the ids below), whatever its caption and language.
    Script& ExpectFontDialog();
    enum FontDialogControl { FontFaceBox = 0x470, FontStyleBox = 0x471, FontSizeBox = 0x472 };

    bool AllOpened() const;

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
    void Tick();
    bool Claims(HWND window) const;
    void RunScript(Script& script, HWND dialog);

    std::vector<std::unique_ptr<Script>> scripts_;
    UINT_PTR timer_ = 0;
    DWORD process_ = 0;   // 0: this thread's dialogs
    struct Stray {
        HWND window;
        int ticks;
    };
    std::vector<Stray> strays_;
};

// Answers the platform's next file box of this caption ("Open", "Save As")
// with `path` typed as its file name, then OK.
void ChooseFile(DialogDriver& driver, const std::string& caption, const std::string& path);

}  // namespace testsupport
