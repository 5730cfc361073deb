#pragma once

#include "ui/SkinObserver.h"

#include <QObject>
#include <QPointer>

class CMainWnd;
class QMenu;
class QPushButton;
class QScreen;

// What the main window does as a desktop window, beside its devices:
// - activation and hover: while the window is active, or the pointer is over
//   it, the mice, mousepads and keyboards are marked active;
// - the monitor: moving to another monitor, or a change of its resolution or
//   scale, fits the window again;
// - the background chosen in the skin frame, at once and at the next start;
// - the title-bar menu ("menubtn"): About and Exit.
class CWindowShell : public QObject, public SkinChangedReceiver
{
    Q_OBJECT
public:
    explicit CWindowShell(CMainWnd &window);
    ~CWindowShell() override;

    bool IsActive() const { return m_active; }
    bool IsHovered() const { return m_hover; }
    QMenu *TitleMenu() const { return m_menu; }

    // Background changes from the skin frame.
    int Receive(SkinChangedParam param) override;

    // Closes the windows opened over the main window (about, skin, settings,
    // colour, music and message windows).
    static void CloseChildWindows(CMainWnd &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetHover(bool hover);
    void WatchScreen(QScreen *screen);
    void AddMenuButton();
    void OpenTitleMenu();

    CMainWnd &m_window;
    QPushButton *m_menuButton = nullptr;
    QMenu *m_menu = nullptr;
    QPointer<QScreen> m_screen;
    bool m_active = false;
    bool m_hover = false;
    bool m_screenWatched = false;
};
