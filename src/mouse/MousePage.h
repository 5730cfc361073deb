#pragma once

#include "mouse/MouseKeyInfo.h"
#include "profile/LightRecords.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What the mouse page shows, worked out by the device object; the page (UI)
// draws it.
struct MouseDpiStageView
{
    bool enabled = false;
    int position = 0;         // slider position ("DPI_slider_" n)
    int dpi = 0;              // resolution on the mouse's scale ("DPI_edit_" n)
    std::uint32_t colour = 0; // 0xFF000000 | R << 16 | G << 8 | B ("DPI_color_option_" n)
};

struct MousePageView
{
    static constexpr int kStages = 5;
    std::array<MouseDpiStageView, kStages> stages{};
    int stageCount = 0; // stages the profile has
    int activeStage = 0;
    int maxPosition = 0;      // DPI slider range
    int maxDpi = 0;           // DPI edit range
    int reportRateOption = 0; // "polling_rate_option_" n
    std::vector<KeyInfoRow> keyInfo;
    LightInfoRecord selection;
    std::string effectName; // name key of a built-in effect, name of a custom light
};

// The mouse page. RefreshPage may run on a listener thread (after the mouse
// reported a record change); an implementation hands the view to the UI
// thread.
class IMousePage
{
public:
    virtual ~IMousePage() = default;
    virtual void ShowMouse(const MousePageView &view) = 0;
};
