// libcurl is loaded by the first update check, not at start: the real main
// window (emulated devices, offscreen) comes up without it, a check while it
// cannot be loaded fails with the settings window's own text, and once it can
// be, the next check loads it and gets its answer. One test, as the library
// stays loaded for the rest of the process.
#include "app/MainWnd.h"
#include "device/EmulatedHidBackend.h"
#include "device/HidBackend.h"
#include "emulator/Emulator.h"
#include "platform/Folders.h"
#include "support/TempDir.h"
#include "ui/ControlUtil.h"
#include "ui/UiStartup.h"
#include "update/CurlLibrary.h"
#include "update/HttpsTestServer.h"
#include "update/ui/SetWnd.h"
#include "update/ui/UpdateInfoListItemUI.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

bool LibcurlMapped()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("/libcurl.so") != std::string::npos)
            return true;
    return false;
}

TEST(CurlLoadingTest, TheFirstUpdateCheckLoadsLibcurlAndItsAbsenceIsShown)
{
    CHttpsTestServer server;
    ASSERT_TRUE(server.Running());
    server.SetAnswer({200, R"({"version":"0200"})"});
    TempDir home;
    UiStartup::Initialise(*qApp);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    SetUserDataRoot(home / "data");
    auto emulator = std::make_shared<CEmulator>();
    SetHidBackend(emulator->SharedBackend());
    auto window = std::make_unique<CMainWnd>(emulator->SharedBackend());
    ASSERT_TRUE(window->CreateMain());
    ASSERT_TRUE(window->WindowInit());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, 5000));
    QTest::qWait(300); // the devices connect, their pages fill
    EXPECT_FALSE(LibcurlMapped()) << "loaded by the start";

    // The settings window as the user opens it; no service is set yet.
    auto *setButton = ControlUtil::Find<QAbstractButton>(window->Root(), "setbtn");
    ASSERT_NE(setButton, nullptr);
    setButton->click();
    CSetWnd *wnd = CSetWnd::Current();
    ASSERT_NE(wnd, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wnd->SummaryState() == CSetWnd::kSummaryNoInfo; }));
    EXPECT_FALSE(LibcurlMapped()) << "loaded by the settings window";

    UpdateItem mouse = UpdateProductTable()[0];
    mouse.version = 0x0105;
    wnd->SetItems({mouse});
    wnd->SetServiceConfig({server.BaseUrl(), server.CaFile(), true});
    auto check = [&] {
        wnd->StartCheck();
        return QTest::qWaitFor([&] { return !wnd->Checking(); }, 10000);
    };

    setenv(CCurlLibrary::kLibraryVariable, "libvornel-absent-curl.so.4", 1);
    ASSERT_TRUE(check());
    unsetenv(CCurlLibrary::kLibraryVariable);
    EXPECT_EQ(wnd->Entry(0)->State(), CUpdateInfoListItemUI::kCheckFailed);
    EXPECT_EQ(wnd->SummaryState(), CSetWnd::kSummaryNoHttp);
    EXPECT_EQ(ControlUtil::Text(ControlUtil::Find(wnd->Root(), "Update_Status_text")),
              "The update check needs the libcurl library (Debian package libcurl4), which "
              "could not be loaded.");
    EXPECT_EQ(server.Requests(), 0);
    EXPECT_FALSE(LibcurlMapped());

    // The library is there now: the next check needs no restart.
    ASSERT_TRUE(check());
    EXPECT_EQ(wnd->Entry(0)->State(), CUpdateInfoListItemUI::kNeedUpdate);
    EXPECT_EQ(wnd->SummaryState(), CSetWnd::kSummaryUpdates);
    EXPECT_EQ(server.Requests(), 1);
    EXPECT_TRUE(LibcurlMapped());

    wnd->close();
    QTest::qWait(0);
    window.reset();
    SetHidBackend(nullptr);
}

} // namespace
