/*
 * Tests the demo session. Memory saved to a state file under a temporary user-data root survives
 * later sessions until a start with reset, and a malformed state file falls back to factory
 * memory. Device lists are validated, and the command-line tool's demo listing prints the expected
 * devices. The fixture points the user-data root at a fresh temporary directory before each test,
 * so each test begins without a state file.
 */
#include "support/TempDir.h"

#include "cli/Vornelctl.h"
#include "device/HidBackend.h"
#include "emulator/DemoSession.h"
#include "platform/Folders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

struct DemoSessionTest : ::testing::Test
{
    TempDir dir;
    void SetUp() override { SetUserDataRoot(dir.path()); }
};

TEST_F(DemoSessionTest, MemoryPersistsAcrossRunsUntilReset)
{
    const std::vector<std::uint8_t> macro = {0x70, 0x00, 0x01};
    {
        CDemoSession session;
        std::string error;
        // With an empty device list and no reset, the session holds four devices, as the size
        // check shows.
        ASSERT_TRUE(session.Start({}, false, error)) << error;
        ASSERT_EQ(session.Emulator().Devices().size(), 4u);
        CDeviceModel *mouse = session.Emulator().Find("mouse");
        ASSERT_NE(mouse, nullptr);
        mouse->SetMemory(MemoryArea::KeyTable, 6, macro);
        mouse->SetBattery(12, PowerState::Battery);
        // These changes are made inside the scope, and the state file is checked for only after
        // this session has been destroyed.
        session.Emulator().Find("keyboard")->SetMemory(MemoryArea::Colour, 0, macro);
    }
    EXPECT_TRUE(std::filesystem::exists(CDemoSession::StateFile()));
    {
        // The same mouse, now through its receiver, with only it present.
        CDemoSession session;
        std::string error;
        // The second run starts only the wireless mouse, and its key-table bytes at offsets 6 to 8
        // must equal what the wired mouse stored. So the stored memory follows the "mouse" entry
        // whether it is reached by cable or receiver.
        ASSERT_TRUE(session.Start({"mouse-wireless"}, false, error)) << error;
        auto keys = session.Emulator().Find("mouse")->Memory(MemoryArea::KeyTable);
        EXPECT_EQ(std::vector<std::uint8_t>(keys.begin() + 6, keys.begin() + 9), macro);
        // The battery is the device's own, not a stored setting.
        EXPECT_EQ(session.Emulator().Find("mouse")->Memory(MemoryArea::Status)[0], 80);
    }
    {
        // The keyboard kept in the file by the first run is still there.
        CDemoSession session;
        std::string error;
        // The keyboard was absent from the second run, yet its colour bytes from the first run
        // still load. A run that leaves a device out therefore keeps its saved entry in the file.
        ASSERT_TRUE(session.Start({"keyboard"}, false, error));
        auto colours = session.Emulator().Find("keyboard")->Memory(MemoryArea::Colour);
        EXPECT_EQ(std::vector<std::uint8_t>(colours.begin(), colours.begin() + 3), macro);
        CDemoSession reset;
        // True as the second argument asks for a reset: the mouse's key table comes back without
        // the stored bytes.
        ASSERT_TRUE(reset.Start({"mouse"}, true, error));
        auto keys = reset.Emulator().Find("mouse")->Memory(MemoryArea::KeyTable);
        EXPECT_NE(std::vector<std::uint8_t>(keys.begin() + 6, keys.begin() + 9), macro);
    }
}

TEST_F(DemoSessionTest, BrokenStateFileStartsFromFactory)
{
    std::filesystem::create_directories(dir.path());
    {
        // Here "mouse" maps to a number instead of an object. Start must still succeed, and the
        // mouse's settings must equal those of a fresh wired CMouseModel.
        std::ofstream(CDemoSession::StateFile()) << "{ \"devices\": { \"mouse\": 5 } }";
    }
    CDemoSession session;
    std::string error;
    ASSERT_TRUE(session.Start({"mouse"}, false, error));
    CMouseModel factory(false);
    EXPECT_EQ(session.Emulator().Find("mouse")->Memory(MemoryArea::Settings),
              factory.Memory(MemoryArea::Settings));
}

TEST_F(DemoSessionTest, DeviceListsAreChecked)
{
    std::string error;
    // A list naming the same family twice, such as wired and wireless mouse, is refused, and the
    // error text names the device. An unknown name is refused as well.
    EXPECT_TRUE(CDemoSession::CheckDeviceList({"mouse-wireless", "keyboard", "headset"}, error));
    EXPECT_FALSE(CDemoSession::CheckDeviceList({"mouse", "mouse-wireless"}, error));
    EXPECT_NE(error.find("mouse"), std::string::npos);
    EXPECT_FALSE(CDemoSession::CheckDeviceList({"trackball"}, error));
}

TEST_F(DemoSessionTest, VornelctlListsTheDemoDevices)
{
    std::ostringstream out, err;
    // --data-dir keeps the tool's state in the temporary directory. The global back-end is reset
    // after each run so the next run and later tests do not inherit it.
    int status = RunVornelctl({"--data-dir", dir.path().string(), "--demo", "list"}, out, err);
    SetHidBackend(nullptr);
    EXPECT_EQ(status, 0) << err.str();
    std::istringstream lines(out.str());
    std::vector<std::string> families;
    // Each output line begins with the family name followed by a space, so the first words give
    // the device order.
    for (std::string line; std::getline(lines, line);)
        families.push_back(line.substr(0, line.find(' ')));
    EXPECT_EQ(families, (std::vector<std::string>{"mouse", "keyboard", "mousepad", "headset"}));
    EXPECT_NE(out.str().find("mouse     wired     firmware 1.12  battery 100% powered"),
              std::string::npos)
        << out.str();

    std::ostringstream wout, werr;
    // --demo=keyboard-wireless limits the session to that one device, so the whole output is
    // exactly one line.
    status = RunVornelctl({"--data-dir", dir.path().string(), "--demo=keyboard-wireless", "list"},
                          wout, werr);
    SetHidBackend(nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(wout.str(), "keyboard  wireless  firmware 1.05  battery 90% on battery\n");
}

} // namespace
