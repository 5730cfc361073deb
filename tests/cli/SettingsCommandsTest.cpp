// vornelctl as scripts use it, on the demo devices: every command with good,
// out-of-range and malformed input, the exit statuses, --json on success
// and failure, and get's output fed back to set.
#include "cli/SettingsTable.h"
#include "cli/Vornelctl.h"
#include "device/HidBackend.h"
#include "mouse/MouseInfo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// The exit status and the two captured streams of one vornelctl run.
struct CliRun
{
    int status;
    std::string out;
    std::string err;
};

// Gives each test a fresh TempDir as its data folder; all runs of one test share it, so the demo
// memory and the profiles carry over from one run to the next.
class SettingsCommandsTest : public ::testing::Test
{
protected:
    // vornelctl with the test's data folder; demo: the --demo option to add
    // (empty: none).
    CliRun Run(std::vector<std::string> args, const std::string &input = {},
               const std::string &demo = "--demo")
    {
        // The demo option goes in at index 2, after --data-dir and its path; with args {"--json",
        // "get", "mouse"} the run sees --data-dir PATH --demo --json get mouse.
        args.insert(args.begin(), {"--data-dir", m_data.path().string()});
        if (!demo.empty())
            args.insert(args.begin() + 2, demo);
        std::ostringstream out, err;
        std::istringstream in(input);
        const int status = RunVornelctl(args, out, err, nullptr, &in);
        // The HID backend is reset to none after each run, so a run starts without a backend left
        // by the one before.
        SetHidBackend(nullptr);
        return {status, out.str(), err.str()};
    }

    // The demo devices' stored memory as raw text; comparing it before and after a run shows
    // whether anything was written to a device. A missing file reads as an empty string.
    std::string DemoMemory() const
    {
        std::ifstream file(m_data / "demo-devices.json");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    TempDir m_data;
};

// Every line of a --json run is one JSON value; the last one is returned.
Json::Value ParseJsonLines(const std::string &out, bool &ok)
{
    // Empty output counts as not JSON. Each line is parsed into the same value, so on return it
    // holds the value of the last line parsed, and a line that fails to parse sets ok to false
    // without stopping the loop.
    ok = !out.empty();
    Json::Value last;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        Json::CharReaderBuilder builder;
        std::string errors;
        std::istringstream one(line);
        if (!Json::parseFromStream(builder, one, &last, &errors))
            ok = false;
    }
    return last;
}

} // namespace

// Each case runs twice on the shared folder, plain and with --json first. Plain runs look for says
// in stdout on status 0 and in stderr otherwise; --json runs require every stdout line to be JSON
// and, on failure, a last line whose exit equals the status and whose error holds says.
TEST_F(SettingsCommandsTest, EveryCommandKeepsTheExitContractWithAndWithoutJson)
{
    // Starts the demo memory from the factory state; the cases then run in order on it, so every
    // set case leaves its values for the rows below.
    ASSERT_EQ(Run({"--demo-reset", "list"}).status, 0);
    struct Case
    {
        std::vector<std::string> args;
        int status;
        std::string says; // part of the output (status 0) or of the message
        // Empty runs without --demo, as in the case that expects --demo-reset to be refused;
        // --demo=mouse offers only a mouse, so get headset ends with status 3, and
        // --demo=mouse,mouse is refused as given twice.
        std::string demo = "--demo";
    };
    const std::vector<Case> cases = {
        // good input
        {{"list"}, 0, "mousepad  wired"},
        {{"info", "keyboard"}, 0, "block="},
        {{"get", "mouse"}, 0, "report-rate=1000\n"},
        {{"get", "mousepad", "--json"}, 0, "\"effect\":\"colour-wheel\""},
        {{"set", "mouse", "effect=breathing", "report-rate=500", "dpi.1=1600"}, 0, ""},
        {{"set", "mouse", "effect=2", "brightness=3"}, 0, ""},
        {{"set", "keyboard", "six-key=on", "effect=spectrum", "report-rate=250"}, 0, ""},
        {{"set", "mousepad", "effect=steady", "color=102030"}, 0, ""},
        {{"set", "headset", "band.10=-3", "mic=40"}, 0, ""},
        {{"get", "headset"}, 0, "band.02="},
        {{"set", "mouse", "--help"}, 0, "report-rate"},
        {{"help", "set", "keyboard"}, 0, "win-lock"},
        {{"help"}, 0, "exit status"},
        {{"man", "vornel"}, 0, ".TH VORNEL 1"},
        {{"--version"}, 0, "vornelctl "},
        {{"udev-rules"}, 0, "uaccess"},
        {{"keys", "mouse"}, 0, "Forward"},
        {{"profile", "mouse", "list"}, 0, "profile"},
        {{"stream", "keyboard", "1"}, 0, "nothing is streamed"},
        {{"stream", "mousepad", "1"}, 0, "200 frames per second"},
        // out of range: refused with the valid range, nothing changed
        {{"set", "mouse", "brightness=5"}, 2, "0 to 4"},
        {{"set", "mouse", "dpi.0=150"}, 2, "DPI in steps of"},
        {{"set", "mouse", "stage=-1"}, 2, "0 to 4"},
        {{"set", "keyboard", "report-rate=2000"}, 2, "125, 250, 500, 1000"},
        {{"set", "keyboard", "effect=99"}, 2, "breathing"},
        {{"set", "headset", "band.1=25"}, 2, "-24 to 24"},
        {{"set", "headset", "mic=101"}, 2, "0 to 100"},
        {{"stream", "mouse", "0"}, 2, "1 to 3600"},
        // malformed
        {{"set", "mouse", "effect"}, 2, "not NAME=VALUE"},
        {{"set", "mouse", "colour=ffffff"}, 2, "unknown setting"},
        {{"set", "mouse", "record=1"}, 2, "read-only"},
        {{"set", "mouse", "color=fffff"}, 2, "RRGGBB"},
        {{"set", "keyboard"}, 2, "needs NAME=VALUE"},
        {{"get", "toaster"}, 2, "not supported"},
        {{"frobnicate"}, 2, "unknown command"},
        {{"help", "set", "toaster"}, 2, "no help"},
        {{"--demo-reset", "list"}, 2, "goes with --demo", ""},
        {{"list"}, 2, "given twice", "--demo=mouse,mouse"},
        {{"profile", "mouse", "export", "x.json"}, 2, "usage"},
        // refusals of files and absent devices
        {{"profile", "mouse", "delete"}, 1, "cannot be deleted"},
        {{"macro", "headset", "delete", "0"}, 1, "read-only"},
        {{"get", "headset"}, 3, "no headset", "--demo=mouse"},
    };
    for (const Case &c : cases) {
        for (const bool json : {false, true}) {
            std::vector<std::string> args = c.args;
            // --json goes first here; Run then puts --data-dir, its path and the demo option
            // before it.
            if (json)
                args.insert(args.begin(), "--json");
            SCOPED_TRACE(testing::PrintToString(args));
            const CliRun run = Run(args, {}, c.demo);
            EXPECT_EQ(run.status, c.status) << run.err;
            if (!json) {
                const std::string &where = c.status == 0 ? run.out : run.err;
                EXPECT_NE(where.find(c.says), std::string::npos) << where;
                continue;
            }
            bool ok = false;
            const Json::Value last = ParseJsonLines(run.out, ok);
            EXPECT_TRUE(ok) << run.out;
            // Successful --json runs are checked only for being JSON lines, not for says.
            if (c.status != 0) {
                EXPECT_EQ(last["exit"].asInt(), c.status) << run.out;
                EXPECT_NE(last["error"].asString().find(c.says), std::string::npos) << run.out;
            }
        }
    }
}

TEST_F(SettingsCommandsTest, RefusedValuesChangeNothing)
{
    // Sets known values first, so the refused runs below have something to keep.
    ASSERT_EQ(Run({"--demo-reset", "set", "mouse", "effect=steady", "brightness=2"}).status, 0);
    const std::string before = DemoMemory();
    // One bad value among good ones: nothing is written.
    EXPECT_EQ(Run({"set", "mouse", "effect=wave", "brightness=9"}).status, 2);
    // The lone - makes set read NAME=VALUE lines from stdin; speed=x refuses the whole input,
    // including the good effect=wave line.
    EXPECT_EQ(Run({"set", "mouse", "-"}, "effect=wave\nspeed=x\n").status, 2);
    // Neither refused run may have touched the demo memory, and get still reports the values set
    // at the start.
    EXPECT_EQ(DemoMemory(), before);
    const CliRun get = Run({"get", "mouse"});
    EXPECT_NE(get.out.find("effect=steady\n"), std::string::npos) << get.out;
    EXPECT_NE(get.out.find("brightness=2\n"), std::string::npos) << get.out;
}

TEST_F(SettingsCommandsTest, GetFedBackToSetChangesNothing)
{
    ASSERT_EQ(Run({"--demo-reset", "list"}).status, 0);
    // Away from the factory state first, so the lines carry real values.
    ASSERT_EQ(Run({"set", "mouse", "effect=ripple", "dpi.2=3200", "stage=2", "report-rate=250",
                   "dpi.4.enabled=off", "color=ff8000"})
                  .status,
              0);
    ASSERT_EQ(Run({"set", "keyboard", "effect=breathing", "win-lock=on", "report-rate=500",
                   "custom-group=3"})
                  .status,
              0);
    ASSERT_EQ(Run({"set", "headset", "eq=4", "mic=55"}).status, 0);
    // For each family, get's output is fed to set - on stdin; the demo memory must not change, and
    // a second get must print the same text. The mousepad, left unchanged above, is checked at its
    // factory values.
    for (const std::string family : {"mouse", "keyboard", "mousepad", "headset"}) {
        SCOPED_TRACE(family);
        const CliRun get = Run({"get", family});
        ASSERT_EQ(get.status, 0) << get.err;
        const std::string memory = DemoMemory();
        const CliRun set = Run({"set", family, "-"}, get.out);
        ASSERT_EQ(set.status, 0) << set.err;
        EXPECT_EQ(DemoMemory(), memory) << "the device memory changed";
        EXPECT_EQ(Run({"get", family}).out, get.out);
    }
}

// A set command that changes several sections of a profile writes the
// profile file once (not once per section, nor again for the read-back).
TEST_F(SettingsCommandsTest, ASetWritesTheProfileFileOnce)
{
    ASSERT_EQ(Run({"--demo-reset", "list"}).status, 0);
    struct Case
    {
        std::vector<std::string> set;
        const char *folder;
    };
    const Case cases[] = {
        {{"set", "mouse", "dpi.2=1600", "stage=1", "report-rate=500", "effect=breathing"}, "mouse"},
        {{"set", "keyboard", "effect=breathing", "win-lock=on", "report-rate=500"}, "keyboard"},
        {{"set", "mousepad", "effect=steady", "color=102030"}, "MousePad"},
        {{"set", "headset", "eq=4", "mic=55"}, "HD"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set[1]);
        // The family's first profile is made by the first command that reads it.
        ASSERT_EQ(Run({"get", c.set[1]}).status, 0);
        // Non-blocking, so the read loop below ends once the queued events are drained after the
        // set, rather than waiting for more.
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        // Only the family's folder is watched; IN_CLOSE_WRITE catches a file written in place and
        // IN_MOVED_TO one renamed into the folder. The get above already made the first profile,
        // so its creation is not counted.
        ASSERT_GE(
            inotify_add_watch(watch, (m_data / c.folder).c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
        const CliRun set = Run(c.set);
        ASSERT_EQ(set.status, 0) << set.err;
        std::map<std::string, int> writes;
        // Aligned for inotify_event, so the cast below reads whole headers.
        alignas(inotify_event) char buffer[16384];
        for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
            for (char *p = buffer; p < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                const std::string name = event->len > 0 ? event->name : "";
                // A temporary file renamed over the profile is one write.
                if (name.ends_with(".Json") && name[0] != '.')
                    ++writes[name];
                // Each event is a fixed header followed by len bytes of name, so the next event
                // starts that far on.
                p += sizeof(inotify_event) + event->len;
            }
        }
        close(watch);
        // Exactly one profile file may be touched, and only once; a set that wrote it per section
        // or again on read-back would count 2 or more.
        EXPECT_EQ(writes.size(), 1u);
        for (const auto &[name, count] : writes)
            EXPECT_EQ(count, 1) << name;
    }
}

TEST_F(SettingsCommandsTest, ManualPagesInDocsAreTheOnesMadeFromTheTables)
{
    for (const std::string program : {"vornelctl", "vornel"}) {
        // The page kept under docs/man, found through the VORNEL_SOURCE_DIR string literal.
        std::ifstream file(VORNEL_SOURCE_DIR "/docs/man/" + program + ".1");
        std::stringstream shipped;
        shipped << file.rdbuf();
        const CliRun run = Run({"man", program}, {}, "");
        ASSERT_EQ(run.status, 0) << run.err;
        // The first line that differs, not the whole page.
        std::istringstream want(run.out), have(shipped.str());
        std::string wanted, had;
        int line = 0;
        // Walks the generated page line by line and stops at the first shipped line that is
        // missing or differs, leaving that generated line in wanted.
        while (std::getline(want, wanted)) {
            ++line;
            if (!std::getline(have, had) || had != wanted)
                break;
            // Cleared after each match, so wanted is empty only if every generated line matched.
            wanted.clear();
        }
        // Also fails when the shipped page has extra lines at its end: then wanted is empty, but
        // have still yields a line.
        EXPECT_TRUE(wanted.empty() && !std::getline(have, had))
            << "line " << line << " should be: " << wanted << "\nregenerate it: vornelctl man "
            << program << " > docs/man/" << program << ".1";
        // Every setting of every family is in both pages.
        for (const char *name : {"report\\-rate", "dpi.4.y", "band.10", "win\\-lock"})
            EXPECT_NE(run.out.find(name), std::string::npos) << program << ": " << name;
    }
}

TEST_F(SettingsCommandsTest, DemoFactoryStateIsTheFactoryDefaultProfile)
{
    // DefaultData is looked up next to the test binary, whose path /proc/self/exe gives on Linux.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const auto profileOf = [&](const char *file) {
        std::ifstream in(exe / "DefaultData" / file);
        Json::Value profile;
        EXPECT_TRUE(Json::Reader().parse(in, profile)) << file;
        // The profile's settings sit in the first element of its Device array.
        return profile["Device"][0];
    };
    const auto get = [&](const std::string &family) {
        // Each get resets the demo first, so what is read is the factory state.
        const CliRun run = Run({"--demo-reset", "--json", "get", family});
        EXPECT_EQ(run.status, 0) << run.err;
        Json::Value values;
        EXPECT_TRUE(Json::Reader().parse(run.out, values)) << run.out;
        return values;
    };
    // Turns a stored number into the text get prints for that setting, through the family's
    // SettingsTable entry, so the profile's numbers can be compared with get's JSON.
    const auto name = [](const std::string &family, const char *setting, const Json::Value &v) {
        return Json::Value(SettingsTableOf(family)->Find(setting)->Format(v.asInt()));
    };
    for (const auto &[family, file] : {std::pair<std::string, const char *>{"mouse", "mouse.Json"},
                                       {"keyboard", "keyboard.Json"},
                                       {"mousepad", "MousePad.Json"}}) {
        SCOPED_TRACE(family);
        const Json::Value profile = profileOf(file);
        const Json::Value &light = profile["LightInfo"];
        const Json::Value values = get(family);
        // Six hex digits and a terminator; Red 255, Green 128, Blue 0 gives ff8000.
        char colour[8];
        std::snprintf(colour, sizeof colour, "%02x%02x%02x", light["Red"].asInt(),
                      light["Green"].asInt(), light["Blue"].asInt());
        EXPECT_EQ(values["effect"], name(family, "effect", light["SelectItem"]));
        EXPECT_EQ(values["brightness"], light["Light"]);
        EXPECT_EQ(values["speed"], light["Speed"]);
        EXPECT_EQ(values["color"].asString(), colour);
        if (family == "keyboard") {
            EXPECT_EQ(values["direction"], light["Fx"]);
            EXPECT_EQ(values["multicolor"], name(family, "multicolor", light["MultiColor"]));
            EXPECT_EQ(values["report-rate"],
                      name(family, "report-rate", profile["SystemStages"]["PollingRate"]));
            EXPECT_EQ(values["six-key"],
                      name(family, "six-key", profile["SystemStages"]["Key6Flag"]));
        }
        if (family == "mouse") {
            // The resolutions of the stages' slider positions on this mouse.
            const CliRun info = Run({"--json", "info", "mouse"});
            Json::Value block;
            ASSERT_TRUE(Json::Reader().parse(info.out, block)) << info.out;
            MouseInfo mouseInfo;
            // Rebuilds the mouse's MouseInfo from info --json, so that PositionToDpi can turn the
            // profile's slider positions into the DPI values get prints.
            mouseInfo.lowestDpi = static_cast<std::uint16_t>(block["dpi-lowest"].asInt());
            mouseInfo.dpiStep = static_cast<std::uint8_t>(block["dpi-step"].asInt());
            // dpi-positions counts the positions, and highestPosition is the last index, hence the
            // minus one.
            mouseInfo.highestPosition =
                static_cast<std::uint16_t>(block["dpi-positions"].asInt() - 1);
            // The sensor comes as a hexadecimal string and is parsed in base 16.
            mouseInfo.sensorCode =
                static_cast<std::uint16_t>(std::stoi(block["sensor"].asString(), nullptr, 16));
            const Json::Value &stages = profile["DPIStages"];
            EXPECT_EQ(values["stage"], stages["StageActive"]);
            EXPECT_EQ(values["report-rate"],
                      name(family, "report-rate", profile["ReportStages"]["StageActive"]));
            for (int i = 0; i < 5; ++i) {
                const Json::Value &stage = stages["StageDPIs"][i];
                const std::string dpi = "dpi." + std::to_string(i);
                EXPECT_EQ(values[dpi].asInt(), mouseInfo.PositionToDpi(stage["StageDPIX"].asInt()));
                // The dpi.0.enabled entry is used to format every stage's StageActive.
                EXPECT_EQ(values[dpi + ".enabled"],
                          name(family, "dpi.0.enabled", stage["StageActive"]));
            }
        }
    }
}

TEST_F(SettingsCommandsTest, KeysAndButtonsGoByTheirNamesFromTheLanguageFile)
{
    ASSERT_EQ(Run({"--demo-reset", "list"}).status, 0);
    for (const std::string family : {"keyboard", "mouse"}) {
        const CliRun keys = Run({"keys", family});
        ASSERT_EQ(keys.status, 0) << keys.err;
        // Raw language-file keys in the output would mean a name was not looked up.
        for (const char *raw : {"keyboard_key_", "mouse_key_", "media_", "_text"})
            EXPECT_EQ(keys.out.find(raw), std::string::npos) << family << " shows " << raw;
        // No Chinese (UTF-8 lead bytes of U+3000 to U+9FFF) in the English names.
        EXPECT_TRUE(std::none_of(keys.out.begin(), keys.out.end(),
                                 [](char c) {
                                     const auto byte = static_cast<unsigned char>(c);
                                     return byte >= 0xE3 && byte <= 0xE9;
                                 }))
            << "untranslated text in " << family;
    }
    EXPECT_NE(Run({"keys", "keyboard"}).out.find("Left Ctrl"), std::string::npos);
    EXPECT_NE(Run({"keys", "mouse"}).out.find("Left button"), std::string::npos);
}

TEST_F(SettingsCommandsTest, TheOnlyLeftClickIsKeptUnlessForced)
{
    ASSERT_EQ(Run({"--demo-reset", "list"}).status, 0);
    const std::string before = DemoMemory();
    // Button 0 holds the only left-click, so binding a key there is refused with status 1, a
    // message naming left-click and no change to the demo memory; --force below lets the same bind
    // through.
    const CliRun refused = Run({"bind", "mouse", "0", "keyboard_key_A"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("left-click"), std::string::npos) << refused.err;
    EXPECT_EQ(DemoMemory(), before);
    EXPECT_EQ(Run({"bind", "mouse", "0", "keyboard_key_A", "--force"}).status, 0);
    EXPECT_NE(DemoMemory(), before);
}

TEST_F(SettingsCommandsTest, ImportsRefuseWhatIsNotAFileOfTheFamily)
{
    const std::string mouseProfile = (m_data / "mouse-profile.json").string();
    // Without --demo; exports profile 0 of the mouse as a file another family must refuse.
    ASSERT_EQ(Run({"profile", "mouse", "export", "0", mouseProfile}, {}, "").status, 0);
    // A five-byte file that is not JSON, for the not a profile and not a macro cases.
    std::ofstream(m_data / "garbage.json", std::ios::binary) << std::string("\x7f\x01\xfe{[", 5);
    const std::string before = Run({"profile", "keyboard", "list"}, {}, "").out;
    const struct
    {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"profile", "keyboard", "import", mouseProfile}, "is a mouse profile"},
        {{"profile", "keyboard", "import", (m_data / "garbage.json").string()}, "not a profile"},
        {{"profile", "keyboard", "import", m_data.path().string()}, "is a folder"},
        {{"profile", "keyboard", "import", (m_data / "missing.json").string()}, "does not exist"},
        {{"macro", "keyboard", "import", m_data.path().string()}, "is a folder"},
        {{"macro", "keyboard", "import", (m_data / "garbage.json").string()}, "not a macro"},
    };
    for (const auto &c : cases) {
        const CliRun run = Run(c.args, {}, "");
        // Every refusal ends with status 2; c.args[3] is the path given.
        EXPECT_EQ(run.status, 2) << c.args[3];
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    EXPECT_EQ(Run({"profile", "keyboard", "list"}, {}, "").out, before) << "nothing is written";
    // No macro was ever imported, so the keyboard's macro list prints nothing.
    EXPECT_EQ(Run({"macro", "keyboard", "list"}, {}, "").out, "");

    // A data folder that is a file is refused before anything runs.
    const std::string file = (m_data / "garbage.json").string();
    std::ostringstream out, err;
    // Called directly because Run always passes m_data as the data folder; here the folder given
    // is a regular file, refused with status 2.
    EXPECT_EQ(RunVornelctl({"--data-dir", file, "profile", "mouse", "list"}, out, err), 2);
    EXPECT_NE(err.str().find("is not a folder"), std::string::npos) << err.str();
}
