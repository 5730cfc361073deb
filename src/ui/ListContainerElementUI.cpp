/*
 * Handles a list row's hot state, selection and notifications. Mouse and key events drive these
 * states. Each change repolishes the row, so style sheet rules on the hot and selected properties
 * take effect. Row events are reported through NotifyFunnel.
 */
#include "ui/ListContainerElementUI.h"

#include "ui/Notify.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

CListContainerElementUI::CListContainerElementUI(QWidget *parent) : QFrame(parent)
{
    // Clicking gives the row focus, which the Return handling below requires.
    setFocusPolicy(Qt::ClickFocus);
}

void CListContainerElementUI::Repolish()
{
    // Style sheet property selectors are only re-evaluated on a fresh polish, not when a property
    // value changes.
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void CListContainerElementUI::SetHot(bool hot)
{
    if (m_hot == hot)
        return;
    m_hot = hot;
    Repolish();
}

void CListContainerElementUI::Select(bool selected, bool addToSelection)
{
    // Siblings are cleared before the early return below, so pressing an already selected row
    // still deselects the others. Cleared siblings send no notification.
    if (selected && !addToSelection && parentWidget() != nullptr) {
        for (QObject *sibling : parentWidget()->children()) {
            auto *row = qobject_cast<CListContainerElementUI *>(sibling);
            if (row != nullptr && row != this && row->m_selected) {
                row->m_selected = false;
                row->Repolish();
            }
        }
    }
    if (m_selected == selected)
        return;
    m_selected = selected;
    Repolish();
    // Only becoming selected is reported; deselecting sends nothing.
    if (selected)
        NotifyFunnel::Send(this, "itemselect");
}

void CListContainerElementUI::Activate()
{
    if (!isEnabled())
        return;
    update();
    NotifyFunnel::Send(this, "itemactivate");
}

void CListContainerElementUI::enterEvent(QEnterEvent *event)
{
    if (isEnabled())
        SetHot(true);
    QFrame::enterEvent(event);
}

void CListContainerElementUI::leaveEvent(QEvent *event)
{
    // Cleared even when disabled, so a row disabled while hovered does not stay hot.
    SetHot(false);
    QFrame::leaveEvent(event);
}

void CListContainerElementUI::mousePressEvent(QMouseEvent *event)
{
    if (isEnabled()) {
        // Ctrl toggles this row and leaves the others alone; a plain press selects it and clears
        // the others.
        if (event->modifiers() & Qt::ControlModifier)
            Select(!m_selected, true);
        else
            Select(true);
    }
    QFrame::mousePressEvent(event);
}

void CListContainerElementUI::mouseReleaseEvent(QMouseEvent *event)
{
    // Sent on every enabled release, whether or not the press changed the selection.
    if (isEnabled())
        NotifyFunnel::Send(this, "itemclick");
    QFrame::mouseReleaseEvent(event);
}

void CListContainerElementUI::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Activate does its own enabled check.
    Activate();
    QFrame::mouseDoubleClickEvent(event);
}

void CListContainerElementUI::keyPressEvent(QKeyEvent *event)
{
    // Return pressed in an edit of the row reaches the row too; only the
    // row's own Return activates it.
    if (isEnabled() && hasFocus() &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        Activate();
        NotifyFunnel::Send(this, "return");
        return;
    }
    QFrame::keyPressEvent(event);
}

void CListContainerElementUI::contextMenuEvent(QContextMenuEvent *event)
{
    if (contextMenuPolicy() == Qt::NoContextMenu) {
        // Ignored, the request goes on to the parent widget.
        event->ignore();
        return;
    }
    // The position is in row coordinates: x as the WParam, y as the other argument.
    NotifyFunnel::Send(this, "menu", static_cast<WParam>(event->pos().x()), event->pos().y());
}
