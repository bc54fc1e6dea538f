/*
 * Constructs communication objects; only the placing constructor does any work, recording the
 * placement at RecordSize and keeping the window.
 */
#include "wcomct.h"

WComCT::WComCT() = default;

WComCT::WComCT(HWND window, int x, int y, int width, int height, const char* name)
    : APPBase(window, x, y, width, height, name)
{
    ResetPlaced(window, x, y, width, height, name, RecordSize);
    Window = window;
}

WComCT::WComCT(APPOBJ&) {}

WComCT::~WComCT() {}

void WComCT::Setup(HWND) {}
