/*
 * Keeps one hosted widget reparented into this control, sized to its whole rectangle on every
 * resize and show, and shown or hidden along with it.
 */
#include "ui/WndUI.h"

CWndUI::CWndUI(QWidget *parent) : QWidget(parent) {}

void CWndUI::Attach(QWidget *hosted)
{
    // A different earlier widget is hidden and unparented, leaving it as a top-level widget the
    // caller owns again.
    if (m_hosted != nullptr && m_hosted != hosted) {
        m_hosted->hide();
        m_hosted->setParent(nullptr);
    }
    m_hosted = hosted;
    if (hosted == nullptr)
        return;
    hosted->setParent(this);
    Place();
    hosted->setVisible(isVisible());
}

void CWndUI::Place()
{
    if (m_hosted != nullptr)
        m_hosted->setGeometry(rect());
}

void CWndUI::resizeEvent(QResizeEvent *event)
{
    Place();
    QWidget::resizeEvent(event);
}

void CWndUI::showEvent(QShowEvent *event)
{
    Place();
    if (m_hosted != nullptr)
        m_hosted->show();
    QWidget::showEvent(event);
}

void CWndUI::hideEvent(QHideEvent *event)
{
    if (m_hosted != nullptr)
        m_hosted->hide();
    QWidget::hideEvent(event);
}
