#pragma once

#include <QComboBox>
#include <QSet>

// A combo box that leaves some of its items out of its list (choices a
// device lacks) while they keep their places, so an item's index stays what
// it stands for. The list and its popup window are made by the combo box
// the first time they are needed; hiding rows does not make them earlier.
// A left-out item can be chosen neither from the list nor with the wheel or
// the arrow keys; the program may still show it as the current one.
class CRowHidingComboUI : public QComboBox
{
    Q_OBJECT
public:
    explicit CRowHidingComboUI(QWidget *parent = nullptr);

    static QString ClassName() { return QStringLiteral("RowHidingCombo"); }

    void SetRowHidden(int row, bool hidden);
    bool IsRowHidden(int row) const { return m_hidden.contains(row); }

    void showPopup() override;

private:
    QSet<int> m_hidden;
};
