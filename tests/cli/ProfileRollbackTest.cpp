/*
 * Drives vornelctl through an emulated HID backend to show that a keyboard set cut off mid-write
 * fails and leaves the selected profile file as it was. A first emulator takes a good set and
 * records how many frames it received. A second emulator over the same data folder unplugs its
 * keyboard two frames before that count, so the larger set that follows cannot finish.
 */
#include "cli/Vornelctl.h"
#include "device/EmulatedHidBackend.h"
#include "device/HidBackend.h"
#include "emulator/Emulator.h"
#include "profile/JsonFileUtil.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

struct CliRun
{
    int status;
    std::string err;
};

CliRun RunCtl(const TempDir &data, CEmulator &emulator, std::vector<std::string> args)
{
    args.insert(args.begin(), {"--data-dir", data.path().string()});
    SetHidBackend(emulator.SharedBackend());
    std::ostringstream out, err;
    const int status = RunVornelctl(args, out, err);
    SetHidBackend(nullptr);
    return {status, err.str()};
}

// Follows profileselect to its entry in ProfileList.ini and returns the text of that profile's
// UUID.Json file.
std::string SelectedProfileText(const TempDir &data)
{
    CJsonFileUtil json;
    const Json::Value list = json.readjsonFile(data / "keyboard" / "ProfileList.ini");
    const int selected = list["profileselect"].asInt();
    const std::string uuid = list["profilelist"][selected]["profileUUID"].asString();
    return json.readFileText(data / "keyboard" / (uuid + ".Json"));
}

} // namespace

// A keyboard that falls off the bus while it receives the new settings: the
// command fails and the profile is as it was before the command.
TEST(ProfileRollback, AWriteTheDeviceNeverReceivedLeavesTheProfileAsItWas)
{
    TempDir data;
    size_t frames = 0;
    {
        CEmulator emulator;
        CKeyboardModel &keyboard = emulator.AddKeyboard();
        const CliRun good = RunCtl(data, emulator, {"set", "keyboard", "brightness=1"});
        ASSERT_EQ(good.status, 0) << good.err;
        frames = keyboard.Received().size();
    }
    const std::string before = SelectedProfileText(data);
    ASSERT_FALSE(before.empty());
    // With more than three frames the unplug point frames - 2 is at least 2, e.g. 10 frames gives
    // an unplug after 8.
    ASSERT_GT(frames, 3u);
    CEmulator emulator;
    CKeyboardModel &keyboard = emulator.AddKeyboard();
    keyboard.UnplugAfterFrames(static_cast<int>(frames) - 2);
    const CliRun failed = RunCtl(data, emulator, {"set", "keyboard", "brightness=3", "color=ff0000"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("the profile"), std::string::npos) << failed.err;
    EXPECT_EQ(SelectedProfileText(data), before);
}
