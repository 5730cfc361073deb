// Single instance and the D-Bus service. The bus tests need a session bus
// (run them under dbus-run-session); without one they are skipped.
#include "app/DbusService.h"
#include "app/MainWnd.h"
#include "app/SingleInstance.h"
#include "device/EmulatedHidBackend.h"
#include "device/HidBackend.h"
#include "emulator/Emulator.h"
#include "support/TempDir.h"
#include "ui/UiStartup.h"

#include <QApplication>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace {

// XDG_RUNTIME_DIR points at a fresh temporary directory while the instances are made, and the
// saved value is put back at the end.
TEST(SingleInstanceClaim, OnlyTheLockHolderListensAndALaterStartIsAnswered)
{
    TempDir runtime;
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    // The last argument 1 makes setenv replace any value already set.
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    const QString name = "vornel-claim";
    CSingleInstance first(name);
    // A socket file left by an instance that died does not keep the next
    // one from listening.
    std::ofstream(first.SocketPath().toStdString()) << "stale";
    // The stale file must exist before the first Claim, so that this claim is the one that has to
    // get past it.
    ASSERT_EQ(first.Claim(), CSingleInstance::Role::First);

    // While the first is still starting (locked, not listening yet) a second
    // start keeps asking, and never takes its place.
    CSingleInstance second(name);
    EXPECT_EQ(second.Claim(300), CSingleInstance::Role::Silent);
    // Listen refuses an instance that did not win the claim, so only the lock holder ever accepts
    // later starts.
    EXPECT_FALSE(second.Listen([] {}));

    int shown = 0;
    // From here on, each later start that reaches the first instance runs this callback once.
    ASSERT_TRUE(first.Listen([&] { ++shown; }));
    CSingleInstance::Role role = CSingleInstance::Role::First;
    // The asking claim runs on its own thread and may block for up to 3000 ms. Meanwhile qWaitFor
    // below processes this thread's events, which is where the first instance's listener runs.
    std::thread asker([&] { role = CSingleInstance(name).Claim(3000); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown == 1; }, 4000));
    asker.join();
    // role is written on the other thread; join orders that write before this read.
    EXPECT_EQ(role, CSingleInstance::Role::Asked);
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
}

#ifdef VORNEL_BINARY
// Starts the real binary twice with the same temporary data and runtime directories and the
// offscreen platform. The second process must end with exit code 0 within 15 s while the first
// keeps running. The test then counts the "show and raise" lines the first writes to standard
// error.
TEST(SingleInstance, SecondProcessMakesTheFirstShowItselfAndEnds)
{
    TempDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_DATA_HOME", QString::fromStdString(home.path().string()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(home.path().string()));
    env.insert("VORNEL_TRACE", "1");
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(VORNEL_BINARY, {});
    ASSERT_TRUE(first.waitForStarted());
    // A fixed 1.5 s pause gives the first process time to take its place before the second is
    // launched.
    QTest::qWait(1500);
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(VORNEL_BINARY, {});
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    // Once after the first polling pass, once more for the second start.
    QByteArray log;
    // readAllStandardError only returns what arrived since the previous read, so each call appends
    // to log and counts over everything seen so far.
    const auto shows = [&] {
        log += first.readAllStandardError();
        return log.count("show and raise");
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return shows() >= 2; }, 10000));
    // Killed and then waited for, so the process is gone before QProcess is destroyed.
    first.kill();
    first.waitForFinished();
}
#endif

// Each test gets an emulator, a main window and a D-Bus service registered on the session bus;
// TearDown releases the service name so the next test can register it again.
class DbusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus";
        // The static flag is shared by every DbusTest test, so UiStartup::Initialise runs at most
        // once per process.
        static bool started = false;
        if (!started) {
            UiStartup::Initialise(*qApp);
            started = true;
        }
        // Set before the window is created, so it applies to the window built below.
        setenv("XDG_DATA_HOME", m_home.path().c_str(), 1);
        m_emulator = std::make_shared<CEmulator>();
        m_window = std::make_unique<CMainWnd>(m_emulator->SharedBackend());
        ASSERT_TRUE(m_window->CreateMain());
        m_service = std::make_unique<CDbusService>(*m_window);
        ASSERT_TRUE(m_service->Register(QDBusConnection::sessionBus()));
    }
    void TearDown() override
    {
        // m_service is null when SetUp skipped or failed before creating it; only a created
        // service has a name to release.
        if (m_service)
            QDBusConnection::sessionBus().unregisterService(CDbusService::kService);
        // The service is reset before the window because it was constructed from a reference to
        // the window.
        m_service.reset();
        m_window.reset();
    }
    // Calls through a separate named connection, made once and reused. asyncCall plus qWaitFor
    // keeps this thread's events running while the call is pending, so a service living on this
    // thread can answer. The wait's result is ignored; callers check the reply themselves.
    QDBusMessage Call(const QString &method, const QList<QVariant> &args = {})
    {
        // A second connection, as another program would use.
        static QDBusConnection other =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, "other");
        QDBusMessage call = QDBusMessage::createMethodCall(
            CDbusService::kService, CDbusService::kPath, CDbusService::kInterface, method);
        call.setArguments(args);
        QDBusPendingCall pending = other.asyncCall(call);
        (void)QTest::qWaitFor([&] { return pending.isFinished(); }, 3000);
        return pending.reply();
    }

    TempDir m_home;
    std::shared_ptr<CEmulator> m_emulator;
    std::unique_ptr<CMainWnd> m_window;
    std::unique_ptr<CDbusService> m_service;
};

TEST_F(DbusTest, WorkToolAnswerAndLightControl)
{
    const QDBusMessage reply = Call("WorkToolQuery");
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    const QByteArray block = reply.arguments().value(0).toByteArray();
    // The first reply argument must be exactly 1024 bytes, and its first 20 bytes must equal a
    // fixed header.
    ASSERT_EQ(block.size(), 1024);
    EXPECT_EQ(block.left(20), QByteArray("\x02\0\0\0\x03\0\0\0\0\0\0\0\x02\0\0\0\x04\0\0\0", 20));

    Call("SetLightControlState", {2, 0});
    EXPECT_EQ(m_window->LightControlState(), 1); // wParam other than 1 changes nothing
    // With wParam 1 the state follows lParam: 0 turns it off, then 1 turns it back on.
    Call("SetLightControlState", {1, 0});
    EXPECT_EQ(m_window->LightControlState(), 0);
    Call("SetLightControlState", {1, 1});
    EXPECT_EQ(m_window->LightControlState(), 1);
}

TEST_F(DbusTest, PrepareForSleepPausesAndResumes)
{
    // WatchSleep is pointed at the session bus, so the PrepareForSleep signals this test sends
    // there reach it.
    ASSERT_TRUE(m_service->WatchSleep(QDBusConnection::sessionBus(), QString()));
    const auto sleep = [](bool on) {
        QDBusMessage signal = QDBusMessage::createSignal(
            "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep");
        signal << on;
        QDBusConnection::sessionBus().send(signal);
    };
    QSignalSpy games(m_window.get(), &CMainWnd::GameEvent);
    sleep(true);
    // The wait makes sure the Game_Start call below is made only after the window reports it is
    // asleep.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_window->IsAwake(); }, 3000));
    Call("GameEvent", {QString("Game_Start"), 0, 4});
    EXPECT_EQ(games.count(), 0); // ignored while asleep
    sleep(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->IsAwake(); }, 3000));
    Call("GameEvent", {QString("Game_Kill"), 0, 4});
    // Only the Game_Kill sent after waking reaches CMainWnd::GameEvent.
    EXPECT_EQ(games.count(), 1);
}

} // namespace
