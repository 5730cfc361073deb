#pragma once

#include <array>
#include <cstdint>
#include <span>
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
    // The light buttons of the zones (names[n] for zone n, empty where a zone
    // has none), told once the device has found them on the page.
    virtual void BindLightButtons(const std::vector<std::string> &names) { (void)names; }
    // The preview of every zone at once: packed[n] (R | G << 8 | B << 16 |
    // level << 24) on the light button names[n], skipping zones without a
    // button or whose button is hidden. A page that has the buttons bound
    // paints them without looking names up.
    virtual void PaintLightZones(const std::vector<std::string> &names,
                                 std::span<const std::uint32_t> packed)
    {
        for (std::size_t n = 0; n < names.size() && n < packed.size(); ++n) {
            if (names[n].empty() || !IsButtonVisible(names[n]))
                continue;
            const std::uint32_t p = packed[n];
            PaintLightButton(names[n], std::uint8_t(p), std::uint8_t(p >> 8), std::uint8_t(p >> 16),
                             std::uint8_t(p >> 24));
        }
    }
    virtual void ShowButton(const std::string &name) = 0;
    virtual bool IsButtonVisible(const std::string &name) = 0;

    // Selects page index of the tab layout called layout; false when the page
    // has no such layout.
    virtual bool SelectTab(const std::string &layout, int index) = 0;

    // The colour triple shown by the page's lighting panel.
    virtual void SetPanelColor(int a, int b, int c) = 0;
    virtual std::array<int, 3> GetPanelColor() = 0;

    // The device's values changed (profile loaded, settings read back): the
    // page's panels show them again. Any thread.
    virtual void RefreshControls() {}
};
