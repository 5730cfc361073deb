/*
 * Paints the base list row, then adds the hover frame; a selected row keeps its selected look
 * without the frame.
 */
#include "ui/CloudShareListItemUI.h"

#include <QPainter>

CCloudShareListItemUI::CCloudShareListItemUI(QWidget *parent) : CListContainerElementUI(parent) {}

void CCloudShareListItemUI::paintEvent(QPaintEvent *event)
{
    CListContainerElementUI::paintEvent(event);
    if (!IsHot() || IsSelected())
        return;
    QPainter painter(this);
    painter.setPen(QColor(0x00, 0x99, 0xFF));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
