// The settings window in the real main window (emulated devices, offscreen):
// opened from the title bar, the language switch across the open windows,
// the update list against a loopback HTTPS service, closing, and the start
// and close options.
#include "update/ui/SetWnd.h"
#include "app/MainWnd.h"
#include "device/DeviceCatalogue.h"
#include "device/EmulatedHidBackend.h"
#include "device/HidBackend.h"
#include "emulator/Emulator.h"
#include "platform/Folders.h"
#include "support/TempDir.h"
#include "ui/ControlUtil.h"
#include "ui/LanguageManager.h"
#include "ui/OptionUI.h"
#include "ui/ShellSettings.h"
#include "ui/UiStartup.h"
#include "update/HttpsTestServer.h"
#include "update/UpdateTimeFile.h"
#include "update/ui/UpdateInfoListItemUI.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>

namespace {

// Builds the real main window over emulated devices for each test, with XDG folders in a fresh
// temporary home, and shares one HTTPS server across the suite.
class SetWndTest : public ::testing::Test
{
protected:
    // One server per suite, so the openssl certificate work runs once; tests that change its
    // answer must restore it.
    static void SetUpTestSuite() { s_server = new CHttpsTestServer; }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override
    {
        // Qt start-up is done once per process, while each test gets a new window.
        static bool started = false;
        if (!started) {
            UiStartup::Initialise(*qApp);
            started = true;
        }
        // Set before the window is made, so settings, autostart files and the update date go into
        // this test's home only.
        setenv("XDG_DATA_HOME", (m_home / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_home / "config").c_str(), 1);
        SetUserDataRoot(m_home / "data");
        m_emulator = std::make_shared<CEmulator>();
        SetHidBackend(m_emulator->SharedBackend());
        m_window = std::make_unique<CMainWnd>(m_emulator->SharedBackend());
        ASSERT_TRUE(m_window->CreateMain());
        ASSERT_TRUE(m_window->WindowInit());
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->isVisible(); }, 5000));
    }
    void TearDown() override
    {
        // A settings window left open by a test is closed, and qWait(0) lets its deferred deletion
        // run before the main window goes.
        if (CSetWnd *wnd = CSetWnd::Current())
            wnd->close();
        QTest::qWait(0);
        // Back to the first language for the next test.
        CLanguageManager::Shared().ApplyLanguage(0);
        // The window goes first, then the shared backend is cleared, then the emulator that owns
        // it.
        m_window.reset();
        SetHidBackend(nullptr);
        m_emulator.reset();
    }

    // Clicks a title-bar button of the main window, as the user does.
    void ClickMain(const char *name)
    {
        auto *button = ControlUtil::Find<QAbstractButton>(m_window->Root(), name);
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
    // Returns the window that the click opened through CSetWnd::Current(), or null with a failed
    // expectation.
    CSetWnd *OpenFromTitleBar()
    {
        ClickMain("setbtn");
        CSetWnd *wnd = CSetWnd::Current();
        EXPECT_NE(wnd, nullptr);
        return wnd;
    }
    static QString Text(QWidget *root, const char *name)
    {
        return ControlUtil::Text(ControlUtil::Find(root, name));
    }
    // With VORNEL_SCREENSHOTS set, the window is saved there as name.
    static void Screenshot(QWidget *wnd, const char *name)
    {
        const char *dir = std::getenv("VORNEL_SCREENSHOTS");
        if (dir == nullptr || *dir == 0)
            return;
        QDir().mkpath(dir);
        EXPECT_TRUE(wnd->grab().save(QString(dir) + "/" + name));
    }
    // Waits up to 10 s for the background check to finish; false means it never ended.
    static bool WaitIdle(CSetWnd *wnd)
    {
        return QTest::qWaitFor([&] { return !wnd->Checking(); }, 10000);
    }

    TempDir m_home;
    std::shared_ptr<CEmulator> m_emulator;
    std::unique_ptr<CMainWnd> m_window;
    static CHttpsTestServer *s_server;
};
CHttpsTestServer *SetWndTest::s_server = nullptr;

TEST_F(SetWndTest, LanguageSwitchRetranslatesEveryOpenWindow)
{
    CSetWnd *wnd = OpenFromTitleBar();
    ASSERT_NE(wnd, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wnd->isVisible(); }));
    // Beside the set button: right edge 30, top 60 inside the main window.
    const QRect main = m_window->frameGeometry();
    EXPECT_EQ(wnd->frameGeometry().right(), main.right() - 30);
    EXPECT_EQ(wnd->frameGeometry().top(), main.top() + 60);

    // The tray menu is taken as the main window's first QMenu child.
    QMenu *tray = m_window->findChild<QMenu *>();
    ASSERT_NE(tray, nullptr);
    auto trayText = [&](const char *name) {
        for (QAction *a : tray->actions())
            if (a->objectName() == name)
                return a->text();
        return QString();
    };
    struct Captions
    {
        const char *deviceList, *settingsTitle, *closeButton, *menuSettings, *exit, *lightControl,
            *mouseName;
    };
    // The mouse name is checked both in the tooltip and in the device list label.
    const Captions english{
        "DEVICES", "Settings", "Close", "Settings", "Exit", "Lighting controlled here", "Mouse"};
    const Captions chinese{"设备", "设置", "关闭", "设置", "退出", "控制灯光", "鼠标"};
    auto expectCaptions = [&](const Captions &c) {
        EXPECT_EQ(Text(m_window->Root(), "device_list_title"), c.deviceList);
        EXPECT_EQ(Text(m_window->Root(), "control_light_status"), c.lightControl);
        EXPECT_EQ(Text(wnd->Root(), "set_title"), c.settingsTitle);
        EXPECT_EQ(Text(wnd->Root(), "laterbtn"), c.closeButton);
        EXPECT_EQ(trayText("setwnd_menu"), c.menuSettings);
        EXPECT_EQ(trayText("exit"), c.exit);
        CDeviceOptionUI *mouse = m_window->EntryOfRow(catalogue::DeviceRowOfType(kTypeMouse));
        ASSERT_NE(mouse, nullptr);
        EXPECT_EQ(mouse->SelectOption()->toolTip(), c.mouseName);
        EXPECT_EQ(Text(mouse, "device_select_name"), c.mouseName);
    };
    // Sets a lighting state so that control_light_status shows a caption to check.
    m_window->SetLightControlState(1);
    expectCaptions(english);

    auto *combo = ControlUtil::Find<QComboBox>(wnd->Root(), "Language_combox_info");
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentIndex(), 0);
    combo->setCurrentIndex(1);
    // The switch is awaited, then qWait(0) lets queued retranslation reach every open window
    // before the captions are read.
    ASSERT_TRUE(QTest::qWaitFor([] { return CLanguageManager::Shared().CurrentIndex() == 1; }));
    QTest::qWait(0);
    expectCaptions(chinese);
    EXPECT_EQ(combo->currentIndex(), 1);
    // The English entry keeps its own name while Chinese is shown.
    EXPECT_EQ(combo->itemText(0), "English");
    // The choice is also saved, not only applied.
    EXPECT_EQ(CLanguageManager::Shared().SavedLanguageIndex(), 1);

    combo->setCurrentIndex(0);
    ASSERT_TRUE(QTest::qWaitFor([] { return CLanguageManager::Shared().CurrentIndex() == 0; }));
    QTest::qWait(0);
    expectCaptions(english);
}

TEST_F(SetWndTest, UpdateListShowsEachItemsStateAndTheSummary)
{
    // Bodies starting with the mouse's key prefix get firmware 0200; every other item gets a
    // version no newer than the installed one.
    s_server->SetResponder([](const std::string &body) -> CHttpsTestServer::Answer {
        if (body.find("app_key=ZELTO_1_") == 0)
            return {200, R"({"version":"0200","name":"MS","path":"https://example.com/ms.bin"})"};
        return {200, R"({"version":"0.0.1"})"};
    });
    CSetWnd *wnd = OpenFromTitleBar();
    ASSERT_NE(wnd, nullptr);
    UpdateItem mouse = UpdateProductTable()[0];
    // Installed 0105 against the server's 0200 gives kNeedUpdate, shown as "V0105" and "V0200".
    mouse.version = 0x0105;
    wnd->SetItems({mouse, ApplicationUpdateItem()});
    wnd->SetServiceConfig({s_server->BaseUrl(), s_server->CaFile(), true});
    wnd->StartCheck();
    // The check runs in the background: right after StartCheck the summary still says checking.
    EXPECT_EQ(wnd->SummaryState(), CSetWnd::kSummaryChecking);
    ASSERT_TRUE(WaitIdle(wnd));
    ASSERT_EQ(wnd->EntryCount(), 2);
    EXPECT_EQ(wnd->Entry(0)->State(), CUpdateInfoListItemUI::kNeedUpdate);
    EXPECT_EQ(wnd->Entry(0)->Name(), "MS");
    EXPECT_EQ(wnd->Entry(0)->InstalledText(), "V0105");
    EXPECT_EQ(wnd->Entry(0)->ServerText(), "V0200");
    EXPECT_TRUE(wnd->Entry(0)->Check()->isEnabled());
    EXPECT_EQ(wnd->Entry(1)->State(), CUpdateInfoListItemUI::kUpToDate);
    EXPECT_EQ(wnd->Entry(1)->Name(), "AP");
    EXPECT_EQ(wnd->SummaryState(), CSetWnd::kSummaryUpdates);
    EXPECT_EQ(Text(wnd->Root(), "Update_Status_text"), "Updates are available.");
    // A successful check records today's date.
    EXPECT_EQ(CUpdateTimeFile().Read(), CUpdateTimeFile::Today());
    Screenshot(wnd, "settings.png");
    // Switched to get the second screenshot; TearDown switches back to the first language.
    CLanguageManager::Shared().ApplyLanguage(1);
    Screenshot(wnd, "settings_cn.png");
    // No install button locks the window: it closes at once.
    wnd->close();
    EXPECT_TRUE(QTest::qWaitFor([] { return CSetWnd::Current() == nullptr; }));
    EXPECT_TRUE(m_window->isVisible()) << "closing the settings must not end the program";
}

TEST_F(SetWndTest, FailedChecksAreShownAsFailedAndLeaveNoDate)
{
    // A 500 status fails the check even though the body is valid JSON.
    s_server->SetAnswer({500, R"({"version":"0200"})"});
    CSetWnd *wnd = OpenFromTitleBar();
    ASSERT_NE(wnd, nullptr);
    UpdateItem mouse = UpdateProductTable()[0];
    mouse.version = 0x0105;
    wnd->SetItems({mouse});
    wnd->SetServiceConfig({s_server->BaseUrl(), s_server->CaFile(), true});
    wnd->StartCheck();
    ASSERT_TRUE(WaitIdle(wnd));
    EXPECT_EQ(wnd->Entry(0)->State(), CUpdateInfoListItemUI::kCheckFailed);
    EXPECT_EQ(wnd->SummaryState(), CSetWnd::kSummaryFailed);
    // A failed check writes no date.
    EXPECT_EQ(CUpdateTimeFile().Read(), "");
}

TEST_F(SetWndTest, WithoutAServiceNothingIsAskedAndTheWindowSaysSo)
{
    // The count is taken first because the shared server has already served earlier tests.
    const int before = s_server->Requests();
    CSetWnd *wnd = OpenFromTitleBar();
    ASSERT_NE(wnd, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wnd->SummaryState() == CSetWnd::kSummaryNoInfo; }));
    // The program's own item is listed; nothing was sent anywhere.
    EXPECT_GE(wnd->EntryCount(), 1);
    EXPECT_EQ(Text(wnd->Root(), "Update_Status_text"),
              "No update information is available: no update service is set.");
    // Gives a late request time to arrive before the count is compared.
    QTest::qWait(200);
    EXPECT_EQ(s_server->Requests(), before);
}

TEST_F(SetWndTest, ClosingDuringACheckCancelsIt)
{
    // The server holds the answer for 3000 ms.
    s_server->SetAnswer({200, R"({"version":"0200"})", 3000});
    CSetWnd *wnd = OpenFromTitleBar();
    ASSERT_NE(wnd, nullptr);
    UpdateItem mouse = UpdateProductTable()[0];
    mouse.version = 0x0105;
    wnd->SetItems({mouse});
    wnd->SetServiceConfig({s_server->BaseUrl(), s_server->CaFile(), true});
    wnd->StartCheck();
    // Waiting until the request reached the server makes the close happen during the request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s_server->Requests() > 0; }, 5000));
    const auto start = std::chrono::steady_clock::now();
    auto *close = ControlUtil::Find<QAbstractButton>(wnd->Root(), "closebtn");
    ASSERT_NE(close, nullptr);
    close->click();
    EXPECT_TRUE(QTest::qWaitFor([] { return CSetWnd::Current() == nullptr; }));
    // Closing must not wait out the server's 3000 ms delay.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    // Removes the delay so that later tests sharing the server get a prompt answer.
    s_server->SetAnswer({200, R"({"version":"0200"})"});
}

TEST_F(SetWndTest, StartAndCloseOptionsAreKept)
{
    CSetWnd *wnd = OpenFromTitleBar();
    ASSERT_NE(wnd, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wnd->isVisible(); }));
    auto *autostart = ControlUtil::Find<QCheckBox>(wnd->Root(), "autostart_check");
    auto *hidden = ControlUtil::Find<QCheckBox>(wnd->Root(), "start_hidden_check");
    auto *toTray = ControlUtil::Find<QCheckBox>(wnd->Root(), "close_to_tray_check");
    ASSERT_TRUE(autostart && hidden && toTray);
    // Defaults: no autostart, closing goes to the tray.
    EXPECT_FALSE(autostart->isChecked());
    EXPECT_TRUE(toTray->isChecked());

    // Checking writes a desktop entry under the temporary config home, whose Exec line quotes the
    // test binary's path.
    autostart->click();
    const QString entry = QString::fromStdString(ShellSettings::AutostartFile().string());
    ASSERT_TRUE(QFile::exists(entry));
    EXPECT_TRUE(entry.startsWith(QString::fromStdString((m_home / "config").string())));
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains("Exec=\"" + QCoreApplication::applicationFilePath() + "\"\n"))
        << qPrintable(text);
    // Unchecking deletes the entry again.
    autostart->click();
    EXPECT_FALSE(QFile::exists(entry));

    hidden->click();
    toTray->click();
    // Each box writes its setting at once, with no apply step.
    EXPECT_TRUE(ShellSettings::StartHidden());
    EXPECT_FALSE(ShellSettings::CloseToTray());
}

TEST(AutostartEntryTest, ExecutablePathIsQuotedAndEscaped)
{
    // Spaces are kept inside quotes, $ and " get backslashes (two in the file text), and % is
    // doubled, e.g. "/opt/100%/vornel" gives Exec="/opt/100%%/vornel".
    const struct
    {
        const char *path, *exec;
    } cases[] = {
        {"/usr/bin/vornel", "Exec=\"/usr/bin/vornel\"\n"},
        {"/opt/my apps/vornel", "Exec=\"/opt/my apps/vornel\"\n"},
        {"/opt/$HOME/v\"x", "Exec=\"/opt/\\\\$HOME/v\\\\\"x\"\n"},
        {"/opt/100%/vornel", "Exec=\"/opt/100%%/vornel\"\n"},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(ShellSettings::AutostartEntryText(c.path).contains(c.exec))
            << c.path << "\n"
            << qPrintable(ShellSettings::AutostartEntryText(c.path));
}

} // namespace
