// The profile store and the profile files against damage, other processes and
// kills, on a temporary data folder.
#include "platform/SafeFile.h"
#include "profile/BasicProfiledata.h"
#include "profile/ProfileStore.h"

#include "ProfileFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace profiletest;
namespace fs = std::filesystem;

namespace {

// A keyboard folder whose factory default holds only a Red value of 7, so a profile loaded from
// the default can be told apart from one that kept its own data.
class StoreDamage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(m_folder);
        Json::Value factory;
        factory["Device"][0]["LightInfo"]["Red"] = 7;
        WriteText(m_default, CJsonFileUtil::StyledText(factory));
    }

    // A store as a separate run of the program would make it.
    CProfileStore Fresh() const
    {
        CProfileStore store;
        store.SetFolders(m_folder, m_default);
        // Each call reads the list from disk again, so it sees whatever earlier stores or child
        // processes wrote.
        store.InitProfiles();
        return store;
    }
    // Three profiles: profile1, Game, profile3.
    std::vector<ProfileItem> MakeThree()
    {
        CProfileStore store = Fresh();
        EXPECT_TRUE(store.NewProfile());
        EXPECT_TRUE(store.NewProfile());
        EXPECT_TRUE(store.SelectProfile(1));
        // The damage tests look for Game by name, not by position, after a rebuild.
        EXPECT_EQ(store.RenameProfile("Game"), CProfileStore::kRenameDone);
        return store.Items();
    }
    // Maps each file name to its content, or "*" for anything that is not a regular file;
    // symlink_status does not follow links, so a FIFO or a symlink loop is never opened here.
    std::map<std::string, std::string> Folder() const
    {
        std::map<std::string, std::string> files;
        for (const auto &entry : fs::directory_iterator(m_folder)) {
            std::error_code ec;
            files[entry.path().filename().string()] =
                fs::is_regular_file(fs::symlink_status(entry.path(), ec)) ? ReadText(entry.path())
                                                                          : "*";
        }
        return files;
    }
    // Contents of the copies set aside as <name>.bad-…; rfind with position 0 is a starts-with
    // test.
    std::vector<std::string> Asides(const std::string &name) const
    {
        std::vector<std::string> texts;
        for (const auto &entry : fs::directory_iterator(m_folder)) {
            if (entry.path().filename().string().rfind(name + ".bad-", 0) == 0)
                texts.push_back(ReadText(entry.path()));
        }
        return texts;
    }
    static bool Has(const std::vector<StoreNotice> &notices, StoreNotice::Kind kind)
    {
        return std::any_of(notices.begin(), notices.end(),
                           [&](const StoreNotice &n) { return n.kind == kind; });
    }
    fs::path List() const { return m_folder / "ProfileList.ini"; }

    TempDir m_temp;
    // TempDir's operator/ joins a name under its folder.
    fs::path m_folder = m_temp / "keyboard";
    fs::path m_default = m_temp / "keyboard.Json";
};

} // namespace

TEST_F(StoreDamage, DamagedListsAreRebuiltFromTheFolderAndKeptAsideAtTheNextChange)
{
    // Each case turns the intact list text into one kind of damage.
    const struct
    {
        const char *damage;
        std::string (*make)(const std::string &intact);
    } cases[] = {
        {"truncated", [](const std::string &t) { return t.substr(0, t.size() / 2); }},
        {"byte flipped",
         [](const std::string &t) {
             std::string s = t;
             // Puts byte 0xFF where the first colon was, which breaks the JSON syntax and is not
             // valid UTF-8 either.
             s[s.find(':')] = '\xff';
             return s;
         }},
        {"empty", [](const std::string &) { return std::string(); }},
        {"too large", [](const std::string &t) { return t + std::string(2 << 20, ' '); }},
        {"not an object", [](const std::string &) { return std::string("[1, 2]"); }},
        {"a null entry",
         [](const std::string &t) {
             std::string s = t;
             // Puts a null element before the first entry of the first array in the text.
             return s.replace(s.find('['), 1, "[ null,");
         }},
        {"an identifier leaving the folder",
         [](const std::string &t) {
             std::string s = t;
             // 17 is the length of the searched prefix "profileUUID" : " (13 + 3 + 1), so at is
             // the first character of the last identifier, which gains a ../ prefix.
             const size_t at = s.rfind("\"profileUUID\" : \"") + 17;
             return s.insert(at, "../");
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.damage);
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        const std::vector<ProfileItem> made = MakeThree();
        const std::string damaged = c.make(ReadText(List()));
        WriteText(List(), damaged);
        // Empties storenotices before the read, so the Take() below sees only notices from this
        // store.
        storenotices::Take();

        CProfileStore reader = Fresh();
        std::set<std::string> uuids;
        for (const ProfileItem &item : reader.Items())
            uuids.insert(item.uuid);
        // Every identifier made before the damage must come back; extra entries are allowed.
        for (const ProfileItem &item : made)
            EXPECT_EQ(uuids.count(item.uuid), 1u) << item.name;
        EXPECT_TRUE(std::any_of(reader.Items().begin(), reader.Items().end(),
                                [](const ProfileItem &i) { return i.name == "Game"; }));
        EXPECT_TRUE(Has(reader.Notices(), StoreNotice::kListRebuilt));
        EXPECT_FALSE(storenotices::Take().empty());
        // Reading wrote nothing.
        EXPECT_EQ(ReadText(List()), damaged);
        // Counting is a read too and must not write the list either.
        EXPECT_GE(reader.GetProfileCount(), 3);
        EXPECT_EQ(ReadText(List()), damaged);

        // The next change keeps the damaged list aside and writes a sound one.
        CProfileStore writer = Fresh();
        ASSERT_TRUE(writer.NewProfile());
        // Exactly one set-aside copy holds the damaged bytes; a later store then counts one more
        // entry than was made and reports no notice, so the rewritten list is sound.
        EXPECT_EQ(Asides("ProfileList.ini"), std::vector<std::string>{damaged});
        EXPECT_EQ(Fresh().Items().size(), made.size() + 1);
        EXPECT_TRUE(Fresh().Notices().empty());
    }
}

TEST_F(StoreDamage, ListsThatCannotBeReadAreReportedAndNothingIsWritten)
{
    // Each case puts something at the list path that cannot be read as a file: a folder, a FIFO (a
    // plain open of it for reading would block), a symlink pointing to itself, and a file with no
    // permissions.
    const struct
    {
        const char *what;
        void (*make)(const fs::path &list);
    } cases[] = {
        {"folder", [](const fs::path &l) { fs::create_directory(l); }},
        {"FIFO", [](const fs::path &l) { mkfifo(l.c_str(), 0600); }},
        {"symlink loop", [](const fs::path &l) { fs::create_symlink(l.filename(), l); }},
        {"no permission",
         [](const fs::path &l) {
             WriteText(l, "{\"profilelist\": []}");
             chmod(l.c_str(), 0);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "no permission" && geteuid() == 0)
            continue; // root reads it anyway
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        // MakeThree leaves three profile files, so the folder holds profiles that the unreadable
        // list could otherwise be rebuilt from.
        MakeThree();
        fs::remove(List());
        c.make(List());
        const auto before = Folder();

        CProfileStore store = Fresh();
        // Unlike a damaged list, an unreadable one yields no items, refuses every change and
        // leaves the folder byte for byte as it was.
        EXPECT_TRUE(store.Items().empty());
        EXPECT_TRUE(Has(store.Notices(), StoreNotice::kListUnreadable));
        EXPECT_FALSE(store.NewProfile());
        EXPECT_FALSE(store.SelectProfile(0));
        EXPECT_EQ(Folder(), before);
    }
}

TEST_F(StoreDamage, ADamagedProfileIsSetAsideWhenSavedNeverOverwritten)
{
    MakeThree();
    CProfileStore store = Fresh();
    ASSERT_TRUE(store.SelectProfile(1));
    const fs::path path = store.GetSelectedPath();
    // Truncated JSON in the selected profile's file.
    WriteText(path, "{\"Device\": [{\"LightInfo\": {\"Red\"");

    CBasicProfiledata profile;
    profile.SetDefaultPath(m_default);
    profile.SetProfilePath(path);
    const Json::Value entry = profile.LoadProfile(path);
    // The load falls back to the factory default, Red 7, reports the file as not intact and leaves
    // it on disk unchanged.
    EXPECT_EQ(entry["LightInfo"]["Red"].asInt(), 7);
    EXPECT_FALSE(profile.LastLoadIntact());
    EXPECT_TRUE(Has(profile.TakeNotices(), StoreNotice::kFileDamaged));
    EXPECT_EQ(ReadText(path), "{\"Device\": [{\"LightInfo\": {\"Red\"");

    LightInfoRecord light = profile.GetLightInfo();
    light.red = 9;
    profile.SetLightInfo(light);
    profile.SaveProfile();
    EXPECT_TRUE(Has(profile.TakeNotices(), StoreNotice::kFileSetAside));
    EXPECT_EQ(Asides(path.filename().string()),
              std::vector<std::string>{"{\"Device\": [{\"LightInfo\": {\"Red\""});
    const Json::Value saved = Parse(ReadText(path));
    EXPECT_EQ(saved["profilename"].asString(), "Game");
    EXPECT_EQ(saved["profileUUID"].asString(), path.stem().string());
    EXPECT_EQ(saved["Device"][0]["LightInfo"]["Red"].asInt(), 9);

    // A folder where the file should be is left alone.
    fs::remove(path);
    fs::create_directory(path);
    profile.LoadProfile(path);
    // A folder at the file's path is reported as unreadable, and the save that follows writes
    // nothing in its place.
    EXPECT_TRUE(Has(profile.TakeNotices(), StoreNotice::kFileUnreadable));
    profile.SaveProfile();
    EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(StoreDamage, SelectingByIndexPicksTheProfileShownWhenTheListGrewMeanwhile)
{
    const std::vector<ProfileItem> made = MakeThree();
    CProfileStore window = Fresh();

    // Another process adds enough profiles that re-reading the list moves
    // every item the window holds.
    CProfileStore other = Fresh();
    // Twenty profiles added by a second store change the list file under window, which still holds
    // three items.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(other.NewProfile());

    // Index 1 still means the second item window showed, Game, and the select re-reads the list,
    // so window then holds 23 items.
    ASSERT_TRUE(window.SelectProfile(1));
    EXPECT_EQ(window.GetSelectedUUID(), made[1].uuid);
    EXPECT_EQ(window.Items().size(), 23u);
}

TEST_F(StoreDamage, TheSelectionFollowsItsIdentifierWhenAnotherProcessChangesTheList)
{
    const std::vector<ProfileItem> made = MakeThree();
    CProfileStore window = Fresh();
    ASSERT_TRUE(window.SelectProfile(2));

    CProfileStore other = Fresh();
    ASSERT_TRUE(other.SelectProfile(0));
    // The other store deletes profile1, so profile3, window's selection, moves to index 1 on disk.
    ASSERT_TRUE(other.DeleteProfile());

    // The window's next operation acts on the profile it selected.
    EXPECT_EQ(window.RenameProfile("Renamed"), CProfileStore::kRenameDone);
    // The rename finds the selection by its identifier, and the index follows it to its new
    // position 1.
    EXPECT_EQ(window.GetSelectedIndex(), 1);
    EXPECT_EQ(window.GetSelectedUUID(), made[2].uuid);
    EXPECT_EQ(Fresh().Items()[1].name, "Renamed");
    EXPECT_EQ(Fresh().Items()[0].name, "Game");

    // Once the other process deletes it, nothing else is deleted in its place.
    ASSERT_TRUE(other.SelectProfileByUUID(made[2].uuid));
    // The profile created before the delete ends up at index 1, the index window still holds, so
    // acting by index alone would hit it; window's delete and reset must both fail and two entries
    // remain.
    ASSERT_TRUE(other.NewProfile());
    ASSERT_TRUE(other.DeleteProfile());
    EXPECT_FALSE(window.DeleteProfile());
    EXPECT_FALSE(window.ResetProfile());
    EXPECT_EQ(Fresh().Items().size(), 2u);
}

namespace {

// Which write a child process dies at.
fs::path g_killTarget;
// Set in the forked child just before the write hook is installed, and read only by KillAt.
safefile::WriteStage g_killStage;

// Write hook that ends the child at once, without destructors or atexit handlers, when the file
// being written is of the chosen kind (the list or a profile) at the chosen stage; any file that
// is not ProfileList.ini counts as a profile.
void KillAt(const fs::path &target, safefile::WriteStage stage)
{
    const bool list = target.filename() == "ProfileList.ini";
    const bool wantList = g_killTarget.filename() == "ProfileList.ini";
    if (list == wantList && stage == g_killStage)
        _exit(9);
}

} // namespace

TEST_F(StoreDamage, KillsBetweenTheWritesLeaveNoEntryWithoutItsFile)
{
    using Stage = safefile::WriteStage;
    const char *ops[] = {"new", "copy", "delete"};
    // Each operation is killed at four points: before and after the rename step of the profile
    // file's write and of the list's write.
    const std::pair<const char *, Stage> points[] = {
        {"profile.Json", Stage::kBeforeRename},
        {"profile.Json", Stage::kAfterRename},
        {"ProfileList.ini", Stage::kBeforeRename},
        {"ProfileList.ini", Stage::kAfterRename},
    };
    for (const char *op : ops) {
        for (const auto &[file, stage] : points) {
            SCOPED_TRACE(std::string(op) + " killed at " + file +
                         (stage == Stage::kBeforeRename ? " before" : " after") + " its rename");
            fs::remove_all(m_folder);
            fs::create_directories(m_folder);
            const size_t count = MakeThree().size();
            // The operation runs in a forked child, so dying at the hook leaves the parent and its
            // checks running.
            const pid_t child = fork();
            if (child == 0) {
                g_killTarget = file;
                g_killStage = stage;
                safefile::SetWriteHook(&KillAt);
                CProfileStore store = Fresh();
                // Selecting index 1, Game, gives the copy and the delete their target.
                store.SelectProfile(1);
                const std::string what = op;
                if (what == "new")
                    store.NewProfile();
                else if (what == "copy")
                    store.CopyProfile();
                else
                    store.DeleteProfile();
                _exit(0);
            }
            int status = 0;
            // The exit status is not checked: the child ends with 9 at the hook, or with 0 when
            // that write never happens in this operation.
            waitpid(child, &status, 0);

            CProfileStore after = Fresh();
            // Wherever the kill struck, the folder reads without notices, the count stays within
            // one of the three made, every entry has its profile file, and no .tmp- file is left
            // over.
            EXPECT_TRUE(after.Notices().empty());
            EXPECT_LE(after.Items().size(), count + 1);
            EXPECT_GE(after.Items().size(), count - 1);
            for (const ProfileItem &item : after.Items())
                EXPECT_TRUE(fs::is_regular_file(m_folder / (item.uuid + ".Json"))) << item.name;
            for (const auto &[name, text] : Folder())
                EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
        }
    }
}

TEST_F(StoreDamage, TwoProcessesCreatingProfilesAtOnceLoseNone)
{
    // Creates profile1 before forking, so both children start from the same list.
    Fresh();
    pid_t children[2];
    for (pid_t &child : children) {
        child = fork();
        if (child == 0) {
            for (int i = 0; i < 20; ++i) {
                // Each iteration opens a fresh store, as a separate program run would, racing the
                // other child on the list file.
                if (!Fresh().NewProfile())
                    _exit(1);
            }
            _exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::vector<ProfileItem> items = Fresh().Items();
    // 1 + 2 × 20 = 41 entries, each with a distinct identifier, a distinct name and its own file,
    // so no creation was lost or doubled in the race.
    EXPECT_EQ(items.size(), 41u);
    std::set<std::string> uuids, names;
    for (const ProfileItem &item : items) {
        uuids.insert(item.uuid);
        names.insert(item.name);
        EXPECT_TRUE(fs::is_regular_file(m_folder / (item.uuid + ".Json")));
    }
    EXPECT_EQ(uuids.size(), 41u);
    EXPECT_EQ(names.size(), 41u);
}
