#include "app/DeviceNotice.h"

#include "ui/MsgWnd.h"

#include <QWidget>

void ShowDeviceNotice(QWidget *parent, const QString &textId, int dpi)
{
    if (textId.isEmpty())
        return;
    auto *wnd = new CMsgWnd(parent);
    if (wnd->Root() == nullptr) {
        delete wnd;
        return;
    }
    wnd->setAttribute(Qt::WA_DeleteOnClose);
    wnd->Prepare(QString(), textId, true, CMsgWnd::kConfirmOnly);
    wnd->ApplyDpi(dpi);
    if (parent != nullptr) {
        const QRect area = parent->window()->frameGeometry();
        wnd->move(area.center() - wnd->rect().center());
    }
    wnd->open();
}
