// Resizable dialogs: controls follow the dialog's size by anchor flags, with a
// size grip, a minimum track size and the clip-children style.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <vector>

namespace dlg {

class Resizer {
public:
    enum : unsigned {
        MoveX = 1,   // keeps its distance to the right edge
        MoveY = 2,   // keeps its distance to the bottom edge
        SizeX = 4,   // grows and shrinks with the width
        SizeY = 8,   // grows and shrinks with the height
    };
    struct Anchor {
        int id;
        unsigned flags;
    };

    Resizer() = default;
    ~Resizer();
    Resizer(const Resizer&) = delete;
    Resizer& operator=(const Resizer&) = delete;

    // Takes the dialog's current layout as the reference. With `sizeGrip` a
    // grip is added at the lower right corner; with `minTrackIsInitial` the
    // dialog cannot be made smaller than it is now.
    void Setup(HWND dialog, std::initializer_list<Anchor> anchors, bool sizeGrip = true,
               bool minTrackIsInitial = true);
    // Handles WM_SIZE and WM_GETMINMAXINFO of the dialog; true when handled.
    bool Handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Lays the controls out for the dialog's current client size.
    void Layout();

    bool active() const { return dialog_ != nullptr; }
    HWND grip() const { return grip_; }

private:
    struct Item {
        HWND control;
        unsigned flags;
        RECT rect;   // in the client coordinates of the reference layout
    };
    HWND dialog_ = nullptr;
    HWND grip_ = nullptr;
    SIZE client_ = {};     // client size of the reference layout
    SIZE minTrack_ = {};   // 0: no minimum
    std::vector<Item> items_;
};

}  // namespace dlg
