/*
 * A list row that builds its content from a layout file and listens for notifications to set a
 * changed flag, which stays set until SetChanged clears it.
 */
#include "ui/ComboEditContainerElementUI.h"

#include "ui/ControlUtil.h"
#include "ui/DialogBuilder.h"
#include "ui/LayoutTagTable.h"

#include <QHBoxLayout>
#include <QLineEdit>

CComboEditContainerElementUI::CComboEditContainerElementUI(QWidget *parent)
    : CListContainerElementUI(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    CLayoutTagTable tags;
    // If the layout cannot be built, the row stays empty and all three control pointers stay null.
    if (QWidget *content = CDialogBuilder().Create(
            "XML\\CustomControlXML\\ComboEditElementItem.xml", &tags, this)) {
        layout->addWidget(content);
        m_text1 = ControlUtil::Find(content, "text1");
        m_text2 = ControlUtil::Find(content, "text2");
        m_delayEdit = ControlUtil::Find<QLineEdit>(content, "delay_edit");
    }
    NotifyFunnel::AddNotifier(this, this);
}

CComboEditContainerElementUI::~CComboEditContainerElementUI()
{
    NotifyFunnel::RemoveNotifier(this, this);
}

void CComboEditContainerElementUI::Notify(TNotifyUI &msg)
{
    // A selectchanged counts whatever its sender; Return counts only from the delay edit.
    if (msg.sType == QLatin1String("selectchanged") ||
        (msg.sType == QLatin1String("return") && msg.pSender == m_delayEdit))
        m_changed = true;
}
