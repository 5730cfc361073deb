/*
 * Turns live key and mouse-button input into Input signals for as long as Start has run and Stop
 * has not. Start first tries the desktop path: a CX11RawInput whose descriptor a QSocketNotifier
 * watches, so that ReadDesktop drains the queued events on the UI thread each time the descriptor
 * becomes readable. If that fails, the listener installs itself as an event filter on the
 * top-level QWindow of the given widget, and eventFilter translates that window's key and button
 * events. m_source records which path is active. Stop tears down both paths, so every Start begins
 * from nothing.
 */
#include "macro/ui/InputListener.h"

#include "input/X11RawInput.h"
#include "macro/KeyTables.h"
#include "macro/ScanCodes.h"
#include "platform/Trace.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>

namespace {

// Maps a Qt mouse button to its InputEvent button bit; any other button gives 0, which eventFilter
// then drops.
std::uint8_t ButtonBit(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return kButtonLeft;
    case Qt::RightButton:
        return kButtonRight;
    case Qt::MiddleButton:
        return kButtonMiddle;
    case Qt::BackButton:
        return kButtonBack;
    case Qt::ForwardButton:
        return kButtonForward;
    default:
        return 0;
    }
}

} // namespace

CInputListener::CInputListener(QObject *parent) : QObject(parent) {}

CInputListener::~CInputListener()
{
    Stop();
}

bool CInputListener::DesktopAvailable()
{
    // Under XWayland the X server hears only what its own windows get: that
    // is no more than the window's events, and the page must not claim more.
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

CInputListener::Source CInputListener::Start(QWidget *window)
{
    // Stopping first means a second Start drops the earlier notifier, raw input or filter rather
    // than keeping them alongside the new one.
    Stop();
    if (DesktopAvailable()) {
        auto desktop = std::make_unique<CX11RawInput>();
        // The raw input object is kept only when its Start succeeds; otherwise it is destroyed at
        // the end of this block and the window path is tried.
        if (desktop->Start()) {
            m_desktop = std::move(desktop);
            // The notifier is deleted in Stop before the raw input that owns its descriptor is
            // reset.
            m_notifier = new QSocketNotifier(m_desktop->Fd(), QSocketNotifier::Read, this);
            connect(m_notifier, &QSocketNotifier::activated, this, [this] { ReadDesktop(); });
            m_source = Source::Desktop;
            return m_source;
        }
        Trace("input: the desktop cannot be heard, only the window");
    }
    // With no widget, or no native window handle yet, m_window stays null and Start returns
    // Source::None, as Stop left it.
    QWidget *top = window != nullptr ? window->window() : nullptr;
    m_window = top != nullptr ? top->windowHandle() : nullptr;
    if (m_window == nullptr)
        return m_source;
    // The window's own events pass its window object first, once each.
    m_window->installEventFilter(this);
    m_source = Source::Window;
    return m_source;
}

void CInputListener::Stop()
{
    delete m_notifier;
    m_notifier = nullptr;
    m_desktop.reset();
    if (m_window != nullptr)
        m_window->removeEventFilter(this);
    m_window = nullptr;
    m_source = Source::None;
}

void CInputListener::ReadDesktop()
{
    if (m_desktop == nullptr)
        return;
    // Take hands over the queued events. A handler connected to Input may call Stop, which resets
    // m_desktop, so the pointer is checked after every emit.
    for (const InputEvent &event : m_desktop->Take()) {
        emit Input(event);
        if (m_desktop == nullptr)
            return; // a handler stopped listening
    }
}

bool CInputListener::eventFilter(QObject *watched, QEvent *event)
{
    // Events for any other object, or events arriving when the window is not the active source,
    // pass through untouched.
    if (watched != m_window || m_source != Source::Window)
        return false;
    InputEvent input;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Auto-repeated presses are dropped, so a held key yields one down and one up.
        if (key->isAutoRepeat())
            return false;
        // Qt's native scan code is the X key code on X11 and on Wayland.
        const std::optional<KeyTriple> triple = scancodes::FromXKeycode(key->nativeScanCode());
        // Keys that have no triple are not reported at all.
        if (!triple)
            return false;
        input.kind = InputEvent::Kind::Key;
        input.down = event->type() == QEvent::KeyPress;
        input.key = *triple;
        // Qt timestamps are in milliseconds; the cast keeps only their low 32 bits.
        input.timeMs = static_cast<std::uint32_t>(key->timestamp());
        break;
    }
    case QEvent::MouseButtonPress:
    // A double click counts as a press, so each release still has a matching down.
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        input.kind = InputEvent::Kind::Button;
        input.button = ButtonBit(mouse->button());
        if (input.button == 0)
            return false;
        input.down = event->type() != QEvent::MouseButtonRelease;
        // The global screen position is rounded to whole pixels.
        const QPoint at = mouse->globalPosition().toPoint();
        input.hasPosition = true;
        input.x = at.x();
        input.y = at.y();
        input.timeMs = static_cast<std::uint32_t>(mouse->timestamp());
        break;
    }
    default:
        return false;
    }
    emit Input(input);
    // The filter always returns false, so the window handles every event as usual and the listener
    // only observes.
    return false;
}
