/*
 * Keeps up to MaxButtons button pointers, each with its command, in one fixed array. Track appends
 * in order and Forget compacts the array. EnableAll sets or clears bit 0 of the flag word of each
 * tracked button.
 */
#include "chartbuttons.h"

#include "appbase.h"

bool ChartButtonList::Track(APPBase* button, int command)
{
    if (!button || count_ >= MaxButtons) return false;
    buttons_[count_] = button;
    commands_[count_] = command;
    ++count_;
    return true;
}

// Keeps the order of the remaining entries, then resets the freed tail slots to null and -1, the
// same state Clear leaves.
void ChartButtonList::Forget(const APPBase* button)
{
    int kept = 0;
    for (int i = 0; i < count_; ++i) {
        if (buttons_[i] == button) continue;
        buttons_[kept] = buttons_[i];
        commands_[kept] = commands_[i];
        ++kept;
    }
    for (int i = kept; i < count_; ++i) {
        buttons_[i] = nullptr;
        commands_[i] = -1;
    }
    count_ = int8_t(kept);
}

void ChartButtonList::Clear()
{
    for (int i = 0; i < MaxButtons; ++i) {
        buttons_[i] = nullptr;
        commands_[i] = -1;
    }
    count_ = 0;
}

// Bit 0 of a chart button's flag word is its enabled bit.
void ChartButtonList::EnableAll(bool enabled)
{
    for (int i = 0; i < count_; ++i) {
        if (!buttons_[i]) continue;
        if (enabled) buttons_[i]->Flags |= 1u;
        else buttons_[i]->Flags &= ~1u;
    }
}
