#include "ui/RowHidingComboUI.h"

#include <QListView>
#include <QStandardItemModel>

CRowHidingComboUI::CRowHidingComboUI(QWidget *parent) : QComboBox(parent)
{
    // Rows are numbered anew when items go or come.
    connect(model(), &QAbstractItemModel::modelReset, this, [this] { m_hidden.clear(); });
    connect(model(), &QAbstractItemModel::rowsRemoved, this, [this] { m_hidden.clear(); });
}

void CRowHidingComboUI::SetRowHidden(int row, bool hidden)
{
    if (row < 0 || row >= count())
        return;
    if (hidden)
        m_hidden.insert(row);
    else
        m_hidden.remove(row);
    // Wheel and arrow keys pass over items that are not enabled.
    if (auto *items = qobject_cast<QStandardItemModel *>(model()))
        if (QStandardItem *item = items->item(row))
            item->setEnabled(!hidden);
}

void CRowHidingComboUI::showPopup()
{
    if (auto *list = qobject_cast<QListView *>(view()))
        for (int row = 0; row < count(); ++row)
            list->setRowHidden(row, m_hidden.contains(row));
    QComboBox::showPopup();
}
