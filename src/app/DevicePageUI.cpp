/*
 * Shows one device's page and its light preview. The constructor wraps the content, finds the
 * picture widget and sets up the refresh timer, which showEvent starts and hideEvent stops. Each
 * Refresh first applies the paints by name that any thread recorded under m_paintLock, then calls
 * the preview source, which paints zones through PaintLightZones onto buttons bound by
 * BindLightButtons. Button looks up widgets by name, caches them and forces the picture to be
 * built. Until then, ShowButton and IsButtonVisible work from the picture's button names and
 * m_shownEarly, which OnPictureBuilt applies.
 */
#include "app/DevicePageUI.h"

#include "ui/ControlUtil.h"
#include "ui/DeviceKeyButtonUI.h"
#include "ui/DeviceLightUI.h"
#include "ui/DevicePanelUI.h"
#include "ui/DevicePictureUI.h"
#include "ui/PlainContainerFilter.h"
#include "ui/SelectPanelUI.h"

#include <QVBoxLayout>
#include <algorithm>

CDevicePageUI::CDevicePageUI(QWidget *content, QWidget *parent)
    : QWidget(parent), m_content(content)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_content != nullptr)
        layout->addWidget(m_content);
    CPlainContainerFilter::Watch(this);
    FindPicture();
    m_refresh.setInterval(kRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, [this] { Refresh(); });
}

void CDevicePageUI::SetContent(QWidget *content)
{
    // Only the first non-null content is taken; later calls change nothing.
    if (m_content != nullptr || content == nullptr)
        return;
    m_content = content;
    layout()->addWidget(m_content);
    FindPicture();
}

void CDevicePageUI::FindPicture()
{
    // Looks only once. Content with no picture widget leaves m_picture null, which PictureBuilt
    // counts as built.
    if (m_content == nullptr || m_picture != nullptr)
        return;
    m_picture = m_content->findChild<CDevicePictureUI *>();
    if (m_picture != nullptr)
        connect(m_picture, &CDevicePictureUI::Built, this, [this] { OnPictureBuilt(); });
}

bool CDevicePageUI::PictureBuilt() const
{
    return m_picture == nullptr || m_picture->IsBuilt();
}

void CDevicePageUI::OnPictureBuilt()
{
    // The name cache is emptied so that later lookups search the built picture.
    m_buttons.clear();
    for (const std::string &name : m_shownEarly)
        if (QWidget *w = Button(name))
            w->setVisible(true);
    m_shownEarly.clear();
    // Binds the zones that BindZoneButtons left null while the picture was unbuilt.
    BindZoneButtons();
}

void CDevicePageUI::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A show while the timer already runs keeps the current pace and count.
    if (!m_refresh.isActive()) {
        m_unchangedRefreshes = 0;
        m_refresh.start(kRefreshMs);
        // Paints once right away rather than after the first interval.
        Refresh();
    }
}

void CDevicePageUI::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_refresh.stop();
}

void CDevicePageUI::Refresh()
{
    // Counts the changes made by both steps below; PaintLightZones adds to it when the preview
    // source calls it.
    m_changes = 0;
    // Paints recorded by name are older than the zones painted now.
    ApplyLightPaints();
    if (m_previewSource)
        m_previewSource();
    // A still picture is looked at less often; a change brings the pace back.
    if (m_changes > 0) {
        m_unchangedRefreshes = 0;
        // Restarts only when slowed, so a change at full pace does not reset the timer's phase.
        if (m_refresh.interval() != kRefreshMs)
            m_refresh.start(kRefreshMs);
    } else if (++m_unchangedRefreshes == kIdleAfter) {
        m_refresh.start(kIdleRefreshMs);
    }
}

CDevicePageUI::~CDevicePageUI()
{
    m_refresh.stop();
}

std::vector<std::string> CDevicePageUI::SelectPanelButtons()
{
    std::vector<std::string> names;
    // m_picture cannot be null here, because PictureBuilt is true when it is null.
    if (!PictureBuilt()) {
        for (const CDevicePictureUI::ButtonName &button : m_picture->ButtonNames())
            names.push_back(button.name);
        return names;
    }
    auto *panel = m_content != nullptr ? m_content->findChild<CSelectPanelUI *>() : nullptr;
    if (panel == nullptr)
        return names;
    // After the build, only the named light-spot widgets of the select panel count.
    for (auto *widget : panel->findChildren<QWidget *>())
        if (dynamic_cast<ILightSpot *>(widget) != nullptr && !widget->objectName().isEmpty())
            names.push_back(widget->objectName().toStdString());
    return names;
}

void CDevicePageUI::PaintLightButton(const std::string &name, std::uint8_t red, std::uint8_t green,
                                     std::uint8_t blue, std::uint8_t level)
{
    // E.g. red 0x10, green 0x20, blue 0x30 and level 200 pack to 0xC8302010.
    const std::uint32_t packed = red | green << 8 | blue << 16 | std::uint32_t(level) << 24;
    std::lock_guard lock(m_paintLock);
    // A later paint of the same name before the next refresh replaces the earlier one.
    m_pending[name] = packed;
}

// A zone at level 0 is dark; the glow still shows faintly so the zone stays
// visible on the picture.
bool CDevicePageUI::ShowPacked(ILightSpot &spot, std::uint32_t packed)
{
    const QColor colour(packed & 0xFF, packed >> 8 & 0xFF, packed >> 16 & 0xFF);
    const int level = int(packed >> 24);
    // E.g. level 10 shows at 40 while 200 stays 200; the result is whether SetLight reports a
    // change.
    return spot.SetLight(true, colour, level < 40 ? 40 : level);
}

int CDevicePageUI::ApplyLightPaints()
{
    std::unordered_map<std::string, std::uint32_t> pending;
    {
        std::lock_guard lock(m_paintLock);
        // With nothing pending, the zone memory below is left as it is.
        if (m_pending.empty())
            return 0;
        // The pending map is taken out under the lock, so other threads can keep recording while
        // the buttons are updated.
        pending.swap(m_pending);
    }
    int changed = 0;
    for (const auto &[name, packed] : pending) {
        ILightSpot *spot = Spot(name);
        if (spot != nullptr && ShowPacked(*spot, packed))
            ++changed;
    }
    // The zone path compares with what it put there itself: after a paint
    // by name it puts every zone again.
    std::fill(m_zoneShown.begin(), m_zoneShown.end(), ~0u);
    m_changes += changed;
    return changed;
}

void CDevicePageUI::BindLightButtons(const std::vector<std::string> &names)
{
    m_zoneNames = names;
    BindZoneButtons();
}

void CDevicePageUI::BindZoneButtons()
{
    // Both vectors are sized to the names, so PaintLightZones can index them by zone.
    m_zoneButtons.assign(m_zoneNames.size(), nullptr);
    m_zoneShown.assign(m_zoneNames.size(), ~0u);
    // A picture not built yet gets its buttons bound when it is.
    if (!PictureBuilt())
        return;
    for (std::size_t n = 0; n < m_zoneNames.size(); ++n)
        if (!m_zoneNames[n].empty())
            m_zoneButtons[n] = Spot(m_zoneNames[n]);
}

void CDevicePageUI::PaintLightZones(const std::vector<std::string> &names,
                                    std::span<const std::uint32_t> packed)
{
    // A names list whose length differs from the bound one goes to IDevicePage's own
    // PaintLightZones instead.
    if (names.size() != m_zoneButtons.size()) {
        IDevicePage::PaintLightZones(names, packed);
        return;
    }
    // Packed values beyond the bound zones are ignored.
    const std::size_t count = std::min(packed.size(), m_zoneButtons.size());
    for (std::size_t n = 0; n < count; ++n) {
        ILightSpot *spot = m_zoneButtons[n];
        // Skips unbound zones, zones unchanged since the last time this path put them, and hidden
        // spots. A hidden spot's value is not recorded, so it is put once the spot is shown.
        if (spot == nullptr || packed[n] == m_zoneShown[n] || !spot->IsSpotShown())
            continue;
        m_zoneShown[n] = packed[n];
        if (ShowPacked(*spot, packed[n]))
            ++m_changes;
    }
}

QColor CDevicePageUI::ShownLight(const QString &name) const
{
    const ILightSpot *spot = Spot(name.toStdString());
    return spot != nullptr && spot->IsLightShown() ? spot->LightColor() : QColor();
}

void CDevicePageUI::ShowButton(const std::string &name)
{
    if (!PictureBuilt()) {
        m_shownEarly.insert(name);
        return;
    }
    if (QWidget *w = Button(name))
        w->setVisible(true);
}

bool CDevicePageUI::IsButtonVisible(const std::string &name)
{
    if (!PictureBuilt()) {
        // As in SelectPanelButtons, m_picture is non-null here. A name the layout hides counts as
        // visible once ShowButton has recorded it; a name missing from the layout is not visible.
        for (const CDevicePictureUI::ButtonName &button : m_picture->ButtonNames())
            if (button.name == name)
                return !button.hidden || m_shownEarly.contains(name);
        return false;
    }
    const ILightSpot *spot = Spot(name);
    return spot != nullptr && spot->IsSpotShown();
}

bool CDevicePageUI::SelectTab(const std::string &layout, int index)
{
    return ControlUtil::SelectTab(m_content, QString::fromStdString(layout), index);
}

void CDevicePageUI::SetPanelColor(int a, int b, int c)
{
    m_panelColor = {a, b, c};
}

std::array<int, 3> CDevicePageUI::GetPanelColor()
{
    return m_panelColor;
}

QWidget *CDevicePageUI::Button(const std::string &name) const
{
    // A button asked for is needed: the picture is built now.
    if (!PictureBuilt())
        m_picture->Content();
    auto it = m_buttons.find(name);
    if (it != m_buttons.end())
        return it->second;
    QWidget *button = ControlUtil::Find(m_content, QString::fromStdString(name));
    // A widget that is not a light spot gives null and is not cached, so it is searched again on
    // every call.
    if (dynamic_cast<ILightSpot *>(button) == nullptr)
        return nullptr;
    m_buttons.emplace(name, button);
    return button;
}

ILightSpot *CDevicePageUI::Spot(const std::string &name) const
{
    return dynamic_cast<ILightSpot *>(Button(name));
}

void CDevicePageUI::RefreshControls()
{
    // Several refreshes in a row are shown once.
    if (m_refreshQueued.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the panels refresh, so a request made during RefreshPanels queues
            // another round.
            m_refreshQueued = false;
            RefreshPanels();
        },
        Qt::QueuedConnection);
}

void CDevicePageUI::RefreshPanels()
{
    for (CDevicePanelUI *panel : findChildren<CDevicePanelUI *>())
        panel->ShowValues();
}
