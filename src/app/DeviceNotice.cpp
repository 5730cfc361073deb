/*
 * Shows device and store notices in a confirm-only message window that deletes itself when closed
 * and is centred over the parent's top-level window.
 */
#include "app/DeviceNotice.h"

#include "profile/StoreNotice.h"
#include "ui/MsgWnd.h"
#include "ui/TextResources.h"

#include <QWidget>

namespace {

void ShowMessage(QWidget *parent, const QString &text, bool textIsId, int dpi)
{
    auto *wnd = new CMsgWnd(parent);
    // A window without a root is deleted and nothing is shown.
    if (wnd->Root() == nullptr) {
        delete wnd;
        return;
    }
    wnd->setAttribute(Qt::WA_DeleteOnClose);
    // textIsId tells the window whether text is an id to look up or text already resolved.
    wnd->Prepare(QString(), text, textIsId, CMsgWnd::kConfirmOnly);
    wnd->ApplyDpi(dpi);
    if (parent != nullptr) {
        const QRect area = parent->window()->frameGeometry();
        wnd->move(area.center() - wnd->rect().center());
    }
    wnd->open();
}

} // namespace

void ShowDeviceNotice(QWidget *parent, const QString &textId, int dpi)
{
    // An empty id shows nothing.
    if (!textId.isEmpty())
        ShowMessage(parent, textId, true, dpi);
}

void ShowStoreNotice(QWidget *parent, const StoreNotice &notice, int dpi)
{
    QString text = CTextResources::Instance().GetText(QString::fromUtf8(StoreNotice::TextId(notice.kind)));
    // Every "%s" in the looked-up text becomes the file name, and the result goes to the window as
    // finished text.
    text.replace(QStringLiteral("%s"), QString::fromStdString(notice.FileName()));
    ShowMessage(parent, text, false, dpi);
}
