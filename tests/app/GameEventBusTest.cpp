// A game event sent over D-Bus to the main window with emulated devices:
// every linked device shows the event's effect, five seconds later each has
// its own back, and no profile file changed. Needs a session bus (scripts/test
// starts one); skipped without.
#include "app/DbusService.h"
#include "app/MainWnd.h"
#include "coordination/LightingCoordinator.h"
#include "device/DeviceCatalogue.h"
#include "device/EmulatedHidBackend.h"
#include "device/HidBackend.h"
#include "emulator/Emulator.h"
#include "family/IlvaneUSBDevice.h"
#include "support/TempDir.h"
#include "ui/UiStartup.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Maps each regular file's path to its full bytes, so two snapshots compare equal only if no file
// was added, removed or changed under root.
std::map<std::string, std::string> FilesUnder(const std::filesystem::path &root)
{
    std::map<std::string, std::string> files;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            files[entry.path().string()] = text.str();
        }
    return files;
}

TEST(GameEventBus, EveryLinkedDeviceShowsTheEffectAndIsBackOnItsOwnFiveSecondsLater)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    UiStartup::Initialise(*qApp);
    TempDir home;
    // Sets XDG_DATA_HOME to the temporary folder, so the data the window writes lands under home,
    // where FilesUnder can snapshot it.
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    auto emulator = std::make_shared<CEmulator>();
    // The emulator's backend is installed before the window is built, because the window opens its
    // devices through it. It is cleared again after the inner block, once the window and the
    // service are destroyed.
    SetHidBackend(emulator->SharedBackend());
    std::vector<CDeviceModel *> models = {&emulator->AddKeyboard(), &emulator->AddMouse(),
                                          &emulator->AddMousePad()};
    {
        CMainWnd window(emulator->SharedBackend());
        ASSERT_TRUE(window.CreateMain());
        CDbusService service(window);
        ASSERT_TRUE(service.Register(QDBusConnection::sessionBus()));
        ASSERT_TRUE(window.WindowInit());

        std::vector<CIlvaneUSBDevice *> devices;
        // Waits up to five seconds for each device row to have an open link, then keeps that
        // device for the checks below.
        for (int type : {kTypeKeyboard, kTypeMouse, kTypeMousePad}) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    CIlvaneUSBDevice *d = window.DeviceOfRow(catalogue::DeviceRowOfType(type));
                    return d != nullptr && d->Link().IsOpen();
                },
                5000));
            devices.push_back(window.DeviceOfRow(catalogue::DeviceRowOfType(type)));
        }
        QTest::qWait(1500); // the first connection's reads and writes are done
        // Baseline taken after the first connection settles; the final comparison shows that
        // neither the event nor its restore wrote a file.
        const auto files = FilesUnder(home.path());
        // Reads element 1 of the emulated model's active record, i.e. what the hardware itself
        // holds; .at throws if the record is shorter. Comparing it before and after the restore
        // shows that the device was written to, not just the program's view of it.
        const auto heldCode = [&](std::size_t i) {
            return models[i]->Record(models[i]->ActiveRecord()).at(1);
        };
        std::vector<int> own;
        for (CIlvaneUSBDevice *device : devices)
            own.push_back(device->LightSelection().selectItem);
        // Example: if the mouse's own effect is 4 the event uses 3; otherwise it uses 4.
        const int effect = own[1] == 4 ? 3 : 4; // one every family has, not the mouse's own

        // A second, separately named bus connection, so the call reaches the service from another
        // client, as a game's would.
        QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "game");
        QDBusMessage call = QDBusMessage::createMethodCall(
            CDbusService::kService, CDbusService::kPath, CDbusService::kInterface, "GameEvent");
        call.setArguments({QString("Game_Kill"), 0, effect});
        QDBusPendingCall pending = other.asyncCall(call);
        ASSERT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 3000));
        ASSERT_FALSE(pending.isError()) << pending.error().message().toStdString();

        CGameEventLighting &game = window.Lighting().GameEvents();
        // Handled counts the events the lighting coordinator has taken up; exactly one is
        // expected.
        ASSERT_TRUE(QTest::qWaitFor([&] { return game.Handled() == 1; }, 3000));
        std::vector<int> eventCodes;
        for (std::size_t i = 0; i < devices.size(); ++i) {
            EXPECT_EQ(devices[i]->LightSelection().selectItem, effect) << devices[i]->FamilyName();
            eventCodes.push_back(heldCode(i));
        }

        // The eight-second wait leaves room beyond the five-second hold for the single restore.
        ASSERT_TRUE(QTest::qWaitFor([&] { return game.Restores() == 1; }, 8000));
        for (std::size_t i = 0; i < devices.size(); ++i) {
            EXPECT_EQ(devices[i]->LightSelection().selectItem, own[i]) << devices[i]->FamilyName();
            // The device was given the event's effect and then its own again.
            if (own[i] != effect)
                EXPECT_NE(heldCode(i), eventCodes[i]) << devices[i]->FamilyName();
        }
        EXPECT_EQ(FilesUnder(home.path()), files);
        // Frees the service name so a later test can register it again on the same bus.
        QDBusConnection::sessionBus().unregisterService(CDbusService::kService);
    }
    SetHidBackend(nullptr);
}

} // namespace
