#include "ui/DeviceKeyButtonUI.h"

#include "ui/Notify.h"
#include "ui/SkinResources.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

CDeviceKeyButtonUI::CDeviceKeyButtonUI(QWidget *parent) : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void CDeviceKeyButtonUI::SetLight(bool shown, QColor colour, int opacity)
{
    m_lightShown = shown;
    if (colour.isValid())
        m_lightColour = colour;
    m_lightOpacity = std::clamp(opacity, 0, 255);
    update();
}

void CDeviceKeyButtonUI::SetLightImage(const QString &image)
{
    m_lightImage = image;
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

void CDeviceKeyButtonUI::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    CSkinResources &skin = CSkinResources::Instance();
    if (m_lightShown && m_lightColour.isValid()) {
        const QRect area = rect();
        if (m_lightImage.isEmpty()) {
            QColor glow = m_lightColour;
            glow.setAlpha(m_lightOpacity);
            painter.setPen(QPen(glow, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(area).adjusted(1, 1, -1, -1), 4, 4);
        } else {
            // The light picture works as a mask filled with the light colour.
            QPixmap tinted(area.size() * devicePixelRatioF());
            tinted.setDevicePixelRatio(devicePixelRatioF());
            tinted.fill(Qt::transparent);
            QPainter mask(&tinted);
            skin.Draw(mask, QRect(QPoint(), area.size()), m_lightImage);
            mask.setCompositionMode(QPainter::CompositionMode_SourceIn);
            mask.fillRect(QRect(QPoint(), area.size()), m_lightColour);
            mask.end();
            painter.setOpacity(m_lightOpacity / 255.0);
            painter.drawPixmap(area.topLeft(), tinted);
            painter.setOpacity(1.0);
        }
    }
    if (!m_keySetHidden)
        skin.Draw(painter, rect(), m_keySetImage);
    if (m_selected) {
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
