#pragma once

#include "macro/InputEvent.h"

#include <QObject>
#include <QPointer>
#include <memory>

class CX11RawInput;
class QSocketNotifier;
class QWidget;
class QWindow;

// Live keys and buttons for key capture and macro recording, only between
// Start and Stop. On an X11 desktop they come from the whole desktop (XInput
// 2 raw events; nothing is grabbed, every program keeps its input). Where
// that is not available (Wayland, no X server) only the events that reach the
// program's own window are heard; Source() says which, so the panels can tell
// the user. Nothing is ever taken from the window's own handling either.
class CInputListener : public QObject
{
    Q_OBJECT
public:
    enum class Source { None, Desktop, Window };

    explicit CInputListener(QObject *parent = nullptr);
    ~CInputListener() override;

    // Starts listening; window: the program window whose events are taken
    // when the desktop cannot be heard. Starting again restarts.
    Source Start(QWidget *window);
    void Stop();
    bool Listening() const { return m_source != Source::None; }
    Source CurrentSource() const { return m_source; }

    // Whether Start would hear the whole desktop (the program runs on an X11
    // desktop, not through XWayland).
    static bool DesktopAvailable();

signals:
    // One key or button event, on the UI thread, in the order they happened.
    void Input(const InputEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ReadDesktop();

    Source m_source = Source::None;
    std::unique_ptr<CX11RawInput> m_desktop;
    QSocketNotifier *m_notifier = nullptr;
    QPointer<QWindow> m_window;
};
