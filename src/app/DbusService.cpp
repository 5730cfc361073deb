/*
 * Exposes the program's window to D-Bus callers: each scriptable slot checks its arguments and
 * forwards to CMainWnd, either by posting a message or by calling it, and the window's
 * lighting-control notices go back out as the LightControlAnnounce signal. Register has to succeed
 * before callers can reach the slots. WatchSleep subscribes on its own, so sleep notices reach the
 * window even when registration failed.
 */
#include "app/DbusService.h"

#include "app/AppRules.h"
#include "app/MainWnd.h"
#include "coordination/LightingCoordinator.h"
#include "device/DeviceMessages.h"
#include "platform/Trace.h"

CDbusService::CDbusService(CMainWnd &window, QObject *parent) : QObject(parent), m_window(window)
{
    // The window's one-argument notice is re-emitted with wParam fixed at 1, the only wParam
    // SetLightControlState accepts.
    connect(&m_window, &CMainWnd::LightControlAnnounced, this,
            [this](int state) { emit LightControlAnnounce(1, state); });
}

bool CDbusService::Register(QDBusConnection bus)
{
    if (!bus.isConnected())
        return false;
    // Only slots and signals marked Q_SCRIPTABLE are exported by these flags.
    if (!bus.registerObject(kPath, this,
                            QDBusConnection::ExportScriptableSlots |
                                QDBusConnection::ExportScriptableSignals)) {
        Trace("D-Bus: cannot register %s", kPath);
        return false;
    }
    if (!bus.registerService(kService)) {
        Trace("D-Bus: the name %s is taken", kService);
        // When the name cannot be claimed, the object registration is undone, so a failed Register
        // leaves nothing of this object on the bus.
        bus.unregisterObject(kPath);
        return false;
    }
    // Stored only after both steps succeed; on any early return m_registered stays false.
    m_bus = bus;
    m_registered = true;
    return true;
}

bool CDbusService::WatchSleep(QDBusConnection bus, const QString &sender)
{
    if (!bus.isConnected())
        return false;
    return bus.connect(sender, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                       "PrepareForSleep", this, SLOT(OnPrepareForSleep(bool)));
}

void CDbusService::Show()
{
    m_window.Post(kUwmProductMsg, 0, 1);
}

void CDbusService::SetLightControlState(int wParam, int lParam)
{
    // Anything else, e.g. (1, 2) or (2, 1), is ignored and the window is not touched.
    if (wParam != 1 || (lParam != 0 && lParam != 1))
        return;
    m_window.SetLightControlState(lParam);
}

QByteArray CDbusService::WorkToolQuery()
{
    const auto block = AppRules::WorkToolBlock();
    // Copies the block byte for byte into the reply; the cast only reinterprets the bytes as char.
    return QByteArray(reinterpret_cast<const char *>(block.data()), int(block.size()));
}

void CDbusService::UpdaterStatus(int wParam, int lParam)
{
    // Goes to the settings window while it is open; it does not exist yet.
    Trace("updater status %d %d", wParam, lParam);
}

void CDbusService::GameEvent(const QString &name, int wParam, int lParam)
{
    const std::string event = name.toStdString();
    // Unknown names, and events that arrive while the window is not awake, are dropped. Otherwise
    // the window's GameEvent signal is emitted first and the event is then posted to the
    // lighting's game-event queue.
    if (!CGameEventLighting::IsEventName(event) || !m_window.IsAwake())
        return;
    emit m_window.GameEvent(name);
    m_window.Lighting().GameEvents().Post({event, wParam, lParam});
}

void CDbusService::OnPrepareForSleep(bool sleeping)
{
    m_window.OnPrepareForSleep(sleeping);
}
