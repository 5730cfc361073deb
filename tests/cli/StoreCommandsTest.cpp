/*
 * Runs vornelctl's profile and macro commands on a keyboard in a private data folder, with
 * VORNEL_DATA_DIR pointed at a separate program folder whose factory keyboard profile holds two
 * keys. Ctl puts the data folder before each call's arguments, and SetUp must run first so the
 * factory file exists before any command reads it. The tests check outputs, exit statuses and the
 * files left on disk. They also check how deleting a macro rewrites the profiles that use it, and
 * how damaged, special or looping files are handled.
 */
#include "cli/Vornelctl.h"
#include "profile/BasicProfiledata.h"
#include "profile/JsonFileUtil.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

struct CtlResult
{
    int status;
    std::string out;
    std::string err;
};

// vornelctl with a private data folder and a private factory default folder.
class StoreCommandsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The factory folder is program/DefaultData, apart from the data folder the commands write
        // to.
        fs::create_directories(m_temp / "program" / "DefaultData");
        setenv("VORNEL_DATA_DIR", (m_temp / "program").c_str(), 1);
        Json::Value factory;
        // Two keys whose Assignment and DefaultAssignment both hold the fallback value; a deleted
        // macro brings a key back to it.
        for (std::uint32_t fallback : {0x100100u, 0x100200u}) {
            Json::Value key;
            key["Assignment"] = fallback;
            key["DefaultAssignment"] = fallback;
            factory["Device"][0]["KeyList"].append(key);
        }
        m_json.writejsonFile(factory, m_temp / "program" / "DefaultData" / "keyboard.Json");
    }
    // Unset so that other tests do not read this test's program folder.
    void TearDown() override { unsetenv("VORNEL_DATA_DIR"); }

    CtlResult Ctl(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--data-dir", (m_temp / "data").string()});
        std::ostringstream out, err;
        const int status = RunVornelctl(args, out, err);
        return {status, out.str(), err.str()};
    }
    fs::path Folder() const { return m_temp / "data" / "keyboard"; }
    // name is relative to the test's temporary folder, and the text is written as bytes.
    void Write(const std::string &name, const std::string &text)
    {
        std::ofstream(m_temp / name, std::ios::binary) << text;
    }

    TempDir m_temp;
    CJsonFileUtil m_json;
};

} // namespace

TEST_F(StoreCommandsTest, ProfileActions)
{
    const std::string game = (m_temp / "Game.json").string();
    Write("Game.json", R"({"profilename": "x", "profileUUID": "y", "Device": [{"KeyList": []}]})");
    Write("bad.json", R"({"profilename": "x"})");
    const struct
    {
        std::vector<std::string> args;
        int status;
        const char *out; // a line the output holds
    } steps[] = {
        {{"profile", "keyboard", "list"}, 0, "* 0 "},
        {{"profile", "keyboard", "new"}, 0, "created keyboard profile 1: profile2 (selected)\n"},
        {{"profile", "keyboard", "copy", "1"}, 0, "created keyboard profile 2: profile2 copy"},
        {{"profile", "keyboard", "rename", "0", "Game"}, 0, "renamed keyboard profile 0: Game"},
        {{"profile", "keyboard", "rename", "1", "GAME"}, 1, ""},
        {{"profile", "keyboard", "rename", "  "}, 2, ""},
        {{"profile", "keyboard", "import", game}, 0, "imported keyboard profile 3: Game(1)"},
        {{"profile", "keyboard", "import", (m_temp / "bad.json").string()}, 2, ""},
        {{"profile", "keyboard", "select", "3"},
         0,
         "selected keyboard profile 3: Game(1) (selected)\n"},
        {{"profile", "keyboard", "export", (m_temp / "out.json").string()}, 2, ""},
        {{"profile", "keyboard", "export", "3", (m_temp / "out.json").string()}, 0, "exported"},
        {{"profile", "keyboard", "reset", "2"},
         0,
         "reset keyboard profile 2: profile2 copy (selected)\n"},
        {{"profile", "keyboard", "delete", "0"}, 0, "deleted keyboard profile 0: Game\n"},
        {{"profile", "keyboard", "delete", "7"}, 2, ""},
        {{"profile", "keyboard", "select"}, 2, ""},
        {{"profile", "keyboard", "frobnicate"}, 2, ""},
        {{"profile", "toaster", "list"}, 2, ""},
        {{"profile", "keyboard"}, 2, ""},
    };
    // The steps run in order on one folder, each one's numbering following from those before: new
    // makes profile 1, copy makes 2, and import makes 3 as Game(1) because Game is taken. Renaming
    // profile 1 to GAME, which differs from Game only in case, is refused with status 1.
    for (const auto &step : steps) {
        const CtlResult run = Ctl(step.args);
        SCOPED_TRACE(testing::Message() << step.args.back() << ": " << run.out << run.err);
        EXPECT_EQ(run.status, step.status);
        // An empty out string is found in any output, so the steps with "" check only the status
        // and stderr.
        EXPECT_NE(run.out.find(step.out), std::string::npos);
        EXPECT_EQ(run.err.empty(), step.status == 0);
    }
    const CtlResult list = Ctl({"--json", "profile", "keyboard", "list"});
    const Json::Value result = CJsonFileUtil::ParseText(list.out);
    ASSERT_EQ(result["profiles"].size(), 3u);
    EXPECT_EQ(result["profiles"][2]["name"].asString(), "Game(1)");
    // After deleting profile 0 while profile 2 was selected, the list reports index 0 as selected.
    EXPECT_EQ(result["selected"].asInt(), 0);
    // The export of profile 3 carries its name Game(1).
    EXPECT_EQ(m_json.readjsonFile(m_temp / "out.json")["profilename"].asString(), "Game(1)");
}

TEST_F(StoreCommandsTest, MacroActionsAndTheRewriteOfProfiles)
{
    Write("Combo.mac", R"({"MacroName": "c", "Guid": "g", "Version": 64, "Events": []})");
    Write("bad.mac", R"({"MacroName": "c"})");
    const std::string combo = (m_temp / "Combo.mac").string();
    // Importing the same file again gives the names 2 and 3 rather than a second Combo.
    ASSERT_EQ(Ctl({"macro", "keyboard", "import", combo}).out,
              "imported keyboard macro 0: Combo\n");
    ASSERT_EQ(Ctl({"macro", "keyboard", "import", combo}).out, "imported keyboard macro 1: 2\n");
    ASSERT_EQ(Ctl({"macro", "keyboard", "import", combo}).out, "imported keyboard macro 2: 3\n");
    EXPECT_EQ(Ctl({"macro", "keyboard", "import", (m_temp / "bad.mac").string()}).status, 2);
    EXPECT_EQ(Ctl({"macro", "headset", "import", combo}).status, 1); // a read-only list
    // Index 3 is past the three macros, so status 2.
    EXPECT_EQ(Ctl({"macro", "keyboard", "delete", "3"}).status, 2);
    EXPECT_EQ(Ctl({"macro", "keyboard", "export", "1", (m_temp / "out.mac").string()}).status, 0);
    // An imported macro carries its own name and a fresh identifier.
    const Json::Value exported = m_json.readjsonFile(m_temp / "out.mac");
    EXPECT_EQ(exported["MacroName"].asString(), "2");
    EXPECT_NE(exported["Guid"].asString(), "g");
    EXPECT_EQ(exported["Events"], Json::Value(Json::arrayValue));

    // Two profiles whose buttons run macros 1 and 2.
    ASSERT_EQ(Ctl({"profile", "keyboard", "new"}).status, 0);
    std::vector<fs::path> profiles;
    const Json::Value list = m_json.readjsonFile(Folder() / "ProfileList.ini");
    for (const Json::Value &entry : list["profilelist"]) {
        profiles.push_back(Folder() / (entry["profileUUID"].asString() + ".Json"));
        Json::Value profile = m_json.readjsonFile(profiles.back());
        profile["Device"][0]["KeyList"][0]["Assignment"] = 0x700100;
        profile["Device"][0]["KeyList"][1]["Assignment"] = 0x710203;
        m_json.writejsonFile(profile, profiles.back());
    }

    const CtlResult run = Ctl({"macro", "keyboard", "delete", "1"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Both profiles used macro 1, so both were rewritten.
    EXPECT_EQ(run.out, "deleted keyboard macro 1: 2; 2 profile(s) rewritten\n");
    for (const fs::path &path : profiles) {
        const Json::Value keys = m_json.readjsonFile(path)["Device"][0]["KeyList"];
        EXPECT_EQ(keys[0]["Assignment"].asUInt(), 0x100100u) << path;
        // Key 0 expects the factory fallback 0x100100 from SetUp after its macro is deleted; key 1
        // expects 0x710203 to become 0x710103, following the macro that moved from index 2 to 1.
        EXPECT_EQ(keys[1]["Assignment"].asUInt(), 0x710103u) << path;
    }
    const CtlResult macros = Ctl({"--json", "macro", "keyboard", "list"});
    const Json::Value result = CJsonFileUtil::ParseText(macros.out);
    ASSERT_EQ(result["macros"].size(), 2u);
    // The macro named 3 moved down to index 1.
    EXPECT_EQ(result["macros"][1]["name"].asString(), "3");
}

TEST_F(StoreCommandsTest, DamagedAndHostileFilesAreReportedNeverWaitedOnOrOverwritten)
{
    ASSERT_EQ(Ctl({"profile", "keyboard", "new"}).status, 0);
    const fs::path list = Folder() / "ProfileList.ini";
    const std::string intact = m_json.readFileText(list);

    // A truncated list: shown rebuilt, left as it is until the next change.
    Write("data/keyboard/ProfileList.ini", intact.substr(0, 40));
    // Listing a damaged list reports a list rebuilt from the profile files, with a note on stderr,
    // and leaves the file itself as written.
    CtlResult run = Ctl({"profile", "keyboard", "list"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("profile2"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("rebuilt"), std::string::npos) << run.err;
    EXPECT_EQ(m_json.readFileText(list), intact.substr(0, 40));
    // The next change keeps the damaged file under a ProfileList.ini.bad- name and writes a full
    // list, now of three profiles.
    run = Ctl({"profile", "keyboard", "new"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("kept as ProfileList.ini.bad-"), std::string::npos) << run.err;
    EXPECT_EQ(CJsonFileUtil::ParseText(m_json.readFileText(list))["profilelist"].size(), 3u);

    // A FIFO in the list's place: a message at once, the FIFO left alone.
    const std::string text = m_json.readFileText(list);
    fs::remove(list);
    ASSERT_EQ(mkfifo(list.c_str(), 0600), 0);
    // Opening a FIFO for reading blocks until a writer appears; the command must instead fail with
    // status 1 at once and leave the FIFO in place.
    run = Ctl({"profile", "keyboard", "new"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("a FIFO"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_fifo(list));
    fs::remove(list);
    Write("data/keyboard/ProfileList.ini", text);

    // Hostile imports: a folder, a FIFO, a name with a control character.
    fs::create_directory(m_temp / "Folder.json");
    ASSERT_EQ(mkfifo((m_temp / "Fifo.json").c_str(), 0600), 0);
    Write("Bad\x1b[2J.json", R"({"profilename": "x", "profileUUID": "y"})");
    for (const char *name : {"Folder.json", "Fifo.json", "Bad\x1b[2J.json"}) {
        run = Ctl({"profile", "keyboard", "import", (m_temp / name).string()});
        EXPECT_EQ(run.status, 2) << name;
        EXPECT_FALSE(run.err.empty());
    }
    // None of the refused imports changed the list.
    EXPECT_EQ(m_json.readFileText(list), text);

    // A symlink loop where the demo devices keep their memory.
    fs::create_symlink("demo-devices.json", m_temp / "data" / "demo-devices.json");
    // The link points to its own name, so opening it fails with a loop; --demo=mouse list must
    // still succeed and leave the link as it is.
    run = Ctl({"--demo=mouse", "list"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(m_temp / "data" / "demo-devices.json"));
}
