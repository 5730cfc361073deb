#pragma once

#include "family/DevicePage.h"

#include <QHash>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <mutex>
#include <unordered_map>

class CDeviceKeyButtonUI;

// The page of one device on the right of the main window: the page layout
// of its family (picture, key and light buttons, function tabs) and what the
// device object does to it.
//
// The light preview: the device paints its zones as often as it computes
// them (every 5 ms on a wired device, from the UI timer or the lighting
// thread). Paints are only recorded here; a 30 Hz refresh puts the zones
// whose colour changed on their buttons, so the eye sees every change it can
// follow and an unchanged picture costs nothing.
class CDevicePageUI : public QWidget, public IDevicePage
{
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 33;

    explicit CDevicePageUI(QWidget *content, QWidget *parent = nullptr);
    ~CDevicePageUI() override;

    QWidget *Content() const { return m_content; }

    std::vector<std::string> SelectPanelButtons() override;
    // Any thread.
    void PaintLightButton(const std::string &name, std::uint8_t red, std::uint8_t green,
                          std::uint8_t blue, std::uint8_t level) override;
    void ShowButton(const std::string &name) override;
    bool IsButtonVisible(const std::string &name) override;
    bool SelectTab(const std::string &layout, int index) override;
    void SetPanelColor(int a, int b, int c) override;
    std::array<int, 3> GetPanelColor() override;

    // Puts the recorded light colours on their buttons now (the refresh does
    // it by itself); returns how many buttons changed.
    int ApplyLightPaints();
    // The colour a light button shows (invalid when none).
    QColor ShownLight(const QString &name) const;

private:
    CDeviceKeyButtonUI *Button(const QString &name) const;

    QWidget *m_content;
    QTimer m_refresh;
    mutable QHash<QString, CDeviceKeyButtonUI *> m_buttons;
    std::mutex m_paintLock;
    std::unordered_map<std::string, std::uint32_t> m_pending; // name -> RGB | level << 24
    std::unordered_map<std::string, std::uint32_t> m_shown;
    std::array<int, 3> m_panelColor{};
};
