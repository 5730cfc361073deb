#pragma once

#include <QPushButton>

// An option: a button that stays selected. Options that share a group name
// inside one window behave as one choice: selecting one clears the others,
// and clicking the selected one keeps it selected. Every change of state is
// reported as "selectchanged" (the cleared options first, then the newly
// selected one), and a click also as "click".
class COptionUI : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QString group READ Group WRITE SetGroup)
    Q_PROPERTY(bool selected READ IsSelected WRITE SetSelectedProperty)

public:
    explicit COptionUI(QWidget *parent = nullptr);

    QString Group() const { return m_group; }
    void SetGroup(const QString &group) { m_group = group; }

    bool IsSelected() const { return isChecked(); }
    // Selects or clears the option; with notify false nothing is reported.
    void Selected(bool selected, bool notify = true);

protected:
    void nextCheckState() override;

private:
    void SetSelectedProperty(bool selected) { Selected(selected, false); }
    void OnToggled(bool checked);

    QString m_group;
    bool m_quiet = false;
};
