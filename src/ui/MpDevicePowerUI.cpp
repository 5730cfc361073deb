/*
 * Turns a device's status block into the look of a battery indicator: the charge text, a bar that
 * covers the empty part of the battery, a charging picture, a wireless mark and, for type 3, a
 * phone picture. UpdateStatus finds its five named children through FindChildren and does nothing
 * until all of them exist. SetDeviceType must come before UpdateStatus, because the type decides
 * which parts an update touches. A left-button release inside the widget is passed through
 * NotifyFunnel as "selectchanged".
 */
#include "ui/MpDevicePowerUI.h"

#include "ui/ControlUtil.h"
#include "ui/Notify.h"
#include "ui/PlainContainerFilter.h"
#include "ui/TextResources.h"

#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <algorithm>

CMpDevicePowerUI::CMpDevicePowerUI(QWidget *parent) : QWidget(parent)
{
    // The container declines its polish unless a style sheet can give it a look of its own.
    CPlainContainerFilter::Watch(this);
}

void CMpDevicePowerUI::SetDeviceType(int type, int variant)
{
    m_type = type;
    m_variant = variant;
}

bool CMpDevicePowerUI::FindChildren()
{
    // Each child is searched for only while its pointer is still null. Once all are found, later
    // calls cost nothing, and a child that is missing is searched for again on the next update.
    if (m_value == nullptr)
        m_value = ControlUtil::Find<QLabel>(this, "device_power_value");
    if (m_wireless == nullptr)
        m_wireless = ControlUtil::Find(this, "device_wuxian_logo");
    if (m_progress == nullptr)
        m_progress = ControlUtil::Find<QProgressBar>(this, "device_Power_progress");
    if (m_status == nullptr)
        m_status = ControlUtil::Find(this, "device_power_status");
    if (m_phone == nullptr)
        m_phone = ControlUtil::Find(this, "device_phone_type");
    return m_value && m_wireless && m_progress && m_status && m_phone;
}

void CMpDevicePowerUI::UpdateStatus(const std::uint8_t *status, std::size_t length)
{
    // The length is capped before the check, so a long block is read only up to byte 63.
    length = std::min<std::size_t>(length, 64);
    if (status == nullptr || length < 6 || !FindChildren())
        return;

    // The bar fills the empty part over the battery picture.
    const int charge = status[0];
    // A charge of 30 sets the bar to 70. A byte above 100 gives a negative value, which is clamped
    // to the bar's minimum.
    m_progress->setValue(std::clamp(100 - charge, m_progress->minimum(), m_progress->maximum()));
    ControlUtil::SetText(m_value, QString::number(charge) + '%');

    const bool wireless = status[3] != 0;
    // Other device types leave the wireless mark as it is.
    if (m_type == 2)
        m_wireless->setVisible(wireless);

    // Any other power state leaves the bar's visibility and the status picture from the last
    // update.
    switch (status[1]) {
    case 0:
        m_progress->setVisible(true);
        ControlUtil::SetBkImage(m_status, "file='power/powered.png'");
        break;
    case 1:
        // When charging is wireless, the bar is hidden and only the wireless charging picture
        // shows.
        if (wireless) {
            m_progress->setVisible(false);
            ControlUtil::SetBkImage(m_status, "file='power/wuxian_powering.png'");
        } else {
            m_progress->setVisible(true);
            ControlUtil::SetBkImage(m_status, "file='power/powering.png'");
        }
        break;
    case 2:
        m_progress->setVisible(true);
        ControlUtil::SetBkImage(m_status, "file='power/power.png'");
        break;
    default:
        break;
    }

    if (m_type == 3) {
        const char *kind = "Phone_type_no_device";
        // Codes 0 and 4 to 255 keep "Phone_type_no_device". The kind is both the tooltip's text id
        // and the image's name, so code 2 loads power/Phone_type_samsung.png.
        switch (status[5]) {
        case 1:
            kind = "Phone_type_iphone";
            break;
        case 2:
            kind = "Phone_type_samsung";
            break;
        case 3:
            kind = "Phone_type_other";
            break;
        default:
            break;
        }
        SetToolTipId(m_phone, kind);
        ControlUtil::SetBkImage(m_phone, QStringLiteral("file='power/%1.png'").arg(kind));
    }
}

void CMpDevicePowerUI::ShowPowerLayout(bool show)
{
    ControlUtil::SetVisible(this, "device_power_Layout", show);
}

void CMpDevicePowerUI::mouseReleaseEvent(QMouseEvent *event)
{
    // The click counts only when the release falls inside the widget, so pressing and then
    // dragging out sends nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        NotifyFunnel::Send(this, "selectchanged");
    QWidget::mouseReleaseEvent(event);
}
