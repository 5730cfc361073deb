#include "ui/DevicePanelUI.h"

#include "ui/DialogBuilder.h"
#include "ui/LayoutTagTable.h"

#include <QVBoxLayout>

CDevicePanelUI::CDevicePanelUI(const QString &layout, QWidget *parent) : QWidget(parent)
{
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    if (layout.isEmpty())
        return;
    CLayoutTagTable tags;
    m_content = CDialogBuilder().Create(layout, &tags, this);
    if (m_content != nullptr)
        box->addWidget(m_content);
}

void CDevicePanelUI::BindDevice(CIlvaneUSBDevice *device, IPanelHost *host)
{
    m_device = device;
    m_host = host;
    OnBound();
}

void CDevicePanelUI::ShowValues()
{
    ++s_filling;
    Refresh();
    --s_filling;
}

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
