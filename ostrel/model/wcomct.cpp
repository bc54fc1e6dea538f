#include "wcomct.h"

WComCT::WComCT() = default;

WComCT::WComCT(HWND window, int x, int y, int width, int height, const char* name)
    : APPBase(window, x, y, width, height, name)
{
    TextChain = nullptr;
    X = x;
    Y = y;
    Width = width;
    Height = height;
    Reserved84 = 0;
    Layer = -1;
    Window = window;
    SetType(0);
    SetDesc(name);
    SetSize(RecordSize);
    IsSelected = 0;
    IsHighlighted = 0;
}

WComCT::WComCT(APPOBJ&) {}

WComCT::~WComCT() {}

void WComCT::Setup(HWND) {}
