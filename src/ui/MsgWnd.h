#pragma once

#include "ui/WindowBase.h"

// The modal message window: a title, a text and a confirm button, with a
// cancel button when the question has two answers.
class CMsgWnd : public CWindowBase
{
    Q_OBJECT

public:
    enum Buttons { kConfirmOnly = 0, kConfirmCancel = 1 };

    explicit CMsgWnd(QWidget *parent = nullptr);

    // Shows a message over parent and waits for the answer: 1 when the user
    // confirmed, 0 otherwise (cancel, the close button, Escape). An empty
    // title keeps the layout's title; with textIsId the text is a text id.
    // An unsupported DPI is replaced by 96.
    static int ShowMessage(QWidget *parent, const QString &title, const QString &text, int dpi,
                           bool textIsId, int buttons);

    // Sets the title and text and shows the buttons; the steps of
    // ShowMessage before the window runs.
    void Prepare(const QString &title, const QString &text, bool textIsId, int buttons);
    void ApplyDpi(int dpi);

    void Notify(TNotifyUI &msg) override;
};
