#pragma once

#include "ui/ListContainerElementUI.h"
#include "ui/Notify.h"

class QLineEdit;

// A list row built from its own layout ("ComboEditElementItem.xml"): two
// texts ("text1", "text2") and a delay edit ("delay_edit"). It remembers
// whether the user changed it (an option changed, or Return in its edit).
class CComboEditContainerElementUI : public CListContainerElementUI, public INotifyUI
{
    Q_OBJECT

public:
    explicit CComboEditContainerElementUI(QWidget *parent = nullptr);
    ~CComboEditContainerElementUI() override;

    static QString ClassName() { return QStringLiteral("ComboEditContainerElement"); }

    QWidget *Text1() const { return m_text1; }
    QWidget *Text2() const { return m_text2; }
    QLineEdit *DelayEdit() const { return m_delayEdit; }

    bool IsChanged() const { return m_changed; }
    void SetChanged(bool changed) { m_changed = changed; }

    void Notify(TNotifyUI &msg) override;

private:
    QWidget *m_text1 = nullptr;
    QWidget *m_text2 = nullptr;
    QLineEdit *m_delayEdit = nullptr;
    bool m_changed = false;
};
