/*
 * Shows the about box as a modal tool window. Open allows one at a time through g_open, which
 * Current returns while it is open. A language change reapplies the texts and rebuilds the release
 * label. The maximise and restore buttons swap with the window state.
 */
#include "ui/AboutWnd.h"

#include "ui/ControlUtil.h"
#include "ui/TextResources.h"

#include <QEvent>
#include <QLayout>

namespace {
// QPointer turns null on its own when the window it tracks is destroyed.
QPointer<CAboutWnd> g_open;
}

CAboutWnd::CAboutWnd(QWidget *parent) : CWindowBase(parent)
{
    setWindowTitle("  ");
    setWindowFlag(Qt::Tool, true);
    Create("AboutWnd.xml");
}

CAboutWnd *CAboutWnd::Current()
{
    return g_open;
}

void CAboutWnd::Open(QWidget *mainWindow, const QString &release)
{
    // A second Open while one is showing returns at once.
    if (g_open != nullptr)
        return;
    CAboutWnd wnd(mainWindow);
    // A null Root means the layout was not built, so nothing is shown.
    if (wnd.Root() == nullptr)
        return;
    g_open = &wnd;
    wnd.SetRelease(release);
    if (mainWindow != nullptr)
        wnd.move(mainWindow->window()->frameGeometry().center() - wnd.rect().center());
    // exec blocks until the window closes; g_open is cleared before wnd goes out of scope.
    wnd.exec();
    g_open = nullptr;
}

void CAboutWnd::SetRelease(const QString &release)
{
    m_release = release;
    ControlUtil::SetText(Root(), "software_ver_label", LookupText("software_rev_text") + release);
}

void CAboutWnd::OnLanguageChanged()
{
    CTextResources::Instance().ApplyTexts(Root());
    // The label joins looked-up text with the release, so it is rebuilt in the new language.
    SetRelease(m_release);
    if (layout() != nullptr)
        layout()->activate();
    update();
}

void CAboutWnd::Notify(TNotifyUI &msg)
{
    if (msg.sType != QLatin1String("click"))
        return;
    const QString name = msg.SenderName();
    if (name == QLatin1String("closebtn"))
        Close(0);
    else if (name == QLatin1String("minbtn"))
        showMinimized();
    else if (name == QLatin1String("maxbtn"))
        showMaximized();
    else if (name == QLatin1String("restorebtn"))
        showNormal();
    // "menubtn" and "homepage_btn" have no action.
}

void CAboutWnd::changeEvent(QEvent *event)
{
    // Any change of window state swaps the visibility of the maximise and restore buttons.
    if (event->type() == QEvent::WindowStateChange)
        UpdateMaxButtons();
    CWindowBase::changeEvent(event);
}

void CAboutWnd::UpdateMaxButtons()
{
    const bool maximised = isMaximized();
    ControlUtil::SetVisible(Root(), "maxbtn", !maximised);
    ControlUtil::SetVisible(Root(), "restorebtn", maximised);
}
