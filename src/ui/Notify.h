#pragma once

#include "platform/MainWindowPort.h"

#include <QPoint>
#include <QString>

class QWidget;

// One notification from a named control, as the windows and pages receive it:
// the type ("click", "selectchanged", ...), the control that sent it and two
// parameters whose meaning depends on the type.
struct TNotifyUI
{
    QString sType;
    QWidget *pSender = nullptr;
    QPoint ptMouse;
    WParam wParam = 0;
    LParam lParam = 0;

    QString SenderName() const;
};

// Receives the notifications of the controls inside the widget it was added to.
class INotifyUI
{
public:
    virtual ~INotifyUI() = default;
    virtual void Notify(TNotifyUI &msg) = 0;
};

// The notification funnel. Controls are wired once (the layout builder wires
// every named control it creates); when a wired control's signal fires, the
// notification goes, on the UI thread and at once, to the notifiers added to
// the control's ancestors up to and including its window, nearest first. A
// control that is not inside a window with a notifier reports to nobody.
namespace NotifyFunnel {

// Connects the signals of w (when it has a name and is a kind the funnel
// knows) so they become notifications. Wiring twice does nothing.
void Wire(QWidget *w);

// Wires root and every named widget below it.
void WireTree(QWidget *root);

// A control reports "menu" (wParam, lParam: where, in its own coordinates)
// when its context menu policy is Qt::CustomContextMenu. Wire connects the
// controls that have that policy already; a control given it later is
// connected by this. Wiring twice does nothing.
void WireContextMenu(QWidget *w);

// Sends a notification from sender (custom controls use it for their own
// types such as "click_select_end").
void Send(QWidget *sender, const QString &type, WParam wParam = 0, LParam lParam = 0);

// A control's own one-shot timer: after ms, control reports "timer" with
// wParam = id (nothing when the control is gone by then). Re-arm it from the
// handler to repeat.
void StartControlTimer(QWidget *control, unsigned id, int ms);

void AddNotifier(QWidget *at, INotifyUI *notifier);
void RemoveNotifier(QWidget *at, INotifyUI *notifier);

} // namespace NotifyFunnel
