// vornelctl get, set and eq for the headset, on the demo headset. The
// program folder of the test has no audio library, so the audio settings
// come from the profile and changes that need the library are refused.

#include "cli/Vornelctl.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>

namespace {

struct CliRun
{
    int status;
    std::string out;
    std::string err;
};

class HeadsetCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The factory files beside this test's executable, without "SDK".
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
        std::filesystem::create_directories(m_program / "DefaultData");
        for (const char *file : {"HD.Json", "default_light.json"})
            std::filesystem::copy_file(exe / "DefaultData" / file, m_program / "DefaultData" / file,
                                       ec);
        ::setenv("VORNEL_DATA_DIR", m_program.path().c_str(), 1);
    }

    CliRun Run(std::vector<std::string> args, const std::string &demo = "--demo=headset")
    {
        args.insert(args.begin(), {demo, "--data-dir", m_user.path().string()});
        std::ostringstream out, err;
        const int status = RunVornelctl(args, out, err);
        return {status, out.str(), err.str()};
    }

    // The audio library beside the program, with no sound server and its
    // state kept in stateFile.
    void UseLibrary(const std::filesystem::path &stateFile)
    {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
        std::filesystem::create_directories(m_program / "SDK");
        std::filesystem::copy_file(exe / "SDK" / "libosConfLib.so",
                                   m_program / "SDK" / "libosConfLib.so", ec);
        ASSERT_FALSE(ec) << ec.message();
        ::setenv("PULSE_SERVER", (m_user / "no-server").c_str(), 1);
        ::setenv("VORNEL_OSCONF_STATE", stateFile.c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("VORNEL_DATA_DIR");
        ::unsetenv("PULSE_SERVER");
        ::unsetenv("VORNEL_OSCONF_STATE");
    }

    TempDir m_program;
    TempDir m_user;
};

TEST_F(HeadsetCommandsTest, GetShowsTheProfilesAudioSettingsWithoutTheLibrary)
{
    const CliRun r = Run({"get", "headset"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("# audio=profile\n"), std::string::npos);
    for (const char *name : {"mic=", "mic-mute=", "monitor=", "monitor-mute=", "eq=", "band.10=",
                             "voice=", "voice-type="})
        EXPECT_NE(("\n" + r.out).find(std::string("\n") + name), std::string::npos) << name;
    EXPECT_EQ(Run({"get", "headset"}, "--demo=mouse").status, 3);
}

TEST_F(HeadsetCommandsTest, SetChecksEveryValueBeforeItTouchesTheHeadset)
{
    struct Case
    {
        std::string setting;
        int status;
    };
    const Case cases[] = {
        {"mic=101", 2},
        {"mic-mute=2", 2},
        {"eq=13", 2},
        {"band.11=0", 2},
        {"band.1=25", 2},
        {"voice-type=0", 2},
        {"volume=3", 2},
        {"mic", 2},
        // Valid, but the audio library is not there to take it.
        {"mic=40", 1},
    };
    for (const Case &c : cases) {
        const CliRun r = Run({"set", "headset", c.setting});
        EXPECT_EQ(r.status, c.status) << c.setting << ": " << r.err;
        EXPECT_FALSE(r.err.empty()) << c.setting;
    }
}

TEST_F(HeadsetCommandsTest, CustomCurvesAreSavedAndDeletedByName)
{
    EXPECT_EQ(Run({"eq", "headset", "save", "evening"}).status, 0);
    EXPECT_EQ(Run({"eq", "headset", "save", "evening"}).status, 1); // refused: the name is taken
    EXPECT_NE(Run({"get", "headset"}).out.find("# custom-eq-names=evening\n"), std::string::npos);
    EXPECT_EQ(Run({"eq", "headset", "delete", "evening"}).status, 0);
    EXPECT_EQ(Run({"eq", "headset", "delete", "evening"}).status, 2);
    EXPECT_NE(Run({"get", "headset"}).out.find("# custom-eq-names=\n"), std::string::npos);
    EXPECT_EQ(Run({"eq", "mouse", "save", "x"}).status, 2);
}

// With the audio library and no sound server at all, the demo headset's
// emulated sound device takes the settings.
TEST_F(HeadsetCommandsTest, DemoHeadsetWorksWithoutASoundServer)
{
    UseLibrary(m_user / "osconf.state");
    const CliRun set = Run({"set", "headset", "eq=3", "mic=40", "voice-type=2"});
    EXPECT_EQ(set.status, 0) << set.err;
    const CliRun get = Run({"get", "headset"});
    EXPECT_NE(get.out.find("# audio=library\n"), std::string::npos) << get.out;
    for (const char *line : {"\neq=3\n", "\nmic=40\n", "\nband.01=10\n", "\nvoice-type=2\n"})
        EXPECT_NE(("\n" + get.out).find(line), std::string::npos) << line << get.out;
}

// The library's state file replaced by a FIFO or a link to an endless device
// is not read (reading either would never end); the library starts empty.
TEST_F(HeadsetCommandsTest, AStateFileThatIsNoRegularFileIsNotRead)
{
    const std::filesystem::path state = m_user / "osconf.state";
    UseLibrary(state);
    for (int kind = 0; kind < 2; ++kind) {
        std::filesystem::remove(state);
        if (kind == 0)
            std::filesystem::create_symlink("/dev/zero", state);
        else
            ASSERT_EQ(::mkfifo(state.c_str(), 0600), 0);
        const CliRun get = Run({"get", "headset"});
        EXPECT_EQ(get.status, 0) << kind << get.err;
        EXPECT_NE(get.out.find("# audio=library\n"), std::string::npos) << kind << get.out;
    }
}

} // namespace
