// The main window as a desktop program: one instance per user (and one per
// demo), the command line's help, version and missing display, quitting
// without a tray, the title-bar menu, fitting high-density monitors,
// activation and hover, the background, and what hiding the selected entry
// closes.
#include "app/AppRules.h"
#include "app/DeviceOptionUI.h"
#include "app/MainWnd.h"
#include "app/SingleInstance.h"
#include "app/WindowShell.h"
#include "device/DeviceCatalogue.h"
#include "device/EmulatedHidBackend.h"
#include "device/HidBackend.h"
#include "emulator/Emulator.h"
#include "emulator/MouseModel.h"
#include "family/IlvaneUSBDevice.h"
#include "platform/Folders.h"
#include "support/TempDir.h"
#include "ui/ControlUtil.h"
#include "ui/SkinFrame.h"
#include "ui/SkinResources.h"
#include "ui/SkinSettings.h"
#include "ui/UiStartup.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace {

// --- one instance ---

#ifdef VORNEL_BINARY
QProcessEnvironment ProgramEnvironment(const TempDir &home)
{
    // Starts from the caller's environment and points both the data folder and the runtime folder
    // at the test's own temporary home, so the programs started here find only each other's files
    // there; the offscreen platform lets them run without a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_DATA_HOME", QString::fromStdString(home.path().string()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(home.path().string()));
    env.insert("VORNEL_TRACE", "1");
    env.remove("DBUS_SESSION_BUS_ADDRESS"); // the bus name is not what is tested
    return env;
}

// Five copies start at once, twice over; of the three plain starts and of the two demo starts,
// exactly one each may stay running.
TEST(SingleInstanceProcess, StartsAtTheSameMomentLeaveOneProgramAndOneDemo)
{
    TempDir home;
    const QProcessEnvironment env = ProgramEnvironment(home);
    // The second round starts after the first round's survivors were killed, so nothing the first
    // round left in the shared home may stop a new copy from taking over.
    for (int round = 0; round < 2; ++round) {
        std::vector<std::unique_ptr<QProcess>> programs;
        // Indexes 0 to 2 are the plain starts and 3 to 4 the demo starts, which is how running(0,
        // 3) and running(3, 5) split them.
        const QList<QStringList> starts = {{}, {}, {}, {"--demo=mouse"}, {"--demo=mouse"}};
        for (const QStringList &args : starts) {
            programs.push_back(std::make_unique<QProcess>());
            programs.back()->setProcessEnvironment(env);
            programs.back()->start(VORNEL_BINARY, args);
        }
        for (auto &p : programs)
            ASSERT_TRUE(p->waitForStarted());
        // The later starts end on their own with status 0.
        const auto running = [&](int from, int to) {
            // Counts the processes in the half-open range [from, to) that have not ended; for
            // example running(3, 5) looks at indexes 3 and 4 only.
            int n = 0;
            for (int i = from; i < to; ++i)
                n += programs[i]->state() != QProcess::NotRunning;
            return n;
        };
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return running(0, 3) == 1 && running(3, 5) == 1; }, 15000))
            << "round " << round;
        // Checking again after a further half second catches a copy that ends late or one that was
        // only briefly alone.
        QTest::qWait(500);
        EXPECT_EQ(running(0, 3), 1) << "round " << round;
        EXPECT_EQ(running(3, 5), 1) << "round " << round;
        // The ones that ended asked the one left to show itself.
        for (auto &p : programs) {
            // Only the copies that ended are checked: a normal exit with code 0 and none of the
            // "does not answer" text on their error output.
            if (p->state() == QProcess::NotRunning) {
                EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
                EXPECT_EQ(p->exitCode(), 0);
                EXPECT_FALSE(p->readAllStandardError().contains("does not answer"));
            }
        }
        // Every copy is killed and reaped so the next round, and later tests, start with no
        // program running.
        for (auto &p : programs) {
            p->kill();
            p->waitForFinished();
        }
    }
}

TEST(CommandLineProcess, HelpVersionAndNoDisplay)
{
    TempDir home;
    QProcessEnvironment env = ProgramEnvironment(home);
    // Runs the program to its end with the given environment, allowing ten seconds, and returns
    // its exit code, standard output and standard error as one tuple.
    const auto run = [&](const QStringList &args, QProcessEnvironment e) {
        QProcess p;
        p.setProcessEnvironment(e);
        p.start(VORNEL_BINARY, args);
        EXPECT_TRUE(p.waitForFinished(10000));
        return std::tuple{p.exitCode(), QString(p.readAllStandardOutput()),
                          QString(p.readAllStandardError())};
    };
    auto [code, out, err] = run({"--help"}, env);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(out.contains("--demo"));
    std::tie(code, out, err) = run({"--version"}, env);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(out.startsWith("vornel ")) << out.toStdString();

    // No display at all, and a display that does not answer: one line, 2.
    QProcessEnvironment bare = env;
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        bare.remove(name);
    // gone keeps bare's missing platform but names a display number, so the program has a display
    // to try and none that answers; both cases must end the same way.
    QProcessEnvironment gone = bare;
    gone.insert("DISPLAY", ":97");
    for (const QProcessEnvironment &e : {bare, gone}) {
        std::tie(code, out, err) = run({}, e);
        EXPECT_EQ(code, 2);
        // One newline in the error output means a single line of message.
        EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
        EXPECT_TRUE(err.startsWith("vornel: ")) << err.toStdString();
    }
}
#endif

// --- the window ---

class ShellTest : public ::testing::Test
{
protected:
    // Qt's startup runs once per process because started is static; the data folders, the emulator
    // and the window are made fresh for each test.
    void SetUp() override
    {
        static bool started = false;
        if (!started) {
            UiStartup::Initialise(*qApp);
            started = true;
        }
        setenv("XDG_DATA_HOME", m_home.path().c_str(), 1);
        SetUserDataRoot(m_home.path() / kProductString);
        m_emulator = std::make_shared<CEmulator>();
        SetHidBackend(m_emulator->SharedBackend());
        m_window = std::make_unique<CMainWnd>(m_emulator->SharedBackend());
        ASSERT_TRUE(m_window->CreateMain());
    }
    void TearDown() override
    {
        // Torn down in reverse order of creation: the window goes while the backend it was given
        // is still set and the emulator still exists.
        m_window.reset();
        SetHidBackend(nullptr);
        m_emulator.reset();
    }
    // Runs the application's event loop until the program ends (0) or
    // 5 seconds pass (3).
    static int RunUntilQuit()
    {
        // A watchdog: if nothing ends the loop within five seconds, exit(3) does, so a return of 0
        // proves the program itself quit.
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(3); });
        return QApplication::exec();
    }
    CIlvaneUSBDevice *Device(int type)
    {
        return m_window->DeviceOfRow(catalogue::DeviceRowOfType(type));
    }

    TempDir m_home;
    std::shared_ptr<CEmulator> m_emulator;
    std::unique_ptr<CMainWnd> m_window;
};

TEST_F(ShellTest, WithoutATrayClosingTheWindowEndsTheProgram)
{
    ASSERT_TRUE(m_window->WindowInit());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->isVisible(); }, 5000));
    // The click is queued with a zero-delay timer so it runs inside the loop that RunUntilQuit
    // starts; QCoreApplication::exit called before exec has no loop to end.
    QTimer::singleShot(0, m_window.get(),
                       [&] { m_window->FindControl<QPushButton>("closebtn")->click(); });
    EXPECT_EQ(RunUntilQuit(), 0);
    EXPECT_FALSE(m_window->isVisible());
}

TEST_F(ShellTest, TheTitleBarMenuOffersAboutAndExit)
{
    ASSERT_TRUE(m_window->WindowInit());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->isVisible(); }, 5000));
    auto *menuButton = m_window->FindControl<QPushButton>("menubtn");
    ASSERT_NE(menuButton, nullptr);
    menuButton->click();
    QMenu *menu = m_window->Shell()->TitleMenu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000));
    QStringList names, texts;
    for (QAction *action : menu->actions()) {
        names << action->objectName();
        texts << action->text();
    }
    EXPECT_EQ(names, QStringList({"about_menu", "exit"}));
    EXPECT_EQ(texts, QStringList({"About", "Exit"}));
    // Triggers the second action, "Exit", from inside the running event loop for the same reason
    // as the close button above.
    QTimer::singleShot(0, menu, [menu] { menu->actions().at(1)->trigger(); });
    EXPECT_EQ(RunUntilQuit(), 0);
}

TEST_F(ShellTest, AHighDensityPanelGetsAWindowThatFitsAndTextFollowsTheScale)
{
    // Logical sizes, as Qt reports them: a 1920 x 1200 panel at 100 %, and
    // at 200 % (960 x 600), a small 1366 x 768 screen and the two edges of
    // the 144 DPI rule.
    const QSize base = m_window->BaseSize();
    ASSERT_EQ(base, QSize(1000, 640));
    struct Case
    {
        QSize monitor;
        int dpi;
    };
    // Each case gives a monitor size and the DPI expected for it; 1501 x 961 is the smallest
    // listed size that gets 144, while 1500 x 960 falls back to 96, and 960 x 600 drops to 72.
    for (const Case &c : {Case{{1920, 1200}, 144}, Case{{960, 600}, 72}, Case{{1366, 768}, 96},
                          Case{{1501, 961}, 144}, Case{{1500, 960}, 96}}) {
        m_window->SetMonitorSizeOverride(c.monitor);
        m_window->FitToMonitor();
        EXPECT_EQ(m_window->Dpi(), c.dpi) << c.monitor.width() << "x" << c.monitor.height();
        // Whatever DPI is chosen, the fitted window is never wider or taller than the monitor.
        EXPECT_LE(m_window->width(), c.monitor.width());
        EXPECT_LE(m_window->height(), c.monitor.height());
    }
    auto *title = m_window->FindControl<QLabel>("title_text");
    ASSERT_NE(title, nullptr);
    m_window->SetMonitorSizeOverride({1366, 768});
    m_window->FitToMonitor();
    const int small = QFontInfo(title->font()).pixelSize();
    m_window->SetMonitorSizeOverride({1920, 1200});
    m_window->FitToMonitor();
    // Going from 96 to 144 DPI is a factor of 144 / 96 = 1.5, so the title's pixel size should
    // grow by that much, allowing one pixel for rounding.
    EXPECT_NEAR(QFontInfo(title->font()).pixelSize(), small * 1.5, 1.0);
}

TEST_F(ShellTest, TheScaleOutlivesALanguageSwitch)
{
    ASSERT_TRUE(m_window->WindowInit());
    m_window->SetMonitorSizeOverride({1920, 1200});
    m_window->FitToMonitor();
    ASSERT_EQ(m_window->Dpi(), 144);
    // Stops at the first widget that has a fontId property; the assignment inside the condition
    // keeps that widget.
    QWidget *numbered = nullptr; // a control whose font comes from the font table
    for (QWidget *w : m_window->Root()->findChildren<QWidget *>())
        if (w->property("fontId").isValid() && (numbered = w) != nullptr)
            break;
    ASSERT_NE(numbered, nullptr);
    const int scaled = numbered->font().pixelSize();
    // Switching to and from the first language rebuilds the font table.
    m_window->HandleMessage(CMainWnd::kMsgLanguageChanged, 1, 0);
    m_window->HandleMessage(CMainWnd::kMsgLanguageChanged, 0, 0);
    EXPECT_EQ(numbered->font().pixelSize(), scaled);
}

TEST_F(ShellTest, AChangeOfResolutionRefitsTheWindow)
{
    ASSERT_TRUE(m_window->WindowInit());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->isVisible(); }, 5000));
    // The offscreen screen starts the window at 96 DPI.
    EXPECT_EQ(m_window->Dpi(), 96);
    QScreen *screen = m_window->screen();
    ASSERT_NE(screen, nullptr);
    m_window->SetMonitorSizeOverride({2560, 1440});
    // Emitting the screen's signal directly stands in for a change of resolution; the override
    // supplies the size the window reads, and the DPI is checked at once, so the refit must happen
    // during the emit.
    emit screen->geometryChanged(QRect(0, 0, 2560, 1440));
    EXPECT_EQ(m_window->Dpi(), 144);
    m_window->SetMonitorSizeOverride({1280, 800});
    emit screen->geometryChanged(QRect(0, 0, 1280, 800));
    EXPECT_EQ(m_window->Dpi(), 96);
}

TEST_F(ShellTest, ActivationAndHoverMarkTheDevicesActive)
{
    ASSERT_TRUE(m_window->WindowInit());
    m_emulator->AddMousePad();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Device(kTypeMousePad) != nullptr; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->isVisible(); }, 5000));
    // True only if the mouse, the keyboard and the mouse pad all report the wanted state; any one
    // that differs makes it false.
    const auto devicesActive = [&](bool active) {
        for (int type : {kTypeMouse, kTypeKeyboard, kTypeMousePad})
            if (Device(type)->IsActive() != active)
                return false;
        return true;
    };
    // Another window takes the focus: the devices are in the background.
    QWidget other;
    other.show();
    // Changing the active window by hand mimics what a click on the other window would do.
    QApplication::setActiveWindow(&other); // what the window system does on a click
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.isActiveWindow(); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return devicesActive(false); }, 2000));
    // The pointer over the inactive window brings them forward, and back.
    QEvent leave(QEvent::Leave), enter(QEvent::Enter);
    QApplication::sendEvent(m_window.get(), &enter);
    EXPECT_TRUE(devicesActive(true));
    QApplication::sendEvent(m_window.get(), &leave);
    EXPECT_TRUE(devicesActive(false));
    // Activation marks them active; leaving an active window changes nothing.
    QApplication::setActiveWindow(m_window.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->isActiveWindow(); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return devicesActive(true); }, 2000));
    // Once the window itself is active, the pointer leaving it must not send the devices to the
    // background.
    QApplication::sendEvent(m_window.get(), &leave);
    EXPECT_TRUE(devicesActive(true));
}

TEST_F(ShellTest, TheChosenBackgroundIsAppliedAtOnceAndAtTheNextStart)
{
    ASSERT_TRUE(m_window->WindowInit());
    QWidget *root = m_window->Root();
    // Held in a QPointer because the skin frame may close and be deleted while the test runs.
    QPointer<CSkinFrame> frame = CSkinFrame::Open(m_window->FindControl<QWidget>("skinbtn"));
    ASSERT_NE(frame, nullptr);
    const auto swatches = frame->Root()->findChildren<QPushButton *>("skin_color_btn");
    ASSERT_GE(swatches.size(), 2);
    swatches[1]->click();
    // Clicking the second swatch must change the root's style sheet straight away, with no restart
    // needed.
    EXPECT_TRUE(root->styleSheet().contains("#ff1b2330")) << root->styleSheet().toStdString();

    // The next start shows it from the beginning.
    m_window.reset();
    m_window = std::make_unique<CMainWnd>(m_emulator->SharedBackend());
    ASSERT_TRUE(m_window->CreateMain());
    EXPECT_TRUE(m_window->Root()->styleSheet().contains("#ff1b2330"));

    // So does a picture.
    frame = CSkinFrame::Open(m_window->FindControl<QWidget>("skinbtn"));
    // value(1) gives null when there are fewer than two picture buttons, which the next assertion
    // catches.
    QPushButton *picture = frame->Root()->findChildren<QPushButton *>("skin_image_btn").value(1);
    ASSERT_NE(picture, nullptr);
    picture->click();
    // The expected file is the one the skin resources find for the picture named in the button's
    // user data.
    const QString file =
        CSkinResources::Instance().ExistingImagePath(ControlUtil::UserData(picture));
    EXPECT_TRUE(m_window->Root()->styleSheet().contains(file));
    // The frame is closed only if it still exists, since it may already have gone.
    if (frame)
        frame->close();
    m_window.reset();
    m_window = std::make_unique<CMainWnd>(m_emulator->SharedBackend());
    ASSERT_TRUE(m_window->CreateMain());
    EXPECT_TRUE(m_window->Root()->styleSheet().contains(file));
}

TEST_F(ShellTest, HidingTheSelectedEntryClosesItsWindowsAndEndsCapture)
{
    ASSERT_TRUE(m_window->WindowInit());
    CMouseModel &mouse = m_emulator->AddMouse();
    CDeviceOptionUI *entry = m_window->EntryOfRow(catalogue::DeviceRowOfType(kTypeMouse));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return entry->IsEntryVisible() && entry->IsSelected(); }, 5000));
    // The spy is attached before the unplug so that the single emission is recorded.
    QSignalSpy hidden(m_window.get(), &CMainWnd::SelectedEntryHidden);
    m_window->FindControl<QPushButton>("skinbtn")->click();
    QPointer<CSkinFrame> frame = m_window->findChild<CSkinFrame *>();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->isVisible());
    m_emulator->Unplug(mouse);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !entry->IsEntryVisible(); }, 5000));
    // Unplugging the selected mouse hides its entry, and the skin frame opened from the window is
    // closed along with it.
    EXPECT_TRUE(frame.isNull() || !frame->isVisible());
    ASSERT_EQ(hidden.count(), 1);
    // The signal's only argument is the hidden entry's device.
    EXPECT_EQ(hidden.at(0).at(0).value<CIlvaneUSBDevice *>(), entry->Device());
}

} // namespace
