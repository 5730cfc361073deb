/*
 * Draws the hand picture over a push button. While the pointer is over the button and deletion is
 * enabled, it also draws a delete icon, using the hot image when the pointer is on the icon and
 * the normal one otherwise. Enter, leave and move keep m_hover and m_overIcon current for
 * painting. A left press on the icon is swallowed and remembered, so the matching release sends
 * "click_handdelete" instead of reaching QPushButton, which would click.
 */
#include "ui/HandImgButtonUI.h"

#include "ui/Notify.h"
#include "ui/SkinResources.h"

#include <QMouseEvent>
#include <QPainter>

CHandImgButtonUI::CHandImgButtonUI(QWidget *parent) : QPushButton(parent)
{
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

void CHandImgButtonUI::SetHandImage(const QString &image)
{
    m_handImage = image;
    update();
}

void CHandImgButtonUI::EnableDelete(bool enabled)
{
    m_deleteEnabled = enabled;
    update();
}

QRect CHandImgButtonUI::DeleteRect() const
{
    // Scales by the logical DPI against 96. At 144 DPI the scale is 1.5, so the icon is 30 pixels
    // square, its bottom-right corner 15 from the right and 14 (qRound of 13.5) from the bottom.
    const qreal scale = logicalDpiX() / 96.0;
    const int side = qRound(20 * scale);
    const QPoint bottomRight(width() - qRound(10 * scale), height() - qRound(9 * scale));
    return QRect(bottomRight - QPoint(side, side), QSize(side, side));
}

bool CHandImgButtonUI::OnDeleteIcon(const QPoint &pos) const
{
    // Hover is required as well, so a press can hit the icon only while it is drawn.
    return m_deleteEnabled && m_hover && DeleteRect().contains(pos);
}

void CHandImgButtonUI::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    CSkinResources::Instance().Draw(painter, rect(), m_handImage);
    if (m_deleteEnabled && m_hover)
        CSkinResources::Instance().Draw(painter, DeleteRect(),
                                        m_overIcon ? m_deleteHot : m_deleteNormal);
}

void CHandImgButtonUI::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    NotifyFunnel::Send(this, "msenter");
    QPushButton::enterEvent(event);
}

void CHandImgButtonUI::leaveEvent(QEvent *event)
{
    m_hover = false;
    // Cleared together with hover so the next entry does not start with the hot image before any
    // move.
    m_overIcon = false;
    update();
    NotifyFunnel::Send(this, "msleave");
    QPushButton::leaveEvent(event);
}

void CHandImgButtonUI::mouseMoveEvent(QMouseEvent *event)
{
    const bool over = OnDeleteIcon(event->position().toPoint());
    // Repaints only when the pointer crosses the icon's edge, not on every move.
    if (over != m_overIcon) {
        m_overIcon = over;
        update();
    }
    QPushButton::mouseMoveEvent(event);
}

void CHandImgButtonUI::mousePressEvent(QMouseEvent *event)
{
    m_pressedOnIcon =
        event->button() == Qt::LeftButton && OnDeleteIcon(event->position().toPoint());
    // Accepted and kept from QPushButton, so the button does not go down and emits no click.
    if (m_pressedOnIcon) {
        event->accept();
        return;
    }
    QPushButton::mousePressEvent(event);
}

void CHandImgButtonUI::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressedOnIcon) {
        m_pressedOnIcon = false;
        event->accept();
        // The notice goes out only if the release is still on the icon; releasing elsewhere drops
        // the press without any click.
        if (OnDeleteIcon(event->position().toPoint()))
            NotifyFunnel::Send(this, "click_handdelete");
        return;
    }
    QPushButton::mouseReleaseEvent(event);
}
