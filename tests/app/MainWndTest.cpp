// The main window on the emulated back-end, offscreen: the device list as
// devices come and go, the entry timer cycle, sleep, and the small rules.
#include "app/MainWnd.h"
#include "PanelPageFixture.h"
#include "app/AppRules.h"
#include "app/DeviceOptionUI.h"
#include "app/DevicePageUI.h"
#include "device/DeviceCatalogue.h"
#include "device/EmulatedHidBackend.h"
#include "device/HidBackend.h"
#include "emulator/Emulator.h"
#include "emulator/MouseModel.h"
#include "family/IlvaneUSBDevice.h"
#include "support/TempDir.h"
#include "ui/ControlUtil.h"
#include "ui/UiStartup.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Fixture over PanelPageTest that opens the main window without initialising it, so each test
// decides when WindowInit runs. The monitor-fit test never calls WindowInit at all.
class MainWndTest : public panelpage::PanelPageTest
{
protected:
    void SetUp() override
    {
        PanelPageTest::SetUp();
        OpenWindow(false); // the test runs WindowInit itself
    }
    // qWaitFor keeps the Qt event loop running while it polls the predicate, so queued signals,
    // timers and worker results get delivered during the wait. It returns false once ms
    // milliseconds pass without the predicate becoming true.
    bool WaitFor(const std::function<bool()> &done, int ms = 5000)
    {
        return QTest::qWaitFor(done, ms);
    }
    // Frames of command code that reached the model.
    static int Frames(const CDeviceModel &model, std::uint8_t code)
    {
        // Counts frames in the model's command log, so the count only covers what arrived since
        // the last ClearLog on that model.
        int count = 0;
        for (std::uint8_t c : model.ReceivedCommands())
            count += c == code ? 1 : 0;
        return count;
    }
    static constexpr std::uint8_t kLightStream = 0x12;
    static constexpr std::uint8_t kReadStatus = 0x1A;
};

// With nothing plugged in, WindowInit still creates hidden entries for the mouse and keyboard, and
// the window stays hidden when WindowInit returns.
TEST_F(MainWndTest, StartWithNothingConnectedListsMouseAndKeyboardHidden)
{
    ASSERT_TRUE(m_window->WindowInit());
    EXPECT_FALSE(m_window->isVisible());
    ASSERT_NE(Entry(kTypeMouse), nullptr);
    ASSERT_NE(Entry(kTypeKeyboard), nullptr);
    EXPECT_FALSE(Entry(kTypeMouse)->IsEntryVisible());
    EXPECT_FALSE(Entry(kTypeKeyboard)->IsEntryVisible());
    EXPECT_TRUE(m_window->NoDeviceShown());
    // Shown once the polling thread has looked at every interface.
    EXPECT_TRUE(WaitFor([&] { return m_window->isVisible(); }));
}

// The first device to appear becomes visible and is also selected, so SelectedDevice returns the
// same object as the entry's Device.
TEST_F(MainWndTest, PluggedMouseIsShownSelectedAndItsCycleRuns)
{
    ASSERT_TRUE(m_window->WindowInit());
    m_emulator->AddMouse();
    ASSERT_TRUE(WaitFor([&] { return Entry(kTypeMouse)->IsEntryVisible(); }));
    EXPECT_TRUE(Entry(kTypeMouse)->IsSelected());
    EXPECT_FALSE(m_window->NoDeviceShown());
    EXPECT_EQ(m_window->SelectedDevice(), Entry(kTypeMouse)->Device());
    EXPECT_TRUE(WaitFor([&] { return Entry(kTypeMouse)->Device()->Link().IsOpen(); }));
    CDeviceOptionUI *entry = Entry(kTypeMouse);
    // After 1001 the mouse's lighting thread streams its frames and the
    // battery read (1005) runs.
    CDeviceModel &mouse = *m_emulator->Find("mouse");
    // More than ten lighting frames shows the stream repeats rather than sending a single frame.
    EXPECT_TRUE(WaitFor([&] { return Frames(mouse, kLightStream) > 10; }));
    EXPECT_TRUE(WaitFor([&] { return m_window->TimerArmed(entry, kTimerPowerStatus); }));
    EXPECT_FALSE(m_window->TimerArmed(entry, kTimerPresence)); // wired: no presence check
}

// ClearLog runs only after lighting frames have been seen, so the read looked for below can only
// come from the notification and not from start-up traffic.
TEST_F(MainWndTest, ASettingChangedOnTheDeviceIsReadBack)
{
    ASSERT_TRUE(m_window->WindowInit());
    CMouseModel &mouse = m_emulator->AddMouse();
    ASSERT_TRUE(WaitFor(
        [&] { return Entry(kTypeMouse)->IsEntryVisible() && Frames(mouse, kLightStream) > 0; }));
    // A button on the mouse changed a setting: the mouse says so on its
    // notification interface and the entry's read-back timer reads it.
    mouse.ClearLog();
    mouse.SendNotification(0x0401);
    const auto settingsRead = [&] {
        // The size check makes sure byte 3 exists before it is read, since short reports sit in
        // the same log.
        for (const LoggedReport &report : mouse.Received())
            if (report.bytes.size() > 3 && report.bytes[0] == 0x04 && report.bytes[3] == 0x05)
                return true;
        return false;
    };
    EXPECT_TRUE(WaitFor(settingsRead));
}

// When the last visible entry goes, both tab switches go back to their first page, which is what
// NoDeviceShown reports.
TEST_F(MainWndTest, UnpluggingTheOnlyDeviceShowsNoDevice)
{
    ASSERT_TRUE(m_window->WindowInit());
    CMouseModel &mouse = m_emulator->AddMouse();
    ASSERT_TRUE(WaitFor([&] { return Entry(kTypeMouse)->IsEntryVisible(); }));
    m_emulator->Unplug(mouse);
    ASSERT_TRUE(WaitFor([&] { return !Entry(kTypeMouse)->IsEntryVisible(); }));
    EXPECT_TRUE(m_window->NoDeviceShown());
    EXPECT_EQ(ControlUtil::CurrentTab(m_window->Root(), "device_switch"), 0);
    EXPECT_EQ(ControlUtil::CurrentTab(m_window->Root(), "device_power_switch"), 0);
}

TEST_F(MainWndTest, AsleepWirelessMouseStaysHiddenUntilItWakes)
{
    ASSERT_TRUE(m_window->WindowInit());
    // The true argument adds the mouse as wireless, as the cable test confirms through IsWireless.
    CMouseModel &mouse = m_emulator->AddMouse(true);
    mouse.SetAsleep(true);
    // After sleeping 1.5 s with the mouse asleep, at least one retry must have run and the entry
    // must still be hidden. The 8 s wait after wake-up leaves room for the retry interval.
    QTest::qWait(1500);
    EXPECT_FALSE(Entry(kTypeMouse)->IsEntryVisible());
    EXPECT_GE(Entry(kTypeMouse)->Timers().Retries(), 1);
    mouse.SetAsleep(false);
    EXPECT_TRUE(WaitFor([&] { return Entry(kTypeMouse)->IsEntryVisible(); }, 8000));
}

TEST_F(MainWndTest, CableSwitchesTheLinkAndBack)
{
    ASSERT_TRUE(m_window->WindowInit());
    CMouseModel &mouse = m_emulator->AddMouse(true);
    ASSERT_TRUE(WaitFor([&] { return Entry(kTypeMouse)->IsEntryVisible(); }, 8000));
    CIlvaneUSBDevice *device = Entry(kTypeMouse)->Device();
    EXPECT_TRUE(device->Link().IsWireless());
    // Plugging and unplugging the cable switches the same device object between links, and the
    // link is open again after each switch.
    m_emulator->PlugCable(mouse, true);
    ASSERT_TRUE(WaitFor([&] { return !device->Link().IsWireless(); }));
    EXPECT_TRUE(device->Link().IsOpen());
    m_emulator->PlugCable(mouse, false);
    ASSERT_TRUE(WaitFor([&] { return device->Link().IsWireless(); }));
    EXPECT_TRUE(device->Link().IsOpen());
    EXPECT_TRUE(WaitFor([&] { return Entry(kTypeMouse)->IsEntryVisible(); }));
}

TEST_F(MainWndTest, OneVisibleEntryClearsSynchronisation)
{
    ASSERT_TRUE(m_window->WindowInit());
    m_emulator->AddMouse();
    ASSERT_TRUE(WaitFor([&] { return Entry(kTypeMouse)->IsEntryVisible(); }));
    // Both flags are set by hand so the test can see ShowEntry clearing the flag on an entry it
    // was not called for.
    Entry(kTypeMouse)->SetSynchronised(true);
    Entry(kTypeKeyboard)->SetSynchronised(true);
    m_window->ShowEntry(Entry(kTypeMouse)->Index(), true, false);
    EXPECT_FALSE(Entry(kTypeMouse)->IsSynchronised());
    EXPECT_FALSE(Entry(kTypeKeyboard)->IsSynchronised());
}

TEST_F(MainWndTest, TimersWaitWhileTheComputerSleeps)
{
    ASSERT_TRUE(m_window->WindowInit());
    // Sleep starts before the device is added, so its first timer is held and not dropped. The
    // empty command log shows nothing was sent while the timer was held.
    m_window->OnPrepareForSleep(true);
    CMouseModel &mouse = m_emulator->AddMouse();
    // The mouse is bound, but its first contact (1001) waits for the wake-up.
    ASSERT_TRUE(
        WaitFor([&] { return m_window->TimerHeld(Entry(kTypeMouse), kTimerDeviceOpened); }));
    EXPECT_TRUE(mouse.ReceivedCommands().empty());
    m_window->OnPrepareForSleep(false);
    EXPECT_TRUE(WaitFor([&] { return Frames(mouse, kLightStream) > 0; }));
}

// Unplugging during sleep has to throw away the held timer. Otherwise waking up would fire it
// against a closed interface.
TEST_F(MainWndTest, TimersHeldInSleepGoWithTheirInterface)
{
    ASSERT_TRUE(m_window->WindowInit());
    m_window->OnPrepareForSleep(true);
    CMouseModel &mouse = m_emulator->AddMouse();
    CDeviceOptionUI *entry = Entry(kTypeMouse);
    ASSERT_TRUE(WaitFor([&] { return m_window->TimerHeld(entry, kTimerDeviceOpened); }));
    m_emulator->Unplug(mouse);
    ASSERT_TRUE(WaitFor([&] { return !entry->Device()->Link().IsOpen(); }));
    EXPECT_FALSE(m_window->TimerHeld(entry, kTimerDeviceOpened));
    m_window->OnPrepareForSleep(false);
    // The 200 ms wait gives any re-armed timer a chance to show up before the test checks that
    // none did.
    QTest::qWait(200);
    EXPECT_FALSE(m_window->TimerArmed(entry, kTimerDeviceOpened));
    EXPECT_FALSE(entry->IsEntryVisible());
    EXPECT_TRUE(mouse.ReceivedCommands().empty());
}

TEST_F(MainWndTest, StatusPollingWaitsWhileTheWindowIsHidden)
{
    ASSERT_TRUE(m_window->WindowInit());
    CMouseModel &mouse = m_emulator->AddMouse();
    CDeviceOptionUI *entry = Entry(kTypeMouse);
    // A first status read must happen before the window is hidden, so the next read comes from the
    // periodic timer and not from the first contact.
    ASSERT_TRUE(WaitFor([&] { return Frames(mouse, kReadStatus) > 0; }));
    m_window->hide();
    // Clearing the log here makes the zero count below mean "held while hidden" and not "never
    // ran".
    mouse.ClearLog();
    // The next status read (5 s on) is held, not run.
    ASSERT_TRUE(WaitFor([&] { return m_window->TimerHeld(entry, kTimerPowerStatus); }, 8000));
    EXPECT_EQ(Frames(mouse, kReadStatus), 0);
    m_window->show();
    EXPECT_TRUE(WaitFor([&] { return Frames(mouse, kReadStatus) > 0; }));
    EXPECT_FALSE(m_window->TimerHeld(entry, kTimerPowerStatus));
}

// A mouse that stopped answering holds up its worker, never the window: the
// UI thread handles its messages while the worker still waits for the mouse.
TEST_F(MainWndTest, ASilentMouseNeverHoldsTheWindow)
{
    ASSERT_TRUE(m_window->WindowInit());
    CMouseModel &mouse = m_emulator->AddMouse();
    CDeviceOptionUI *entry = Entry(kTypeMouse);
    ASSERT_TRUE(WaitFor([&] { return Frames(mouse, kLightStream) > 0 && entry->WorkerIdle(); }));
    mouse.SetSilent(true);
    mouse.SendNotification(0x0401); // read the settings back: the mouse will not answer
    ASSERT_TRUE(WaitFor([&] { return !entry->WorkerIdle(); }));
    bool handled = false;
    bool workerWaiting = false;
    // The lambda is queued on the window's thread and captures locals by reference. It only runs
    // if the UI event loop is still turning while the worker is blocked on the silent mouse.
    QMetaObject::invokeMethod(
        m_window.get(),
        [&] {
            handled = true;
            workerWaiting = !entry->WorkerIdle();
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(WaitFor([&] { return handled; }));
    EXPECT_TRUE(workerWaiting);
    // Unplugged while the worker waits: the worker lets go, the entry goes.
    m_emulator->Unplug(mouse);
    EXPECT_TRUE(WaitFor([&] { return !entry->IsEntryVisible() && entry->WorkerIdle(); }));
}

TEST_F(MainWndTest, FitToMonitorDrawsFor96Or144)
{
    // Each row pairs a monitor size with the DPI it should produce. 144 is chosen only when the
    // width is over 1500 and the height is over 960, so 1501x961 gives 144 while 1500x961 and
    // 1501x960 both stay at 96.
    for (const auto &[monitor, dpi] : {std::pair{QSize(1500, 960), 96},
                                       {QSize(1501, 961), 144},
                                       {QSize(1500, 961), 96},
                                       {QSize(1501, 960), 96}}) {
        m_window->SetMonitorSizeOverride(monitor);
        m_window->FitToMonitor();
        EXPECT_EQ(m_window->Dpi(), dpi) << monitor.width() << "x" << monitor.height();
    }
}

TEST_F(MainWndTest, LightPreviewRepaintsOnlyWhatChanged)
{
    ASSERT_TRUE(m_window->WindowInit());
    CDevicePageUI *page = m_window->PageOfRow(catalogue::DeviceRowOfType(kTypeMouse));
    ASSERT_NE(page, nullptr);
    // The first apply flushes paints left over from start-up, so the count that follows covers
    // only the paints made in this test.
    page->ApplyLightPaints();
    // Many paints between two refreshes: the last one is shown, once.
    for (int i = 0; i < 50; ++i)
        page->PaintLightButton("light_3", std::uint8_t(i), 0x20, 0x30, 255);
    // Paints are coalesced by button. For i from 0 to 49 only the last one, red 49, is kept, and a
    // single repaint results.
    EXPECT_EQ(page->ApplyLightPaints(), 1);
    EXPECT_EQ(page->ShownLight("light_3"), QColor(49, 0x20, 0x30));
    page->PaintLightButton("light_3", 49, 0x20, 0x30, 255);
    EXPECT_EQ(page->ApplyLightPaints(), 0); // unchanged: nothing repainted
    // A paint for a name the page does not have is dropped without error and repaints nothing.
    page->PaintLightButton("no_such_button", 1, 2, 3, 255);
    EXPECT_EQ(page->ApplyLightPaints(), 0);
}

TEST_F(MainWndTest, LightPreviewByZoneFollowsPaintsByName)
{
    ASSERT_TRUE(m_window->WindowInit());
    const int row = catalogue::DeviceRowOfType(kTypeMouse);
    CDevicePageUI *page = m_window->PageOfRow(row);
    CIlvaneUSBDevice *device = m_window->DeviceOfRow(row);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(device, nullptr);
    const std::vector<std::string> &names = device->LightButtons();
    ASSERT_GT(names.size(), 3u);
    ASSERT_FALSE(names[3].empty());
    const QString light3 = QString::fromStdString(names[3]);
    page->ApplyLightPaints();
    // Every zone gets 0xFF102030. The check below expects it shown as red 0x30, green 0x20, blue
    // 0x10, so the low byte maps to red.
    std::vector<std::uint32_t> zones(names.size(), 0xFF102030u);
    page->PaintLightZones(names, zones);
    // The zone paint is checked without an ApplyLightPaints call, while the paint by name further
    // down needs one before it shows.
    EXPECT_EQ(page->ShownLight(light3), QColor(0x30, 0x20, 0x10));
    // A paint by name (the white of a page being set up) changes the button;
    // the same zones painted again put their colour back.
    page->PaintLightButton(names[3], 255, 255, 255, 255);
    page->ApplyLightPaints();
    EXPECT_EQ(page->ShownLight(light3), QColor(Qt::white));
    page->PaintLightZones(names, zones);
    EXPECT_EQ(page->ShownLight(light3), QColor(0x30, 0x20, 0x10));
    // A zone list of another shape goes by name.
    page->PaintLightZones({names[3]}, std::vector<std::uint32_t>{0xFF010203u});
    page->ApplyLightPaints();
    EXPECT_EQ(page->ShownLight(light3), QColor(3, 2, 1));
}

TEST(AppRules, WorkToolBlockIsByteExact)
{
    const auto block = AppRules::WorkToolBlock();
    // Builds each 32-bit word from four bytes, least significant byte first.
    const auto word = [&](int i) {
        return std::uint32_t(block[4 * i]) | std::uint32_t(block[4 * i + 1]) << 8 |
               std::uint32_t(block[4 * i + 2]) << 16 | std::uint32_t(block[4 * i + 3]) << 24;
    };
    EXPECT_EQ(word(0), 2u);
    EXPECT_EQ(word(1), 3u);
    EXPECT_EQ(word(2), 0u);
    EXPECT_EQ(word(3), 2u);
    // Word 4 holds the row count that the loop below depends on, so a mismatch stops the test.
    ASSERT_EQ(word(4), 4u);
    // Each of the four catalogue rows takes three words: vendor id, product id and type code,
    // starting at word 5.
    for (int r = 0; r < 4; ++r) {
        const DeviceCatalogueRow &row = catalogue::DeviceRow(r);
        EXPECT_EQ(word(5 + 3 * r), std::uint32_t(row.vendorId));
        EXPECT_EQ(word(6 + 3 * r), std::uint32_t(row.productId));
        EXPECT_EQ(word(7 + 3 * r), std::uint32_t(row.typeCode));
    }
    // 5 header words plus 4 rows of 3 words make 17 words, which is 68 bytes. Every byte after
    // that must be zero up to the end of the block.
    for (std::size_t i = 4 * 17; i < block.size(); ++i)
        ASSERT_EQ(block[i], 0) << i;
}

} // namespace
