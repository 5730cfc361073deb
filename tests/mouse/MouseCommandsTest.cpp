/*
 * Runs the vornelctl command line end to end against the emulator's demo mouse and mousepad,
 * capturing its exit status, output and error text. Each run is given the test's data folder,
 * where demo device memory is saved in demo-devices.json, so a later run sees what an earlier run
 * wrote; --demo-reset starts from the factory state. Byte checks load that file into a fresh
 * CEmulator and read the mouse's memory directly.
 */
#include "cli/Vornelctl.h"
#include "device/HidBackend.h"
#include "emulator/Emulator.h"
#include "emulator/FirmwareCore.h"
#include "emulator/MouseModel.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

struct CliRun
{
    int status;
    std::string out;
    std::string err;
};

// vornelctl on the demo mouse and mousepad, whose memory persists in the
// test's data folder from one run to the next.
class MouseCommandsTest : public ::testing::Test
{
protected:
    // The data folder and demo choice are put before the caller's arguments. The process-wide HID
    // back-end is cleared after every run so the next run starts without one.
    CliRun Run(std::vector<std::string> args, const std::string &demo = "mouse,mousepad")
    {
        args.insert(args.begin(), {"--data-dir", m_data.path().string(), "--demo=" + demo});
        std::ostringstream out, err;
        const int status = RunVornelctl(args, out, err);
        SetHidBackend(nullptr);
        return {status, out.str(), err.str()};
    }

    // The demo mouse's settings record 0 as its memory was saved.
    std::vector<std::uint8_t> SavedMouseRecord()
    {
        // A fresh emulator with one mouse, filled from the saved state rather than from a running
        // tool.
        CEmulator emulator;
        CMouseModel &mouse = emulator.AddMouse();
        EXPECT_TRUE(emulator.LoadStateFile(m_data / "demo-devices.json"));
        return mouse.Record(0);
    }

    TempDir m_data;
};

TEST_F(MouseCommandsTest, SetChangesTheMouseAndGetShowsIt)
{
    ASSERT_EQ(Run({"--demo-reset", "info", "mouse"}).status, 0);
    const CliRun set = Run({"set", "mouse", "dpi.2=2400", "stage=2", "color=00ff80"});
    ASSERT_EQ(set.status, 0) << set.err;
    const auto record = SavedMouseRecord();
    ASSERT_GE(record.size(), 66u);
    // Stage 2 begins at 14 + 2 × 9 = 32; its X position byte is at 34.
    EXPECT_EQ(record[14 + 18 + 2], 22); // 2400 DPI is position 22: 200 + 22 × 100
    EXPECT_EQ(record[12], 2);
    // Bytes 6 to 8 are red, green, blue, so colour 00ff80 puts 0xFF at 7 and 0x80 at 8.
    EXPECT_EQ(record[7], 0xFF);
    EXPECT_EQ(record[8], 0x80);

    const CliRun get = Run({"get", "mouse"});
    ASSERT_EQ(get.status, 0) << get.err;
    EXPECT_NE(get.out.find("dpi.2=2400\n"), std::string::npos) << get.out;
    EXPECT_NE(get.out.find("stage=2\n"), std::string::npos) << get.out;
    EXPECT_NE(get.out.find("color=00ff80\n"), std::string::npos) << get.out;
}

TEST_F(MouseCommandsTest, BindWritesTheButtonAndKeysShowsIt)
{
    // Position 3 is forward; key A replaces its factory function, so the next run cannot find the
    // slot by that function and must match the profile's assignment.
    const CliRun bind = Run({"--demo-reset", "bind", "mouse", "3", "keyboard_key_A"});
    ASSERT_EQ(bind.status, 0) << bind.err;
    // The next connection still finds the button by what the profile gave it.
    const CliRun keys = Run({"keys", "mouse"});
    ASSERT_EQ(keys.status, 0) << keys.err;
    EXPECT_NE(keys.out.find("3  Forward  slot 10  0x20,0x00,0x04  A"), std::string::npos)
        << keys.out;
}

TEST_F(MouseCommandsTest, MousepadLightingRoundTrips)
{
    ASSERT_EQ(
        Run({"--demo-reset", "set", "mousepad", "effect=7", "brightness=2", "color=102030"}).status,
        0);
    const CliRun get = Run({"get", "mousepad"});
    ASSERT_EQ(get.status, 0) << get.err;
    // Effect 7 is shown back by its name.
    EXPECT_NE(get.out.find("effect=pair-ripple\n"), std::string::npos) << get.out;
    EXPECT_NE(get.out.find("brightness=2\n"), std::string::npos) << get.out;
    EXPECT_NE(get.out.find("color=102030\n"), std::string::npos) << get.out;
}

TEST_F(MouseCommandsTest, ShootSendStartsFromTheFactoryPatternsAndRefusesADamagedOne)
{
    const CliRun first = Run({"--demo-reset", "shoot", "mouse", "send"});
    ASSERT_EQ(first.status, 0) << first.err;
    CEmulator emulator;
    CMouseModel &mouse = emulator.AddMouse();
    ASSERT_TRUE(emulator.LoadStateFile(m_data / "demo-devices.json"));
    const std::vector<std::uint8_t> image = mouse.Memory(MemoryArea::Shooting);
    // Bytes 2 and 3 hold the image length low byte first, byte 4 the pattern count.
    EXPECT_EQ(image[2] | image[3] << 8, 16 + 24 + 4 * 720);
    EXPECT_EQ(image[4], 4);

    // The factory patterns were copied into the mouse's folder.
    std::filesystem::path copied;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(m_data.path()))
        if (entry.path().filename() == "ShootData_2.Shoot")
            copied = entry.path();
    ASSERT_FALSE(copied.empty());
    // An empty event list makes pattern 2 unusable, so the send fails with exit status 1.
    std::ofstream(copied) << "{\"Events\": []}";
    const CliRun damaged = Run({"shoot", "mouse", "send"});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_NE(damaged.err.find("result -2"), std::string::npos) << damaged.err;
}

TEST_F(MouseCommandsTest, MistakesGiveTheirExitStatus)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string demo;
        int status;
        std::string says;
    };
    // Status 2 is for settings, values, positions, assignments or device kinds the tool rejects;
    // status 3 for a known device kind that is not among the demo devices.
    const Case cases[] = {
        {{"set", "mouse", "dpi.9=100"}, "mouse", 2, "unknown setting \"dpi.9\""},
        {{"set", "mouse", "brightness=7"}, "mouse", 2, "bad value \"7\" for brightness: 0 to 4"},
        {{"set", "mousepad", "stage=1"}, "mousepad", 2, "unknown setting"},
        {{"info", "headset"}, "mouse", 2, "not supported"},
        {{"get", "headset"}, "mouse", 3, "no headset"},
        {{"bind", "mouse", "11", "default"}, "mouse", 2, "positions are 0 to 10"},
        {{"bind", "mouse", "1", "nonsense"}, "mouse", 2, "neither"},
        {{"get", "mouse"}, "mousepad", 3, "no mouse"},
    };
    for (const Case &c : cases) {
        const CliRun run = Run(c.args, c.demo);
        EXPECT_EQ(run.status, c.status) << c.args[0] << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

} // namespace
