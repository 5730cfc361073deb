#include "ui/DeviceKeyButtonUI.h"

#include "ui/KeptDrawing.h"
#include "ui/Notify.h"
#include "ui/SkinResources.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

CDeviceKeyButtonUI::CDeviceKeyButtonUI(QWidget *parent) : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
}

bool CDeviceKeyButtonUI::SetLight(bool shown, QColor colour, int opacity)
{
    if (!m_glow.Set(shown, colour, opacity))
        return false;
    update();
    return true;
}

void CDeviceKeyButtonUI::SetLightImage(const QString &image)
{
    m_glow.SetImage(image);
    update();
}

void CDeviceKeyButtonUI::SetKeySetImage(const QString &image)
{
    m_keySetImage = image;
    update();
}

void CDeviceKeyButtonUI::HideKeySetImage(bool hidden)
{
    m_keySetHidden = hidden;
    update();
}

void CDeviceKeyButtonUI::SetSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

bool CDeviceKeyButtonUI::HasOwnLook() const
{
    return !text().isEmpty() || !icon().isNull() || property("styleClass").isValid();
}

CDeviceKeyButtonUI::LookKey CDeviceKeyButtonUI::CurrentLookKey() const
{
    LookKey key;
    key.size = size();
    key.ratio = devicePixelRatioF();
    key.text = text();
    key.state = (isEnabled() ? 1 : 0) | (isDown() ? 2 : 0) | (isChecked() ? 4 : 0) |
                (underMouse() ? 8 : 0) | (hasFocus() ? 16 : 0) | (isFlat() ? 32 : 0);
    return key;
}

// Style, palette, font, language or enabled state: the cached look is stale.
void CDeviceKeyButtonUI::changeEvent(QEvent *event)
{
    m_look = QPixmap();
    QPushButton::changeEvent(event);
}

bool CDeviceKeyButtonUI::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::DynamicPropertyChange:
    case QEvent::Polish:
    case QEvent::StyleChange:
    case QEvent::Resize:
        m_look = QPixmap();
        break;
    default:
        break;
    }
    return QPushButton::event(event);
}

void CDeviceKeyButtonUI::PaintLook(QPainter &painter)
{
    const LookKey key = CurrentLookKey();
    if (m_look.isNull() || !(key == m_lookKey)) {
        // What QPushButton paints, drawn once into a picture.
        m_look = KeptDrawing(key.size, key.ratio, [this](QPainter &into) {
            into.setFont(font()); // as on the button itself, not the program's default
            QStyleOptionButton option;
            initStyleOption(&option);
            style()->drawControl(QStyle::CE_PushButton, &option, &into, this);
        });
        m_lookKey = key;
    }
    painter.drawPixmap(0, 0, m_look);
}

void CDeviceKeyButtonUI::paintEvent(QPaintEvent *event)
{
    (void)event;
    QPainter painter(this);
    if (HasOwnLook())
        PaintLook(painter);
    m_glow.Paint(painter, rect(), devicePixelRatioF());
    if (!m_keySetHidden)
        CSkinResources::Instance().Draw(painter, rect(), m_keySetImage);
    if (m_selected) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0x00, 0x99, 0xFF), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
}

void CDeviceKeyButtonUI::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (isEnabled() && rect().contains(event->position().toPoint()))
        NotifyFunnel::Send(this, "dbclick");
    QPushButton::mouseDoubleClickEvent(event);
}
