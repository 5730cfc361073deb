/*
 * Exercises the profile store against a temporary device folder that SetUp seeds with a factory
 * default profile. Each test calls InitProfiles first, then drives new, copy, import, rename,
 * delete, reset and export through CProfileStore. The results are checked by reading
 * ProfileList.ini and the per-profile .Json files back through CJsonFileUtil. The fixture helpers
 * read from disk on every call, so checks see what was written rather than the store's cached
 * items. SetFolders comes before InitProfiles, and the index chosen by SelectProfile decides which
 * profile rename, copy, delete, reset and export act on.
 */
#include "profile/ProfileStore.h"
#include "device/DeviceCatalogue.h"
#include "profile/JsonFileUtil.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace fs = std::filesystem;

namespace {

// Writes the text byte for byte with no JSON encoding, so tests can plant broken or non-object
// content that writejsonFile could not produce; the temporary ofstream flushes and closes at the
// end of the statement.
void WriteText(const fs::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A device folder and a factory default profile beside it.
class ProfileStoreTest : public testing::Test
{
protected:
    // The default carries a name, an identifier, a light colour and one key assignment; tests
    // compare only its Device part with new and reset profiles, since those get their own name and
    // identifier.
    void SetUp() override
    {
        fs::create_directories(m_folder);
        fs::create_directories(m_root / "DefaultData");
        Json::Value defaults;
        defaults["profilename"] = "factory";
        defaults["profileUUID"] = "factory";
        defaults["Device"][0]["LightInfo"]["Red"] = 255;
        defaults["Device"][0]["KeyList"][0]["Assignment"] = 0x100100;
        defaults["Device"][0]["KeyList"][0]["DefaultAssignment"] = 0x100100;
        m_json.writejsonFile(defaults, m_defaultPath);
        // Each test calls InitProfiles itself after this, which lets a test plant a hand-made list
        // or set the device type before the first read.
        m_store.SetFolders(m_folder, m_defaultPath);
    }

    // Read afresh on each call, so it reflects the last write to disk and not the store's
    // in-memory items.
    Json::Value List() const { return m_json.readjsonFile(m_folder / "ProfileList.ini"); }
    Json::Value Profile(int index) const
    {
        // Maps a list position to its file through the entry's profileUUID plus the .Json suffix,
        // the same naming GetSelectedPath is checked against.
        return m_json.readjsonFile(
            m_folder / (List()["profilelist"][index]["profileUUID"].asString() + ".Json"));
    }
    // Display names in list order; tests compare the whole order because new and copied entries
    // are appended at the end.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        const Json::Value list = List();
        for (const Json::Value &element : list["profilelist"])
            names.push_back(element["profilename"].asString());
        return names;
    }
    // A recursive listing used to show that a refused operation created, removed or left behind no
    // file, temporary ones included.
    std::set<fs::path> FilesUnder(const fs::path &dir) const
    {
        std::set<fs::path> files;
        for (const auto &entry : fs::recursive_directory_iterator(dir))
            files.insert(entry.path());
        return files;
    }
    // Selects index and renames it.
    void Name(int index, const std::string &name)
    {
        // ASSERT_ in a void helper only returns from the helper, so the calling test goes on after
        // a failed select; the failure is still recorded.
        ASSERT_TRUE(m_store.SelectProfile(index));
        ASSERT_EQ(m_store.RenameProfile(name), CProfileStore::kRenameDone);
    }

    // Declared first so it is constructed before the paths built from it and destroyed last, after
    // the store is gone.
    TempDir m_temp;
    fs::path m_root = m_temp.path();
    fs::path m_folder = m_root / "data" / "mouse";
    fs::path m_defaultPath = m_root / "DefaultData" / "mouse.Json";
    CJsonFileUtil m_json;
    CProfileStore m_store;
};

using NameList = std::vector<std::string>;

} // namespace

TEST_F(ProfileStoreTest, FirstStartCreatesProfile1FromTheDefault)
{
    // With an empty folder and no list, InitProfiles builds profile1 from the factory default and
    // writes both the list and the profile file.
    m_store.InitProfiles();
    const Json::Value list = List();
    ASSERT_EQ(list["profilelist"].size(), 1u);
    const Json::Value &entry = list["profilelist"][0];
    EXPECT_EQ(entry["profilename"].asString(), "profile1");
    const std::string uuid = entry["profileUUID"].asString();
    // The identifier is four digits followed by five two-digit groups and one three-digit group,
    // all joined by underscores; the profile file is that identifier plus .Json.
    EXPECT_TRUE(std::regex_match(uuid, std::regex(R"(\d{4}(_\d{2}){5}_\d{3})"))) << uuid;
    EXPECT_EQ(entry["profileislink"].asInt(), 0);
    EXPECT_EQ(entry["profilelinkmame"].asString(), "");
    EXPECT_EQ(list["profileselect"].asInt(), 0);

    const Json::Value profile = m_json.readjsonFile(m_folder / (uuid + ".Json"));
    EXPECT_EQ(profile["profilename"].asString(), "profile1");
    EXPECT_EQ(profile["profileUUID"].asString(), uuid);
    // Only Device is compared: the name and identifier are the new entry's own, while the device
    // data comes unchanged from the default.
    EXPECT_EQ(profile["Device"], m_json.readjsonFile(m_defaultPath)["Device"]);
    EXPECT_EQ(m_store.GetSelectedIndex(), 0);
    EXPECT_EQ(m_store.GetSelectedUUID(), uuid);
    EXPECT_EQ(m_store.GetSelectedPath(), m_folder / (uuid + ".Json"));

    // A second start keeps the list; a broken list is rebuilt.
    CProfileStore again;
    again.SetFolders(m_folder, m_defaultPath);
    // A second store on the same folder reads the existing list instead of creating another
    // profile1, so it selects the same identifier.
    again.InitProfiles();
    EXPECT_EQ(again.GetSelectedUUID(), uuid);
    // A broken list is rebuilt from the profile files and left as it is.
    WriteText(m_folder / "ProfileList.ini", "{ \"profilelist\": [ ");
    again.InitProfiles();
    ASSERT_EQ(again.Items().size(), 1u);
    EXPECT_EQ(again.Items()[0].name, "profile1");
    EXPECT_EQ(again.GetSelectedUUID(), uuid);
    // The byte comparison shows that InitProfiles did not rewrite the damaged list while
    // rebuilding its items.
    EXPECT_EQ(m_json.readFileText(m_folder / "ProfileList.ini"), "{ \"profilelist\": [ ");
}

TEST_F(ProfileStoreTest, NewFillsTheGapAndStopsAt50)
{
    m_store.InitProfiles();
    // Each new profile takes the lowest unused profileN name, so two calls after profile1 give
    // profile2 and profile3.
    ASSERT_TRUE(m_store.NewProfile());
    ASSERT_TRUE(m_store.NewProfile());
    EXPECT_EQ(Names(), (NameList{"profile1", "profile2", "profile3"}));
    // The new entry is what the next start opens; the selection here stays.
    EXPECT_EQ(List()["profileselect"].asInt(), 2);
    EXPECT_EQ(m_store.GetSelectedIndex(), 0);
    EXPECT_EQ(Profile(2)["Device"], m_json.readjsonFile(m_defaultPath)["Device"]);

    ASSERT_TRUE(m_store.SelectProfile(1));
    ASSERT_TRUE(m_store.DeleteProfile());
    // Deleting profile2 frees that number, so the next new profile is named profile2 again but is
    // appended after profile3 rather than put back at index 1.
    ASSERT_TRUE(m_store.NewProfile());
    EXPECT_EQ(Names(), (NameList{"profile1", "profile3", "profile2"}));
    // Taken names compare without regard to case.
    Name(0, "PROFILE4");
    // Renaming profile1 to PROFILE4 frees number 1, so the next new profile is profile1 again,
    // appended at the end.
    ASSERT_TRUE(m_store.NewProfile());
    EXPECT_EQ(Names().back(), "profile1");

    // Fills the list to the cap of 50; at 50, NewProfile returns false and leaves the list text
    // and the number of files in the folder exactly as they were.
    while (m_store.GetProfileCount() < 50)
        ASSERT_TRUE(m_store.NewProfile());
    const std::string before = m_json.readFileText(m_folder / "ProfileList.ini");
    const size_t files = FilesUnder(m_folder).size();
    EXPECT_FALSE(m_store.NewProfile());
    EXPECT_EQ(m_json.readFileText(m_folder / "ProfileList.ini"), before);
    EXPECT_EQ(FilesUnder(m_folder).size(), files);
    // Copy has no limit.
    EXPECT_TRUE(m_store.CopyProfile());
    EXPECT_EQ(m_store.GetProfileCount(), 51);
}

TEST_F(ProfileStoreTest, CopyAndImportFindUniqueNames)
{
    m_store.InitProfiles();
    Name(0, "Game");
    Json::Value game = Profile(0);
    game["Device"][0]["LightInfo"]["Red"] = 7;
    // The changed Red value of 7 goes straight into the selected file, so the copies can be shown
    // to carry this profile's data and not the factory default's.
    m_json.writejsonFile(game, m_store.GetSelectedPath());

    // Both copies are of Game, which stays selected at index 0: the first becomes "Game copy", and
    // because that is taken, the second becomes "Game copy copy".
    ASSERT_TRUE(m_store.CopyProfile());
    ASSERT_TRUE(m_store.CopyProfile());
    EXPECT_EQ(Names(), (NameList{"Game", "Game copy", "Game copy copy"}));
    EXPECT_EQ(List()["profileselect"].asInt(), 0);
    const Json::Value copy = Profile(2);
    EXPECT_EQ(copy["Device"], game["Device"]);
    EXPECT_EQ(copy["profilename"].asString(), "Game copy copy");
    // The copy's file holds the new entry's identifier, which differs from the source's.
    EXPECT_EQ(copy["profileUUID"], List()["profilelist"][2]["profileUUID"]);
    EXPECT_NE(copy["profileUUID"], game["profileUUID"]);

    // The imported file's name, then "(1)", then "(1)(2)" appended.
    const fs::path file = m_root / "Game.json";
    m_json.writejsonFile(game, file);
    std::string error;
    // The stem Game is taken, so the first import becomes Game(1); on the second import Game(1) is
    // taken too, so the counter moves on to 2 and is appended to that, giving Game(1)(2).
    ASSERT_TRUE(m_store.ImportProfile(file, &error)) << error;
    ASSERT_TRUE(m_store.ImportProfile(file, &error)) << error;
    EXPECT_EQ(Names(), (NameList{"Game", "Game copy", "Game copy copy", "Game(1)", "Game(1)(2)"}));
    const Json::Value imported = Profile(4);
    EXPECT_EQ(imported["Device"], game["Device"]);
    EXPECT_EQ(imported["profilename"].asString(), "Game(1)(2)");
    EXPECT_EQ(imported["profileUUID"], List()["profilelist"][4]["profileUUID"]);
    EXPECT_NE(imported["profileUUID"], game["profileUUID"]);
}

TEST_F(ProfileStoreTest, ImportRefusesFilesThatAreNoProfile)
{
    m_store.InitProfiles();
    // Each file fails a different check: text that does not parse, a top-level array, no
    // profilename, no profileUUID, a name that is not a string, a Device that is not an array, and
    // an empty file. Every one must be refused with a non-empty error message.
    const struct
    {
        const char *file;
        const char *text;
    } cases[] = {
        {"broken.json", "{ \"profilename\": "},
        {"array.json", "[1, 2]"},
        {"noname.json", R"({"profileUUID": "u", "Device": []})"},
        {"nouuid.json", R"({"profilename": "p", "Device": []})"},
        {"numbername.json", R"({"profilename": 5, "profileUUID": "u"})"},
        {"device.json", R"({"profilename": "p", "profileUUID": "u", "Device": {"a": 1}})"},
        {"empty.json", ""},
    };
    const std::string list = m_json.readFileText(m_folder / "ProfileList.ini");
    // Snapshots of the list text and the folder listing, used to show that refused imports write
    // nothing.
    const std::set<fs::path> files = FilesUnder(m_folder);
    for (const auto &c : cases) {
        WriteText(m_root / c.file, c.text);
        std::string error;
        EXPECT_FALSE(m_store.ImportProfile(m_root / c.file, &error)) << c.file;
        EXPECT_FALSE(error.empty()) << c.file;
    }
    // A missing file is refused as well, here without an error pointer, which the call must
    // accept.
    EXPECT_FALSE(m_store.ImportProfile(m_root / "missing.json"));
    EXPECT_EQ(m_json.readFileText(m_folder / "ProfileList.ini"), list);
    EXPECT_EQ(FilesUnder(m_folder), files);
}

TEST_F(ProfileStoreTest, RenameRules)
{
    m_store.InitProfiles();
    ASSERT_TRUE(m_store.NewProfile());
    ASSERT_TRUE(m_store.SelectProfile(1));
    // Another entry's name in any letter case counts as taken, so PROFILE1 is refused while
    // profile1 exists.
    EXPECT_EQ(m_store.RenameProfile("PROFILE1"), CProfileStore::kRenameNameUsed);
    // An empty name or one made only of whitespace is refused as blank, and the refused renames
    // leave the list unchanged.
    EXPECT_EQ(m_store.RenameProfile(" \t "), CProfileStore::kRenameBlank);
    EXPECT_EQ(m_store.RenameProfile(""), CProfileStore::kRenameBlank);
    EXPECT_EQ(Names(), (NameList{"profile1", "profile2"}));
    // The entry's own name in another case is no clash: PROFILE2 replaces profile2, and the new
    // spelling reaches the list, the profile file and the in-memory items.
    EXPECT_EQ(m_store.RenameProfile("PROFILE2"), CProfileStore::kRenameDone);
    EXPECT_EQ(Names(), (NameList{"profile1", "PROFILE2"}));
    EXPECT_EQ(Profile(1)["profilename"].asString(), "PROFILE2");
    EXPECT_EQ(m_store.Items()[1].name, "PROFILE2");
}

TEST_F(ProfileStoreTest, DeleteMovesTheSelection)
{
    // The selection moves to the entry before the deleted one, or stays at 0 when the first is
    // deleted: deleting index 1 gives 0, and deleting index 2 gives 1. The store and the list's
    // profileselect must agree.
    const struct
    {
        int deleted;
        int selectedAfter;
        NameList namesAfter;
    } cases[] = {
        {0, 0, {"profile2", "profile3"}},
        {1, 0, {"profile1", "profile3"}},
        {2, 1, {"profile1", "profile2"}},
    };
    for (const auto &c : cases) {
        // Each case starts from an empty folder, so InitProfiles builds a fresh profile1 and the
        // two NewProfile calls make exactly three entries.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_store.InitProfiles();
        ASSERT_TRUE(m_store.NewProfile());
        ASSERT_TRUE(m_store.NewProfile());
        ASSERT_TRUE(m_store.SelectProfile(c.deleted));
        const fs::path file = m_store.GetSelectedPath();
        ASSERT_TRUE(fs::exists(file));
        ASSERT_TRUE(m_store.DeleteProfile());
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(m_store.GetSelectedIndex(), c.selectedAfter);
        EXPECT_EQ(List()["profileselect"].asInt(), c.selectedAfter);
        EXPECT_EQ(Names(), c.namesAfter);
    }
    // The last profile is never deleted.
    ASSERT_TRUE(m_store.DeleteProfile());
    EXPECT_FALSE(m_store.DeleteProfile());
    EXPECT_EQ(m_store.GetProfileCount(), 1);
}

TEST_F(ProfileStoreTest, ResetKeepsTheHeadsetsCustomEqualiser)
{
    // Runs once as a headset and once as a mouse; SetDeviceType comes before InitProfiles and
    // decides whether reset keeps the custom equaliser.
    for (int type : {int(kTypeHeadset), int(kTypeMouse)}) {
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_store.SetDeviceType(type);
        m_store.InitProfiles();
        Name(0, "Mine");
        Json::Value mine = Profile(0);
        Json::Value &entry = mine["Device"][0];
        entry["LightInfo"]["Red"] = 1;
        // A named custom equaliser with ten band values is added beside a changed colour, to see
        // which parts survive the reset.
        entry["CustomEQNameInfo"][0]["Name"] = "Bass";
        for (int band = 0; band < 10; ++band)
            entry["CustomEQHzValueInfo"][0][band]["value"] = band;
        m_json.writejsonFile(mine, m_store.GetSelectedPath());

        // Reset replaces the profile with the factory default but keeps its name and identifier;
        // for a headset it also carries CustomEQNameInfo and CustomEQHzValueInfo over, so the
        // mouse result equals the plain default.
        ASSERT_TRUE(m_store.ResetProfile());
        const Json::Value reset = Profile(0);
        Json::Value expected = m_json.readjsonFile(m_defaultPath);
        expected["profilename"] = "Mine";
        expected["profileUUID"] = mine["profileUUID"];
        if (type == kTypeHeadset) {
            expected["Device"][0]["CustomEQNameInfo"] = entry["CustomEQNameInfo"];
            expected["Device"][0]["CustomEQHzValueInfo"] = entry["CustomEQHzValueInfo"];
        }
        EXPECT_EQ(reset, expected) << type;
    }
    // Without a factory default the profile is left as it is.
    const std::string before = m_json.readFileText(m_store.GetSelectedPath());
    fs::remove(m_defaultPath);
    EXPECT_FALSE(m_store.ResetProfile());
    EXPECT_EQ(m_json.readFileText(m_store.GetSelectedPath()), before);
}

TEST_F(ProfileStoreTest, ExportAndPathQueries)
{
    m_store.InitProfiles();
    ASSERT_TRUE(m_store.NewProfile());
    ASSERT_TRUE(m_store.SelectProfile(1));
    const fs::path out = m_root / "out.json";
    // Export copies the selected profile's file byte for byte to the given path.
    ASSERT_TRUE(m_store.ExportProfile(out));
    EXPECT_EQ(m_json.readFileText(out), m_json.readFileText(m_store.GetSelectedPath()));

    EXPECT_EQ(m_store.GetProfileCount(), 2);
    EXPECT_EQ(m_store.GetProfilePathAt(1), m_store.GetSelectedPath());
    // Indexes outside 0..count-1, on either side, give an empty path.
    EXPECT_EQ(m_store.GetProfilePathAt(2), fs::path());
    EXPECT_EQ(m_store.GetProfilePathAt(-1), fs::path());

    // With the selected file removed, export fails and creates no output file.
    fs::remove(m_store.GetSelectedPath());
    EXPECT_FALSE(m_store.ExportProfile(m_root / "none.json"));
    EXPECT_FALSE(fs::exists(m_root / "none.json"));
}

TEST_F(ProfileStoreTest, IdentifiersThatAreNoPlainNamesTouchNoFile)
{
    // A hand-edited list whose identifiers point outside the device folder.
    fs::create_directories(m_root / "data" / "victim");
    const fs::path victim = m_root / "data" / "victim" / "v.Json";
    const fs::path outside = m_root / "data" / "outside.Json";
    WriteText(victim, "{\"profilename\": \"victim\"}\n");
    WriteText(outside, "{\"profilename\": \"outside\"}\n");
    Json::Value list;
    // Four identifiers reach outside the device folder, as relative paths, an absolute path or the
    // parent folder; only "ok" is a plain name.
    const char *uuids[] = {"../outside", "../victim/v", "/etc/passwd", "..", "ok"};
    for (const char *uuid : uuids) {
        Json::Value element;
        element["profilename"] = uuid;
        element["profileUUID"] = uuid;
        list["profilelist"].append(element);
    }
    list["profileselect"] = 0;
    m_json.writejsonFile(list, m_folder / "ProfileList.ini");

    // Snapshots of the whole temporary tree and of both outside files' contents; every operation
    // below must leave them as they are.
    const std::set<fs::path> before = FilesUnder(m_root);
    const std::string victimText = m_json.readFileText(victim);
    const std::string outsideText = m_json.readFileText(outside);
    m_store.InitProfiles();
    // Such a list counts as damaged: only its sound entry is kept.
    ASSERT_EQ(m_store.Items().size(), 1u);
    EXPECT_EQ(m_store.Items()[0].uuid, "ok");
    EXPECT_FALSE(m_store.Notices().empty());
    ASSERT_TRUE(m_store.SelectProfile(0));
    // Every operation runs on the one remaining entry and must succeed there; copying raises the
    // count to two before the delete.
    EXPECT_EQ(m_store.RenameProfile("renamed"), CProfileStore::kRenameDone);
    EXPECT_TRUE(m_store.CopyProfile());
    EXPECT_TRUE(m_store.ResetProfile());
    EXPECT_TRUE(m_store.ExportProfile(m_root / "export.json"));
    EXPECT_EQ(m_store.GetProfileCount(), 2);
    EXPECT_TRUE(m_store.DeleteProfile());
    // The export file is removed so that the final check can demand that any new file lies
    // directly in the device folder.
    fs::remove(m_root / "export.json");
    EXPECT_EQ(m_json.readFileText(victim), victimText);
    EXPECT_EQ(m_json.readFileText(outside), outsideText);
    for (const fs::path &file : before)
        EXPECT_TRUE(fs::exists(file)) << file;
    // Any file that is new under the temporary root must sit directly in the device folder, so
    // nothing was written into victim or into data itself.
    for (const fs::path &file : FilesUnder(m_root))
        EXPECT_TRUE(before.count(file) || file.parent_path() == m_folder) << file;
}
