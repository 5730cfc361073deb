#pragma once

#include "family/DevicePage.h"

#include <QTimer>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>

class CDeviceKeyButtonUI;

// The page of one device on the right of the main window: the page layout
// of its family (picture, key and light buttons, function tabs) and what the
// device object does to it.
//
// The light preview: while the page is shown, a 30 Hz refresh asks the
// device to paint its zones (the preview source) and puts the zones whose
// colour changed on their buttons, so the eye sees every change it can
// follow, an unchanged picture costs nothing and a hidden page nothing at
// all. Paints from other threads are only recorded until the next refresh.
class CDevicePageUI : public QWidget, public IDevicePage
{
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 33;

    explicit CDevicePageUI(QWidget *content, QWidget *parent = nullptr);
    ~CDevicePageUI() override;

    QWidget *Content() const { return m_content; }
    // What the refresh calls first to have the zones painted (UI thread).
    void SetPreviewSource(std::function<void()> source) { m_previewSource = std::move(source); }
    // True while the refresh runs (the page is shown).
    bool PreviewRunning() const { return m_refresh.isActive(); }

    std::vector<std::string> SelectPanelButtons() override;
    // Any thread.
    void PaintLightButton(const std::string &name, std::uint8_t red, std::uint8_t green,
                          std::uint8_t blue, std::uint8_t level) override;
    void ShowButton(const std::string &name) override;
    bool IsButtonVisible(const std::string &name) override;
    bool SelectTab(const std::string &layout, int index) override;
    void SetPanelColor(int a, int b, int c) override;
    std::array<int, 3> GetPanelColor() override;
    void RefreshControls() override;
    // Every panel of the page shows its device's values (UI thread).
    void RefreshPanels();

    // Puts the recorded light colours on their buttons now (the refresh does
    // it by itself); returns how many buttons changed.
    int ApplyLightPaints();
    // The colour a light button shows (invalid when none).
    QColor ShownLight(const QString &name) const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    CDeviceKeyButtonUI *Button(const std::string &name) const;
    CDeviceKeyButtonUI *Button(const QString &name) const;
    void Refresh();

    QWidget *m_content;
    QTimer m_refresh;
    mutable std::unordered_map<std::string, CDeviceKeyButtonUI *> m_buttons;
    std::function<void()> m_previewSource;
    std::mutex m_paintLock;
    std::unordered_map<std::string, std::uint32_t> m_pending; // name -> RGB | level << 24
    std::unordered_map<std::string, std::uint32_t> m_shown;
    std::array<int, 3> m_panelColor{};
    std::atomic<bool> m_refreshQueued{false};
};
