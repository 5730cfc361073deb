// The main window with the families that arrive after start-up (mousepad,
// headset): what each family starts when it is attached, driven through the
// real window on the emulated back-end.
#include "PanelPageFixture.h"
#include "app/DeviceOptionUI.h"
#include "app/MainWnd.h"
#include "device/DeviceCatalogue.h"
#include "device/EmulatedHidBackend.h"
#include "device/HidBackend.h"
#include "emulator/Emulator.h"
#include "family/IlvaneUSBDevice.h"
#include "platform/Folders.h"
#include "support/TempDir.h"
#include "ui/ControlUtil.h"
#include "ui/MsgWnd.h"
#include "ui/UiStartup.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {

class MainWndFamiliesTest : public panelpage::PanelPageTest
{
protected:
    void SetUp() override
    {
        PanelPageTest::SetUp();
        OpenWindow();
    }
    bool WaitFor(const std::function<bool()> &done, int ms = 5000)
    {
        return QTest::qWaitFor(done, ms);
    }
    // The open message windows' texts.
    static QStringList MessageTexts()
    {
        QStringList texts;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *msg = qobject_cast<CMsgWnd *>(w); msg != nullptr && msg->isVisible())
                if (auto *label = ControlUtil::Find<QLabel>(msg->Root(), "MessageText"))
                    texts << label->text();
        return texts;
    }
};

// A change made with the mousepad's own button arrives on its
// consumer-control interface; the window listens there as it does for the
// mouse and keyboard, and the entry's timer reads the record back.
TEST_F(MainWndFamiliesTest, TheMousepadsButtonIsHeard)
{
    CDeviceModel &pad = m_emulator->AddMousePad();
    ASSERT_TRUE(WaitFor([&] {
        return Entry(kTypeMousePad) != nullptr && Entry(kTypeMousePad)->IsEntryVisible() &&
               Entry(kTypeMousePad)->Device()->Link().IsOpen() &&
               Entry(kTypeMousePad)->WorkerIdle();
    }));
    CIlvaneUSBDevice *device = Entry(kTypeMousePad)->Device();
    ASSERT_TRUE(WaitFor([&] { return device->NotificationChannelOpen(kTypeMousePad); }));
    pad.ClearLog();
    pad.ChangeSettingOnDevice(2, 1);
    const auto recordRead = [&] {
        const std::vector<std::uint8_t> commands = pad.ReceivedCommands();
        return std::find(commands.begin(), commands.end(), 0x05) != commands.end();
    };
    EXPECT_TRUE(WaitFor(recordRead));
    m_emulator->Unplug(pad);
    EXPECT_TRUE(WaitFor([&] { return !device->NotificationChannelOpen(kTypeMousePad); }));
}

// The headset starts its audio library when it is attached; when the
// library cannot start, the user reads why in the window.
TEST_F(MainWndFamiliesTest, AHeadsetWhoseAudioLibraryFailsTellsTheUser)
{
    const char *before = std::getenv("PULSE_SERVER");
    const std::string saved = before != nullptr ? before : "";
    setenv("PULSE_SERVER", (m_home.path() / "no-sound-server").c_str(), 1);
    m_emulator->AddHeadset();
    const bool shown = WaitFor([&] { return !MessageTexts().isEmpty(); });
    if (before != nullptr)
        setenv("PULSE_SERVER", saved.c_str(), 1);
    else
        unsetenv("PULSE_SERVER");
    ASSERT_TRUE(shown);
    EXPECT_EQ(MessageTexts(), QStringList{"ConfLibInit called failed!"});
    ASSERT_NE(Entry(kTypeHeadset), nullptr);
    EXPECT_TRUE(WaitFor([&] { return Entry(kTypeHeadset)->IsEntryVisible(); }));
}

} // namespace

// A damaged profile list is rebuilt by the store; the user reads in the
// window which file it was.
TEST_F(MainWndFamiliesTest, ADamagedProfileListIsReportedInTheWindow)
{
    const std::filesystem::path folder = FamilyDataDir("mouse");
    {
        std::ofstream list(folder / "ProfileList.ini", std::ios::trunc);
        list << "{ \"profilelist\": [ ";
    }
    m_emulator->AddMouse();
    ASSERT_TRUE(WaitFor([&] {
        for (const QString &text : MessageTexts())
            if (text.contains("ProfileList.ini"))
                return true;
        return false;
    }));
}
