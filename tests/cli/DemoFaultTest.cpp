// VORNEL_DEMO_FAULT reaches the demo devices of vornelctl, and `set` and
// `bind` under every fault the devices can show tell the truth: a write the
// device did not take ends with status 1, a message, and the profile as it
// was (and no temporary file).
#include "cli/Vornelctl.h"
#include "device/DeviceLink.h"
#include "profile/JsonFileUtil.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

namespace {

struct CliRun
{
    int status;
    std::string err;
    long long ms;
};

CliRun RunDemo(const TempDir &data, const std::string &faults, std::vector<std::string> args)
{
    args.insert(args.begin(), {"--demo", "--data-dir", data.path().string()});
    if (faults.empty())
        unsetenv("VORNEL_DEMO_FAULT");
    else
        setenv("VORNEL_DEMO_FAULT", faults.c_str(), 1);
    std::ostringstream out, err;
    const auto start = std::chrono::steady_clock::now();
    const int status = RunVornelctl(args, out, err);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    unsetenv("VORNEL_DEMO_FAULT");
    return {status, err.str(), ms};
}

// The temporary files in a family folder (a write made ready and never put
// in place leaves none).
int Temporaries(const TempDir &data, const std::string &folder)
{
    int count = 0;
    for (const auto &e : std::filesystem::directory_iterator(data / folder))
        count += e.path().filename().string().find(".tmp-") != std::string::npos;
    return count;
}

// The selected profile's file of a family folder.
std::string SelectedProfileText(const TempDir &data, const std::string &folder)
{
    CJsonFileUtil json;
    const Json::Value list = json.readjsonFile(data / folder / "ProfileList.ini");
    const int selected = list["profileselect"].asInt();
    const std::string uuid = list["profilelist"][selected]["profileUUID"].asString();
    return json.readFileText(data / folder / (uuid + ".Json"));
}

// A command that writes one group, and the command code of its data.
struct Row
{
    const char *word;
    const char *folder;
    std::vector<std::string> args; // differs from the factory value
    const char *code;
};

const Row kRows[] = {
    {"mouse", "mouse", {"set", "mouse", "dpi.0=1600"}, "0x06"},
    {"keyboard", "keyboard", {"set", "keyboard", "brightness=1"}, "0x06"},
    {"mousepad", "MousePad", {"set", "mousepad", "brightness=1"}, "0x06"},
    {"mouse", "mouse", {"bind", "mouse", "3", "0x20,0,0x06"}, "0x09"},
    {"keyboard", "keyboard", {"bind", "keyboard", "10", "0x20,0,0x04"}, "0x09"},
};

struct Fault
{
    const char *words; // without on=
    bool mayLand;
};

const Fault kFaults[] = {
    {"silent", false},      {"delay=2500", false},  {"wrong-code", false},     {"garbage=3", true},
    {"status=0xFF", false}, {"status=0xFE", false}, {"unplug-after=0", false},
};

} // namespace

TEST(DemoFault, WritesUnderEveryFaultFailHonestlyAndKeepTheProfile)
{
    for (const Row &row : kRows) {
        for (const Fault &fault : kFaults) {
            SCOPED_TRACE(row.args[0] + " " + row.word + " " + fault.words);
            TempDir data;
            // The profile as the device holds it.
            ASSERT_EQ(RunDemo(data, "", {"get", row.word}).status, 0);
            const std::string before = SelectedProfileText(data, row.folder);
            ASSERT_FALSE(before.empty());

            const CliRun run = RunDemo(
                data, std::string(row.word) + ":" + fault.words + ",on=" + row.code, row.args);
            if (run.status == 0) {
                EXPECT_TRUE(fault.mayLand) << "reported done under a fault that refuses it";
                continue;
            }
            EXPECT_EQ(run.status, 1) << run.err;
            EXPECT_NE(run.err.find("vornelctl: "), std::string::npos) << run.err;
            EXPECT_EQ(SelectedProfileText(data, row.folder), before) << run.err;
            EXPECT_EQ(Temporaries(data, row.folder), 0);
            // Bounded by the link's time-outs (connection and the write's
            // frames), not by the fault.
            EXPECT_LT(run.ms, 10 * 2 * CDeviceLink::kWiredTimeoutMs) << run.err;

            // Without the fault the device takes it, and the profile has it.
            const CliRun again = RunDemo(data, "", row.args);
            EXPECT_EQ(again.status, 0) << again.err;
            EXPECT_NE(SelectedProfileText(data, row.folder), before);
        }
    }
}

TEST(DemoFault, AMistakeInTheVariableStopsTheStartWithItsName)
{
    TempDir data;
    for (const char *faults : {"mouse:bogus", "mouse:status=0x1FF", "mouse", "trackball:silent",
                               "mouse:once", "keyboard:delay=x"}) {
        SCOPED_TRACE(faults);
        const CliRun run = RunDemo(data, faults, {"get", "mouse"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("VORNEL_DEMO_FAULT"), std::string::npos) << run.err;
    }
    // A device the demo does not have is named as such.
    const CliRun absent = RunDemo(data, "headset:silent", {"--demo=mouse", "get", "mouse"});
    EXPECT_NE(absent.err.find("headset"), std::string::npos) << absent.err;
}
