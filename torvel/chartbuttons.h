// The list of chart buttons that command one line chart: the buttons that
// auto-pan disables and enables. A button that is deleted leaves the list.
#pragma once

#include <cstdint>

#include "chart_api.h"

class APPBase;


class CHART_API ChartButtonList {
public:
    enum { MaxButtons = 15 };

    // False when the list is full (the button is not tracked).
    bool Track(APPBase* button, int command);
    void Forget(const APPBase* button);
    // Every entry empty (no button, command -1), count 0.
    void Clear();
    void EnableAll(bool enabled);
    int Count() const { return count_; }
    APPBase* At(int i) const { return i >= 0 && i < count_ ? buttons_[i] : nullptr; }
    int CommandAt(int i) const { return i >= 0 && i < count_ ? commands_[i] : -1; }

private:
    int8_t count_ = 0;
    APPBase* buttons_[MaxButtons] = {};
    int32_t commands_[MaxButtons] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};
