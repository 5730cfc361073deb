#pragma once

#include "ui/WindowBase.h"

#include <QPointer>

// The about window: the program's version and a link to the maker's site.
class CAboutWnd : public CWindowBase
{
    Q_OBJECT

public:
    explicit CAboutWnd(QWidget *parent = nullptr);

    // Opens the about window over the main window and waits until it is
    // closed; while one is open, another call does nothing. release is the
    // program's release text ("2022.1001A").
    static void Open(QWidget *mainWindow, const QString &release);
    static CAboutWnd *Current();

    // Fills "software_ver_label": the caption of "software_rev_text" and the
    // release text.
    void SetRelease(const QString &release);

    // The language changed: re-apply texts and layout.
    void OnLanguageChanged();

    void Notify(TNotifyUI &msg) override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void UpdateMaxButtons();
    QString m_release;
};
