#include "ui/DevicePanelUI.h"

#include "ui/DialogBuilder.h"
#include "ui/DpiScaler.h"
#include "ui/LayoutTagTable.h"

#include <QVBoxLayout>

CDevicePanelUI::CDevicePanelUI(const QString &layout, QWidget *parent, BuildMode mode)
    : QWidget(parent), m_layout(layout)
{
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    if (mode == BuildMode::AtOnce)
        BuildContent();
}

QWidget *CDevicePanelUI::Content() const
{
    if (!m_built)
        BuildContent();
    return m_content;
}

void CDevicePanelUI::BuildContent() const
{
    auto *self = const_cast<CDevicePanelUI *>(this);
    m_built = true;
    if (!m_layout.isEmpty()) {
        CLayoutTagTable tags;
        m_content = CDialogBuilder().Create(m_layout, &tags, self);
    }
    if (m_content != nullptr) {
        self->layout()->addWidget(m_content);
        // Built into a tree already scaled for the display.
        if (const int dpi = DpiScaler::AppliedDpi(self); dpi != 96)
            DpiScaler::Apply(m_content, dpi);
        if (isVisible())
            m_content->show();
    }
    ++s_filling;
    self->OnBuilt();
    --s_filling;
    if (m_device != nullptr) {
        self->OnBound();
        self->ShowValues();
    }
}

void CDevicePanelUI::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_built)
        BuildContent();
}

void CDevicePanelUI::BindDevice(CIlvaneUSBDevice *device, IPanelHost *host)
{
    m_device = device;
    m_host = host;
    if (m_built)
        OnBound();
}

void CDevicePanelUI::ShowValues()
{
    if (!m_built)
        return;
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
