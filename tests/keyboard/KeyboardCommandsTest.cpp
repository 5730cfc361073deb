/*
 * Runs vornelctl in-process against the demo keyboard and checks what its commands leave behind.
 * The checks cover the settings record and memory reloaded from the demo's state file, the text
 * printed by get, keys and colors, and the frames traced while streaming. Each Run is a separate
 * invocation that shares only the data folder, so later runs in a test see what earlier ones
 * saved. Exit status 2 marks a rejected argument.
 */
#include "cli/Vornelctl.h"
#include "device/HidBackend.h"
#include "emulator/Emulator.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct CliRun
{
    int status;
    std::string out;
    std::string err;
};

// vornelctl on the demo keyboard, whose memory persists in the test's data
// folder from one run to the next.
class KeyboardCommandsTest : public ::testing::Test
{
protected:
    // Prepends the data folder and the demo switch to args; the HID backend is cleared afterwards
    // so the next run starts without one, leaving the data folder as the only state carried
    // between runs.
    CliRun Run(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--data-dir", m_data.path().string(), "--demo=keyboard"});
        std::ostringstream out, err;
        const int status = RunVornelctl(args, out, err);
        SetHidBackend(nullptr);
        return {status, out.str(), err.str()};
    }

    // Loads the saved demo state into a keyboard model added to emulator; the returned reference
    // belongs to emulator, which must outlive its use.
    CKeyboardModel &Saved(CEmulator &emulator)
    {
        CKeyboardModel &keyboard = emulator.AddKeyboard();
        EXPECT_TRUE(emulator.LoadStateFile(m_data / "demo-devices.json"));
        return keyboard;
    }

    TempDir m_data;
};

TEST_F(KeyboardCommandsTest, SetChangesTheRecordAndGetShowsIt)
{
    ASSERT_EQ(Run({"--demo-reset", "info", "keyboard"}).status, 0);
    const CliRun set = Run({"set", "keyboard", "effect=3", "color=00ff00", "six-key=1",
                            "report-rate=2", "brightness=1"});
    ASSERT_EQ(set.status, 0) << set.err;
    CEmulator emulator;
    // Record 0 offsets checked: 2 brightness, 6 and 7 red and green of the colour, 20 six-key, 22
    // report rate.
    const auto record = Saved(emulator).Record(0);
    EXPECT_EQ(record[2], 1);
    EXPECT_EQ(record[6], 0x00);
    EXPECT_EQ(record[7], 0xFF);
    EXPECT_EQ(record[20], 1);
    EXPECT_EQ(record[22], 2);

    const CliRun get = Run({"get", "keyboard"});
    ASSERT_EQ(get.status, 0) << get.err;
    // Names where the value has one: effect 3 is spiral, rate 2 is 500 Hz.
    for (const char *line :
         {"effect=spiral\n", "color=00ff00\n", "six-key=on\n", "report-rate=500\n"})
        EXPECT_NE(get.out.find(line), std::string::npos) << line << get.out;

    // A report rate of 4 and an unknown setting name are both rejected with status 2.
    EXPECT_EQ(Run({"set", "keyboard", "report-rate=4"}).status, 2);
    EXPECT_EQ(Run({"set", "keyboard", "volume=1"}).status, 2);
}

TEST_F(KeyboardCommandsTest, BindWritesTheKeyAndPaintWritesTheGroup)
{
    const CliRun bind = Run({"--demo-reset", "bind", "keyboard", "1", "keyboard_key_A"});
    ASSERT_EQ(bind.status, 0) << bind.err;
    {
        // Scoped so this emulator is destroyed before the next run.
        CEmulator emulator;
        const auto table = Saved(emulator).Memory(MemoryArea::KeyTable);
        // FactorySlot(1) is the slot of position 1, listed as F1: type 0x20 with key code 0x04.
        const int slot = CKeyboardModel::FactorySlot(1);
        EXPECT_EQ(table[3 * slot], 0x20);
        EXPECT_EQ(table[3 * slot + 2], 0x04); // A
    }
    const CliRun keys = Run({"keys", "keyboard"});
    ASSERT_EQ(keys.status, 0) << keys.err;
    // The re-assigned key is found again by the binding of the last write.
    const std::string f1 =
        "1  F1  slot " + std::to_string(CKeyboardModel::FactorySlot(1)) + "  A\n";
    EXPECT_NE(keys.out.find(f1), std::string::npos) << keys.out;

    ASSERT_EQ(Run({"paint", "keyboard", "2", "0=ff0000", "51=00ff80"}).status, 0);
    const CliRun colours = Run({"colors", "keyboard", "2"});
    ASSERT_EQ(colours.status, 0) << colours.err;
    EXPECT_NE(colours.out.find("0=ff0000\n"), std::string::npos) << colours.out;
    EXPECT_NE(colours.out.find("51=00ff80\n"), std::string::npos) << colours.out;
    // Group 10 is rejected while group 2 is accepted.
    EXPECT_EQ(Run({"paint", "keyboard", "10", "0=ff0000"}).status, 2);
}

} // namespace

namespace {

// Counts traced frames whose text starts with "> 04 " and whose fourth byte, at offset 11 when
// bytes are two hex digits and a space, reads 12.
int CountLightStreamFrames(const std::string &trace)
{
    int frames = 0;
    for (size_t at = trace.find("> 04 "); at != std::string::npos; at = trace.find("> 04 ", at + 1))
        if (trace.compare(at + 11, 2, "12") == 0)
            ++frames;
    return frames;
}

} // namespace

TEST_F(KeyboardCommandsTest, StreamPushesFramesOnlyForTheEffectsTheProgramDraws)
{
    // Effect 29 is drawn by the program and streamed; effect 3 runs in the
    // keyboard itself, so nothing is streamed for it.
    struct Case
    {
        const char *effect;
        bool streamed;
    } cases[] = {{"effect=29", true}, {"effect=3", false}};
    for (const Case &c : cases) {
        ASSERT_EQ(Run({"set", "keyboard", c.effect}).status, 0) << c.effect;
        // --trace-frames writes to stderr, so stderr is captured around the run.
        testing::internal::CaptureStderr();
        const CliRun stream = Run({"--trace-frames", "stream", "keyboard", "1"});
        const std::string trace = testing::internal::GetCapturedStderr();
        ASSERT_EQ(stream.status, 0) << stream.err;
        EXPECT_EQ(CountLightStreamFrames(trace) > 0, c.streamed) << c.effect;
    }
    // An argument of 0 and a device other than the keyboard are rejected.
    EXPECT_EQ(Run({"stream", "keyboard", "0"}).status, 2);
    EXPECT_EQ(Run({"stream", "headset", "1"}).status, 2);
}
