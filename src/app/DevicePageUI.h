#pragma once

#include "family/DevicePage.h"

#include <QTimer>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class ILightSpot;
class CDevicePictureUI;

// The page of one device on the right of the main window: the page layout
// of its family (picture, key and light buttons, function tabs) and what the
// device object does to it.
//
// The light preview: while the page is shown, a 30 Hz refresh asks the
// device to paint its zones (the preview source) and puts the zones whose
// colour changed on their buttons, so the eye sees every change it can
// follow, an unchanged picture costs nothing and a hidden page nothing at
// all. The zones come as one array on buttons bound once, so a refresh does
// no name look-ups; while nothing changes the refresh slows to 10 Hz and
// takes its pace again at the first change. Paints by name from other
// threads are only recorded until the next refresh.
//
// The picture with its buttons is built when the page is first shown or a
// button is first needed (CDevicePictureUI); until then the page answers
// from the names the picture's layout holds and keeps what is done to the
// buttons for when they exist.
class CDevicePageUI : public QWidget, public IDevicePage
{
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 33;
    static constexpr int kIdleRefreshMs = 100;
    // Unchanged refreshes before the refresh slows down.
    static constexpr int kIdleAfter = 30;

    explicit CDevicePageUI(QWidget *content, QWidget *parent = nullptr);
    ~CDevicePageUI() override;

    QWidget *Content() const { return m_content; }
    // Puts the page's layout on a page made without one. Building the layout
    // with the page as its parent (the page already in the window) styles
    // every control once, where moving a finished tree into the window
    // would style it all again.
    void SetContent(QWidget *content);
    // What the refresh calls first to have the zones painted (UI thread).
    void SetPreviewSource(std::function<void()> source) { m_previewSource = std::move(source); }
    // True while the refresh runs (the page is shown).
    bool PreviewRunning() const { return m_refresh.isActive(); }

    std::vector<std::string> SelectPanelButtons() override;
    // Any thread.
    void PaintLightButton(const std::string &name, std::uint8_t red, std::uint8_t green,
                          std::uint8_t blue, std::uint8_t level) override;
    void BindLightButtons(const std::vector<std::string> &names) override;
    // UI thread (the preview source runs on the refresh).
    void PaintLightZones(const std::vector<std::string> &names,
                         std::span<const std::uint32_t> packed) override;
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
    bool PictureBuilt() const;
    void FindPicture();
    void OnPictureBuilt();
    void BindZoneButtons();
    // A key button or light of the picture by name.
    QWidget *Button(const std::string &name) const;
    ILightSpot *Spot(const std::string &name) const;
    void Refresh();
    static bool ShowPacked(ILightSpot &spot, std::uint32_t packed);

    QWidget *m_content;
    CDevicePictureUI *m_picture = nullptr;
    QTimer m_refresh;
    mutable std::unordered_map<std::string, QWidget *> m_buttons;
    std::function<void()> m_previewSource;
    std::mutex m_paintLock;
    std::unordered_map<std::string, std::uint32_t> m_pending; // name -> RGB | level << 24
    std::vector<std::string> m_zoneNames;                     // light button by zone
    std::unordered_set<std::string> m_shownEarly;             // shown before the picture was built
    std::vector<ILightSpot *> m_zoneButtons;                  // by zone, null where none
    std::vector<std::uint32_t> m_zoneShown;                   // what the zone path last put there
    int m_unchangedRefreshes = 0;
    int m_changes = 0; // lights changed since the last refresh
    std::array<int, 3> m_panelColor{};
    std::atomic<bool> m_refreshQueued{false};
};
