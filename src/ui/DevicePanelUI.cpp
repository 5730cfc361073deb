/*
 * Builds a panel's content lazily and binds it to a device, in whichever order these happen; a
 * device bound before the build is only stored, and the build then runs OnBound and fills the
 * values. A shared counter marks every fill, so Filling stays true until the outermost fill ends.
 */
#include "ui/DevicePanelUI.h"

#include "ui/DevicePictureUI.h"

CDevicePanelUI::CDevicePanelUI(const QString &layout, QWidget *parent, BuildMode mode)
    : CLazyLayoutUI(layout, parent)
{
    if (mode == BuildMode::AtOnce)
        Build();
}

void CDevicePanelUI::OnContentBuilt()
{
    ++s_filling;
    OnBuilt();
    --s_filling;
    if (m_device != nullptr) {
        OnBound();
        ShowValues();
    }
}

void CDevicePanelUI::BindDevice(CIlvaneUSBDevice *device, IPanelHost *host)
{
    m_device = device;
    m_host = host;
    if (IsBuilt())
        OnBound();
}

void CDevicePanelUI::ShowValues()
{
    if (!IsBuilt())
        return;
    ++s_filling;
    Refresh();
    --s_filling;
}

// Climbs to the first ancestor named "*_device_page", checking the window itself before stopping
// there; with none found, the direct parent stands in.
QWidget *CDevicePanelUI::PageRoot() const
{
    QWidget *root = parentWidget();
    for (QWidget *w = parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (w->objectName().endsWith(QLatin1String("_device_page")))
            return w;
        if (w->isWindow())
            break;
    }
    return root;
}

QWidget *CDevicePanelUI::PagePicture() const
{
    QWidget *page = PageRoot();
    auto *picture = page != nullptr ? page->findChild<CDevicePictureUI *>() : nullptr;
    return picture != nullptr ? picture->Content() : nullptr;
}
