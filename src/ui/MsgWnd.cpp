/*
 * Builds a modal message window from the "XML_MSG" layout and runs it. ShowMessage creates the
 * window, calls Prepare and then ApplyDpi, centres it over the parent's top-level window and runs
 * it. It then turns the result into 1 or 0. Notify maps button clicks to Close codes, and those
 * codes become the value that exec returns.
 */
#include "ui/MsgWnd.h"

#include "platform/Trace.h"
#include "ui/ControlUtil.h"
#include "ui/TextResources.h"

#include <QPointer>

CMsgWnd::CMsgWnd(QWidget *parent) : CWindowBase(parent)
{
    setWindowTitle("msgwnd");
    setWindowFlag(Qt::Tool, true);
    Create("XML_MSG");
}

void CMsgWnd::ApplyDpi(int dpi)
{
    // When the requested DPI cannot be set, the failure is traced and the window falls back to 96.
    if (!SetDpi(dpi)) {
        Trace("MSG_WND DPI SET ERROR");
        SetDpi(96);
    }
}

void CMsgWnd::Prepare(const QString &title, const QString &text, bool textIsId, int buttons)
{
    if (!title.isEmpty())
        ControlUtil::SetText(Root(), "MessageTitle", title);
    if (!text.isEmpty()) {
        if (textIsId)
            SetTextId(FindControl("MessageText"), text);
        else
            ControlUtil::SetText(Root(), "MessageText", text);
    }
    ControlUtil::SetVisible(Root(), "confirm_btn", true);
    // The confirm button is always shown; cancel appears only for kConfirmCancel.
    ControlUtil::SetVisible(Root(), "cancel_btn", buttons == kConfirmCancel);
}

int CMsgWnd::ShowMessage(QWidget *parent, const QString &title, const QString &text, int dpi,
                         bool textIsId, int buttons)
{
    QPointer<CMsgWnd> wnd = new CMsgWnd(parent);
    // A null root means the layout could not be built. The caller then gets 0, the same as a
    // cancel.
    if (wnd->Root() == nullptr) {
        delete wnd;
        return 0;
    }
    wnd->Prepare(title, text, textIsId, buttons);
    wnd->ApplyDpi(dpi);
    if (parent != nullptr) {
        const QRect area = parent->window()->frameGeometry();
        // Moves the window so its centre lands on the centre of the parent window's frame.
        wnd->move(area.center() - wnd->rect().center());
    }
    const int result = wnd->exec();
    delete wnd;
    // Any result other than 1, including a rejected dialog, is reported as 0.
    return result == 1 ? 1 : 0;
}

void CMsgWnd::Notify(TNotifyUI &msg)
{
    // Only clicks are handled. The close and cancel buttons both give 0.
    if (msg.sType != QLatin1String("click"))
        return;
    const QString name = msg.SenderName();
    if (name == QLatin1String("confirm_btn"))
        Close(1);
    else if (name == QLatin1String("closebtn") || name == QLatin1String("cancel_btn"))
        Close(0);
}
