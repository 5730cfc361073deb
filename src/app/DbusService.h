#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QObject>
#include <QString>

class CMainWnd;

// The program on the D-Bus session bus, for the programs that talk to it:
// a second start, the firmware updater, the game companion, the test tool
// and peers that share the lighting. Also listens for logind's
// PrepareForSleep to pause and resume. Without a bus the program runs
// without it. docs/dbus.md describes the interface.
class CDbusService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vornel.Configurator1")
public:
    static constexpr const char *kService = "org.vornel.Configurator";
    static constexpr const char *kPath = "/org/vornel/Configurator";
    static constexpr const char *kInterface = "org.vornel.Configurator1";

    explicit CDbusService(CMainWnd &window, QObject *parent = nullptr);

    // Registers the object and the service name on bus; false when there is
    // no bus or the name is taken.
    bool Register(QDBusConnection bus);
    // Follows PrepareForSleep on bus: from logind when sender is its name,
    // from anyone when sender is empty (tests).
    bool WatchSleep(QDBusConnection bus, const QString &sender = "org.freedesktop.login1");

public slots:
    // The product message: show and raise the window.
    Q_SCRIPTABLE void Show();
    // The lighting-control state: only wParam 1 counts; lParam 0 or 1.
    Q_SCRIPTABLE void SetLightControlState(int wParam, int lParam);
    // The test tool's query: the 1024-byte summary block.
    Q_SCRIPTABLE QByteArray WorkToolQuery();
    // The firmware updater's status, for the settings window.
    Q_SCRIPTABLE void UpdaterStatus(int wParam, int lParam);
    // "Game_Start", "Game_End", "Game_Kill" or "Game_Death"; wParam 0-2
    // shows effect lParam on every connected device for 5 s, other values
    // only restart the 5 s.
    Q_SCRIPTABLE void GameEvent(const QString &name, int wParam, int lParam);

signals:
    // Emitted at start (1, 1) and whenever the lighting control changes
    // (lParam 1 taken, 0 given up).
    Q_SCRIPTABLE void LightControlAnnounce(int wParam, int lParam);

private slots:
    void OnPrepareForSleep(bool sleeping);

private:
    CMainWnd &m_window;
    QDBusConnection m_bus{QString()};
    bool m_registered = false;
};
