#pragma once

#include "profile/KeyAssignment.h"

#include <optional>

// What the router asks of a page's key set panel: the assignment the user
// put together, and showing the selected key's default or current one.
class IKeySetPanel
{
public:
    virtual ~IKeySetPanel() = default;
    // Nothing when the panel has no complete assignment to give.
    virtual std::optional<KeyAssignment> GetAssignment() = 0;
    virtual void ShowDefault() = 0;
    virtual void ShowCurrent() = 0;
    // The device's selected key was picked on its picture: show it.
    virtual void ShowSelectedKey() = 0;
    // Save, cancel and write are enabled while an edit is pending.
    virtual void EnableButtons(bool enabled) = 0;
};
