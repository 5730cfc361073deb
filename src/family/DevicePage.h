#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What a device object does to its page in the main window. The device layer
// has no user interface of its own: the page (built by the UI) implements this
// and the device calls it. Buttons and tab layouts are named by their control
// names.
class IDevicePage
{
public:
    virtual ~IDevicePage() = default;

    // Names of the "DeviceKeyButton" children of the page's first
    // "SelectPanel", in child order; empty when the page has no such panel.
    virtual std::vector<std::string> SelectPanelButtons() = 0;

    // Paints a light button with a colour (red, green, blue) at a level 0-255.
    virtual void PaintLightButton(const std::string &name, std::uint8_t red, std::uint8_t green,
                                  std::uint8_t blue, std::uint8_t level) = 0;
    virtual void ShowButton(const std::string &name) = 0;
    virtual bool IsButtonVisible(const std::string &name) = 0;

    // Selects page index of the tab layout called layout; false when the page
    // has no such layout.
    virtual bool SelectTab(const std::string &layout, int index) = 0;

    // The colour triple shown by the page's lighting panel.
    virtual void SetPanelColor(int a, int b, int c) = 0;
    virtual std::array<int, 3> GetPanelColor() = 0;
};
