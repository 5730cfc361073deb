// A macro delete changes the macro list, removes the macro's file and
// renumbers the macro buttons of every profile. Killed at any of its writes,
// it must leave the folder with the whole delete or none of it: never a list
// that has lost the macro while profiles still run it by its old place.
#include "macro/MacroDeleteRewrite.h"
#include "macro/MacroStore.h"
#include "platform/SafeFile.h"
#include "platform/UndoJournal.h"
#include "profile/BasicProfiledata.h"
#include "profile/ProfileStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

int g_writesLeft = -1;

void KillAtWrite(const fs::path &, safefile::WriteStage)
{
    if (g_writesLeft-- == 0)
        _exit(9);
}

class MacroDeleteKill : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(m_folder);
        Json::Value factory;
        for (std::uint32_t fallback : {0x100100u, 0x100200u, 0x100400u}) {
            Json::Value key;
            key["Assignment"] = fallback;
            key["DefaultAssignment"] = fallback;
            factory["Device"][0]["KeyList"].append(key);
        }
        m_json.writejsonFile(factory, m_defaults);
        CProfileStore profiles = Profiles();
        ASSERT_TRUE(profiles.NewProfile());
        ASSERT_TRUE(profiles.NewProfile());
        // Buttons 0 to 2 run macros 0 to 2 in every profile.
        for (int p = 0; p < profiles.GetProfileCount(); ++p) {
            Json::Value profile = m_json.readjsonFile(profiles.GetProfilePathAt(p));
            for (Json::ArrayIndex i = 0; i < 3; ++i)
                profile["Device"][0]["KeyList"][i]["Assignment"] = 0x700000 | (i << 8);
            ASSERT_TRUE(m_json.writejsonFile(profile, profiles.GetProfilePathAt(p)));
        }
        Json::Value list;
        for (const char *guid : {"m0", "m1", "m2"}) {
            Json::Value item;
            item["MacroName"] = guid;
            item["Guid"] = guid;
            list["MacroInfo"].append(item);
            Json::Value file;
            file["Events"] = Json::Value(Json::arrayValue);
            ASSERT_TRUE(m_json.writejsonFile(file, m_folder / (std::string(guid) + ".mac")));
        }
        ASSERT_TRUE(m_json.writejsonFile(list, m_folder / "macro.config"));
    }

    CProfileStore Profiles()
    {
        CProfileStore store;
        store.SetFolders(m_folder, m_defaults);
        store.InitProfiles();
        return store;
    }

    // The delete as the program runs it: list, file and profiles together.
    int Delete(int index)
    {
        CMacroStore macros(m_folder);
        macros.LoadMacroList();
        macros.SelectMacro(index);
        CProfileStore profiles = Profiles();
        CBasicProfiledata data;
        data.SetDefaultPath(m_defaults);
        return macros.DeleteMacro(macro::ProfileFileNames(profiles), [&](int deleted) {
            macro::RewriteProfiles(profiles, data, deleted, true);
        });
    }

    // The macro each button of each profile runs, by identifier.
    std::vector<std::vector<std::string>> Runs(const std::vector<MacroItem> &macros)
    {
        std::vector<std::vector<std::string>> runs;
        CProfileStore profiles = Profiles();
        for (int p = 0; p < profiles.GetProfileCount(); ++p) {
            CBasicProfiledata data;
            data.SetDefaultPath(m_defaults);
            data.LoadProfile(profiles.GetProfilePathAt(p));
            std::vector<std::string> buttons;
            for (const KeyListEntry &key : data.GetKeyList()) {
                const bool isMacro = key.current.type == 0x70;
                const size_t index = key.current.param1;
                buttons.push_back(!isMacro                ? "-"
                                  : index < macros.size() ? macros[index].guid
                                                          : "?");
            }
            runs.push_back(buttons);
        }
        return runs;
    }

    TempDir m_temp;
    fs::path m_folder = m_temp / "mouse";
    fs::path m_defaults = m_temp / "mouse.Json";
    CJsonFileUtil m_json;
};

} // namespace

TEST_F(MacroDeleteKill, AKillAtAnyWriteLeavesTheWholeDeleteOrNone)
{
    const std::vector<std::string> before = {"m0", "m1", "m2"};
    const std::vector<std::string> after = {"m0", "-", "m2"};
    const fs::path snapshot = m_temp / "snapshot";
    fs::copy(m_folder, snapshot);
    bool finished = false;
    int killedAt = 0;
    for (; !finished && killedAt < 100; ++killedAt) {
        SCOPED_TRACE("killed at write " + std::to_string(killedAt));
        fs::remove_all(m_folder);
        fs::copy(snapshot, m_folder);
        const pid_t child = fork();
        if (child == 0) {
            g_writesLeft = killedAt;
            safefile::SetWriteHook(&KillAtWrite);
            _exit(Delete(1) == 1 ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        finished = WEXITSTATUS(status) == 0;
        if (!finished)
            ASSERT_EQ(WEXITSTATUS(status), 9);

        // The next process to open the folder finds it whole.
        CMacroStore macros(m_folder);
        macros.LoadMacroList();
        EXPECT_TRUE(macros.Notices().empty());
        EXPECT_FALSE(fs::exists(m_folder / CUndoJournal::kFileName));
        std::vector<std::string> listed;
        for (const MacroItem &item : macros.Items()) {
            listed.push_back(item.guid);
            EXPECT_TRUE(fs::is_regular_file(m_folder / (item.guid + ".mac"))) << item.guid;
        }
        const bool deleted = listed.size() == 2;
        EXPECT_TRUE(!finished || deleted);
        const std::vector<std::string> left = {"m0", "m2"};
        EXPECT_EQ(listed, deleted ? left : before);
        for (const auto &buttons : Runs(macros.Items()))
            EXPECT_EQ(buttons, deleted ? after : before);
    }
    EXPECT_TRUE(finished);
    EXPECT_GT(killedAt, 5); // the journal, the list and three profiles
}

TEST_F(MacroDeleteKill, JournalKeepsMissingFilesAndSetsADamagedOneAside)
{
    // A file that did not exist when the change began is removed again.
    {
        CUndoJournal journal(m_folder);
        ASSERT_TRUE(journal.Begin({"macro.config", "new.mac"}));
        // Begun by another process as far as RollBack can tell: rewrite its pid.
        std::string text;
        ASSERT_EQ(safefile::ReadRegularFile(m_folder / CUndoJournal::kFileName, text),
                  safefile::ReadStatus::kOk);
        // This process's own journal is a change still running.
        EXPECT_FALSE(CUndoJournal::RollBack(m_folder));
        const size_t line = text.find('\n');
        const size_t end = text.find('\n', line + 1);
        text.replace(line + 1, end - line - 1, "999999999");
        ASSERT_TRUE(safefile::WriteFileAtomically(m_folder / CUndoJournal::kFileName, text));
    }
    const std::string list = m_json.readFileText(m_folder / "macro.config");
    ASSERT_TRUE(m_json.writejsonFile(Json::Value(Json::objectValue), m_folder / "macro.config"));
    ASSERT_TRUE(m_json.writejsonFile(Json::Value(Json::objectValue), m_folder / "new.mac"));
    EXPECT_TRUE(CUndoJournal::RollBack(m_folder));
    EXPECT_EQ(m_json.readFileText(m_folder / "macro.config"), list);
    EXPECT_FALSE(fs::exists(m_folder / "new.mac"));
    EXPECT_FALSE(fs::exists(m_folder / CUndoJournal::kFileName));

    // A journal cut short is no journal: set aside, nothing touched.
    ASSERT_TRUE(safefile::WriteFileAtomically(m_folder / CUndoJournal::kFileName,
                                              "vornel-undo 1\n1\n1\nmacro.config\n500\n{"));
    EXPECT_FALSE(CUndoJournal::RollBack(m_folder));
    EXPECT_EQ(m_json.readFileText(m_folder / "macro.config"), list);
    EXPECT_FALSE(fs::exists(m_folder / CUndoJournal::kFileName));
}
