/*
 * Makes an option button that stays checked and keeps its group exclusive. OnToggled handles every
 * state change: it clears the other checked options of the same group in the window, then reports.
 * m_quiet carries a silent Selected call through to the options it clears.
 */
#include "ui/OptionUI.h"

#include "ui/Notify.h"

COptionUI::COptionUI(QWidget *parent) : QPushButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::toggled, this, &COptionUI::OnToggled);
}

void COptionUI::Selected(bool selected, bool notify)
{
    // No change, no toggled signal and no report.
    if (isChecked() == selected)
        return;
    // setChecked emits toggled synchronously, so OnToggled reads m_quiet while it is still set.
    m_quiet = !notify;
    setChecked(selected);
    m_quiet = false;
}

void COptionUI::nextCheckState()
{
    // In a group, a click selects; it never clears the current choice.
    if (!m_group.isEmpty() && isChecked())
        return;
    QPushButton::nextCheckState();
}

void COptionUI::OnToggled(bool checked)
{
    const bool notify = !m_quiet;
    // Others are cleared before this option reports, so listeners hear the cleared ones first.
    // Only newly checked options clear the group.
    if (checked && !m_group.isEmpty() && window() != nullptr) {
        for (COptionUI *other : window()->findChildren<COptionUI *>()) {
            if (other != this && other->m_group == m_group && other->isChecked())
                other->Selected(false, notify);
        }
    }
    if (notify)
        NotifyFunnel::Send(this, "selectchanged", checked ? 1 : 0);
}
