// A setting typed into the window while the mouse shows each fault the
// emulator knows, or is unplugged before the write had its turn: the change
// that did not land is not kept in the profile file, the page shows the
// mouse's value again, the user is told, and the window gets its answer
// within the link's time-outs.
#include "PanelPageFixture.h"
#include "device/DeviceLink.h"
#include "emulator/MouseModel.h"
#include "mouse/IlvaneMouseDevice.h"
#include "profile/JsonFileUtil.h"
#include "profile/ui/DeviceProfileUI.h"
#include "ui/TextResources.h"

#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using panelpage::ConfirmMessage;
using panelpage::TypeAndLeave;

struct Fault
{
    const char *name;
    bool mayLand;
    std::function<void(CDeviceModel &)> set;
};

const Fault kFaults[] = {
    {"no answer", false, [](CDeviceModel &m) { m.SetSilent(true); }},
    {"late answer", false,
     [](CDeviceModel &m) { m.SetAnswerDelay(2 * CDeviceLink::kWiredTimeoutMs + 500); }},
    {"wrong code", false, [](CDeviceModel &m) { m.SetWrongCode(WrongCode::Always); }},
    {"garbage before the answer", true, [](CDeviceModel &m) { m.SetGarbageBeforeAnswer(3); }},
    {"status 0xFF", false, [](CDeviceModel &m) { m.ForceStatus(0xFF, false); }},
    {"status 0xFE", false, [](CDeviceModel &m) { m.ForceStatus(0xFE, false); }},
};

class WindowFaultTest : public panelpage::PanelPageTest
{
protected:
    void SetUp() override
    {
        PanelPageTest::SetUp();
        m_leaveEdits = true;
        OpenWindow();
    }
};

} // namespace

TEST_F(WindowFaultTest, ASettingTheMouseDoesNotTakeIsNotKept)
{
    for (const Fault &fault : kFaults) {
        SCOPED_TRACE(fault.name);
        CMouseModel &mouse = m_emulator->AddMouse();
        Connect(kTypeMouse, "system_Op_tab");
        auto *device = dynamic_cast<CIlvaneMouseDevice *>(Entry(kTypeMouse)->Device());
        auto *strip = Page(kTypeMouse)->findChild<CDeviceProfileUI *>();
        ASSERT_NE(strip, nullptr);
        const std::filesystem::path file = strip->Store().GetSelectedPath();
        const std::string before = CJsonFileUtil().readFileText(file);
        const std::vector<std::uint8_t> record = mouse.Record(0);
        ASSERT_FALSE(before.empty());
        auto *edit = Control<QLineEdit>(kTypeMouse, "DPI_edit_2");
        const QString shownBefore = edit->text();
        const std::uint16_t stageBefore = device->DpiStages()[2].x;

        QString shown;
        ConfirmMessage(&shown);
        mouse.FaultOnlyOnCommand(cmd::kWriteParams);
        fault.set(mouse);
        QElapsedTimer answered;
        answered.start();
        Type(kTypeMouse, "DPI_edit_2", shownBefore == "1600" ? "3200" : "1600");
        const bool told = QTest::qWaitFor([&] { return !shown.isEmpty(); }, 10000);
        const qint64 ms = answered.elapsed();
        mouse.ClearFaults();
        if (!told) {
            // Only a write that landed goes without a word.
            EXPECT_TRUE(fault.mayLand);
            EXPECT_NE(mouse.Record(0), record);
        } else {
            EXPECT_TRUE(shown.contains(LookupText("settings_not_applied_text")));
            EXPECT_EQ(CJsonFileUtil().readFileText(file), before);
            EXPECT_EQ(edit->text(), shownBefore);
            EXPECT_EQ(device->DpiStages()[2].x, stageBefore);
            EXPECT_LT(ms, 3 * 2 * CDeviceLink::kWiredTimeoutMs + 2000);
        }
        // The next fault on a mouse plugged in afresh.
        m_window->hide();
        m_emulator->Unplug(mouse);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return Entry(kTypeMouse) == nullptr || !Entry(kTypeMouse)->IsEntryVisible(); },
            5000));
        mouse.StopActivity();
    }
}

// The write waits behind earlier work of the mouse's worker when the mouse
// is unplugged: it never reaches the mouse, so it is not kept either.
TEST_F(WindowFaultTest, AWriteStillWaitingWhenTheMouseIsUnpluggedIsNotKept)
{
    CMouseModel &mouse = m_emulator->AddMouse();
    Connect(kTypeMouse, "system_Op_tab");
    auto *strip = Page(kTypeMouse)->findChild<CDeviceProfileUI *>();
    ASSERT_NE(strip, nullptr);
    const std::filesystem::path file = strip->Store().GetSelectedPath();
    const std::string before = CJsonFileUtil().readFileText(file);
    auto *edit = Control<QLineEdit>(kTypeMouse, "DPI_edit_2");
    const QString shownBefore = edit->text();

    std::atomic<bool> release{false};
    m_window->Routes().DeviceWork(*Entry(kTypeMouse)->Device(), [&release] {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    QString shown;
    ConfirmMessage(&shown);
    TypeAndLeave(edit, shownBefore == "1600" ? "3200" : "1600");
    EXPECT_NE(CJsonFileUtil().readFileText(file), before);
    m_emulator->Unplug(mouse);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Entry(kTypeMouse) == nullptr || !Entry(kTypeMouse)->IsEntryVisible(); },
        5000));
    release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 5000));
    EXPECT_TRUE(shown.contains(LookupText("settings_not_applied_text")));
    EXPECT_TRUE(shown.contains(LookupText("settings_put_back_text")));
    EXPECT_EQ(CJsonFileUtil().readFileText(file), before);
    EXPECT_EQ(edit->text(), shownBefore);
    mouse.StopActivity();
}
