#pragma once

#include <QPointer>
#include <QWidget>

// Hosts another widget (a window of its own, such as a colour picker) over
// its rectangle: the hosted widget follows the control's position, size and
// visibility.
class CWndUI : public QWidget
{
    Q_OBJECT

public:
    explicit CWndUI(QWidget *parent = nullptr);

    static QString ClassName() { return QStringLiteral("Wnd"); }

    // Takes hosted into the control (null removes the current one, which is
    // given back to the caller unparented).
    void Attach(QWidget *hosted);
    QWidget *Hosted() const { return m_hosted; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void Place();
    QPointer<QWidget> m_hosted;
};
