/*
 * Tests CMacroStore on a temporary folder holding the list file macro.config, whose MacroInfo
 * entries carry MacroName and Guid. Each macro lives in a file named after its Guid with the .mac
 * extension. The fixture's helpers read the list, its names and every file under the temporary
 * directory, so a test can show that a refused operation leaves the disk unchanged. The tests
 * cover naming and the 50-macro limit, renaming, importing and exporting, refused files, delay
 * normalisation on save, guids that are not plain names, and recovery when another store changes
 * the folder or the list file is damaged.
 */
#include "macro/MacroStore.h"
#include "macro/MacroEvent.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace fs = std::filesystem;

namespace {

void WriteText(const fs::path &path, const std::string &text)
{
    // The file is opened in binary mode, so the given bytes land unchanged, including an empty
    // file.
    std::ofstream(path, std::ios::binary) << text;
}

class MacroStoreTest : public testing::Test
{
protected:
    // The store is constructed with the folder path before SetUp runs, so the folder exists only
    // from this point on.
    void SetUp() override { fs::create_directories(m_folder); }

    Json::Value List() const { return m_json.readjsonFile(m_folder / "macro.config"); }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        const Json::Value list = List();
        for (const Json::Value &element : list["MacroInfo"])
            names.push_back(element["MacroName"].asString());
        return names;
    }
    // The whole temporary directory is listed, not just the macro folder, so stray files outside
    // it would show too.
    std::set<fs::path> Files() const
    {
        std::set<fs::path> files;
        for (const auto &entry : fs::recursive_directory_iterator(m_temp.path()))
            files.insert(entry.path());
        return files;
    }

    // Members initialise in declaration order: the temporary directory comes first, so the folder
    // path and the store can build on its path.
    TempDir m_temp;
    fs::path m_folder = m_temp.path() / "keyboard";
    CJsonFileUtil m_json;
    CMacroStore m_store{m_folder};
};

using NameList = std::vector<std::string>;

} // namespace

TEST_F(MacroStoreTest, NewDeleteAndTheLimit)
{
    m_store.LoadMacroList();
    EXPECT_TRUE(m_store.Items().empty());
    EXPECT_EQ(m_store.GetSelectedIndex(), -1);
    EXPECT_EQ(m_store.DeleteMacro(), -1);

    // New names take the lowest free number: after macro_2 is deleted, the next new macro is
    // macro_2 again.
    EXPECT_EQ(m_store.NewMacro(), "macro_1");
    EXPECT_EQ(m_store.NewMacro(), "macro_2");
    EXPECT_EQ(m_store.NewMacro(), "macro_3");
    EXPECT_EQ(m_store.GetSelectedIndex(), 2);
    const Json::Value list = List();
    ASSERT_EQ(list["MacroInfo"].size(), 3u);
    EXPECT_FALSE(list["MacroInfo"][1]["Guid"].asString().empty());
    EXPECT_FALSE(fs::exists(m_store.MacroFilePath(1))); // no file before the first save

    m_store.SelectMacro(1);
    // Saving an empty row list still creates the macro file.
    ASSERT_TRUE(m_store.SaveMacro({}));
    const fs::path file = m_store.MacroFilePath(1);
    ASSERT_TRUE(fs::exists(file));
    // DeleteMacro returns the index it removed and deletes the file, and the selection moves to
    // the row before it.
    EXPECT_EQ(m_store.DeleteMacro(), 1);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(m_store.GetSelectedIndex(), 0);
    EXPECT_EQ(Names(), (NameList{"macro_1", "macro_3"}));
    EXPECT_EQ(m_store.NewMacro(), "macro_2");

    while (m_store.Items().size() < 50)
        ASSERT_FALSE(m_store.NewMacro().empty());
    const std::string before = m_json.readFileText(m_store.ListFilePath());
    // The 51st macro is refused with an empty name, and the list file stays byte-identical.
    EXPECT_EQ(m_store.NewMacro(), "");
    EXPECT_EQ(m_json.readFileText(m_store.ListFilePath()), before);
}

TEST_F(MacroStoreTest, Rename)
{
    m_store.LoadMacroList();
    // Without a selection the rename returns -1. Whitespace-only names, and names equal to any
    // existing name regardless of case, return the selected index with an empty name.
    EXPECT_EQ(m_store.RenameMacro("x"), std::make_pair(-1, std::string()));
    m_store.NewMacro();
    m_store.NewMacro();
    m_store.SelectMacro(0);
    EXPECT_EQ(m_store.RenameMacro("  "), std::make_pair(-1, std::string()));
    EXPECT_EQ(m_store.RenameMacro("MACRO_2"), std::make_pair(0, std::string()));
    // The selected macro's own name counts as taken too.
    EXPECT_EQ(m_store.RenameMacro("Macro_1"), std::make_pair(0, std::string()));
    EXPECT_EQ(m_store.RenameMacro("Jump"), std::make_pair(0, std::string("Jump")));
    EXPECT_EQ(Names(), (NameList{"Jump", "macro_2"}));
}

TEST_F(MacroStoreTest, ImportExportAndRefusedFiles)
{
    m_store.LoadMacroList();
    m_store.NewMacro();
    ASSERT_EQ(m_store.RenameMacro("Combo").second, "Combo");

    const fs::path combo = m_temp.path() / "Combo.mac";
    const std::string text =
        "// recorded\n{\"MacroName\": \"Old\", \"Guid\": \"g\", \"Version\": 64,\n"
        " \"Events\": [{\"Type\": 10, \"Button\": 4, \"Action\": \"down\", "
        "\"Delay\": \"70000\"}]}";
    WriteText(combo, text);
    std::string error;
    // The name Combo is already taken and the file's own MacroName, Old, is not used, so the
    // copies are named 2 and 3. The leading comment line in the file is accepted.
    EXPECT_EQ(m_store.ImportMacro(combo, &error), "2") << error;
    EXPECT_EQ(m_store.ImportMacro(combo, &error), "3") << error;
    EXPECT_EQ(Names(), (NameList{"Combo", "2", "3"}));
    EXPECT_EQ(m_store.GetSelectedIndex(), 2);
    // The copy holds the file's events under its own identifier and name.
    const Json::Value copy = m_json.readjsonFile(m_store.MacroFilePath(2));
    // The events are copied unchanged, still holding 70000. Only loading them as rows caps the
    // delay at 65535.
    EXPECT_EQ(copy["Events"], m_json.readjsonFile(combo)["Events"]);
    EXPECT_EQ(copy["Guid"].asString(), m_store.Items()[2].guid);
    // Each import gets a fresh Guid, even when imported from the same file.
    EXPECT_NE(m_store.Items()[2].guid, m_store.Items()[1].guid);
    EXPECT_EQ(copy["MacroName"].asString(), "3");

    const auto rows = m_store.LoadMacroEvents(m_store.MacroFilePath(2));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].delay, "65535");

    const fs::path out = m_temp.path() / "out.mac";
    ASSERT_TRUE(m_store.ExportMacro(out));
    // Export copies the selected macro's file byte for byte.
    EXPECT_EQ(m_json.readFileText(out), m_json.readFileText(m_store.MacroFilePath(2)));
    m_store.SelectMacro(0); // never saved: no file to export
    EXPECT_FALSE(m_store.ExportMacro(m_temp.path() / "none.mac"));

    const struct
    {
        const char *name;
        const char *text;
    } refused[] = {
        {"broken.mac", "{\"Events\": ["},
        {"noevents.mac", "{\"MacroName\": \"a\"}"},
        {"eventsobject.mac", "{\"Events\": {}}"},
        {"badevent.mac", "{\"Events\": [1]}"},
        {"empty.mac", ""},
    };
    // For each refused file, meaning broken JSON, missing Events, Events given as an object, an
    // event that is not an object, or an empty file, import gives no name and a reason. The list
    // text and the set of files are checked afterwards.
    const std::string list = m_json.readFileText(m_store.ListFilePath());
    const auto files = Files();
    for (const auto &c : refused) {
        WriteText(m_temp.path() / c.name, c.text);
        std::string reason;
        EXPECT_EQ(m_store.ImportMacro(m_temp.path() / c.name, &reason), "") << c.name;
        EXPECT_FALSE(reason.empty()) << c.name;
        fs::remove(m_temp.path() / c.name);
    }
    EXPECT_EQ(m_json.readFileText(m_store.ListFilePath()), list);
    EXPECT_EQ(Files(), files);

    while (m_store.Items().size() < 50)
        ASSERT_FALSE(m_store.NewMacro().empty());
    // Import also stops at 50 macros.
    EXPECT_EQ(m_store.ImportMacro(combo, &error), "");
}

TEST_F(MacroStoreTest, SaveNormalisesDelays)
{
    m_store.LoadMacroList();
    m_store.NewMacro();
    // The saved delay comes from the cell, not from the event's own Delay of 0. Empty becomes "0",
    // "0050" becomes "50", and the row with a null event is dropped, which leaves four events.
    const std::vector<MacroRow> rows = {
        {macro::MakeEvent(macro::kEventKey, 4, true, 0), "120"},
        {macro::MakeEvent(macro::kEventKey, 4, false, 0), ""},
        {macro::MakeEvent(macro::kEventMoveHorizontal, 10, false, 0), "0050"},
        {Json::Value(), "5"}, // a row without an event is skipped
        {macro::MakeEvent(macro::kEventKey, 5, true, 0), "1"},
    };
    ASSERT_TRUE(m_store.SaveMacro(rows));
    const Json::Value file = m_json.readjsonFile(m_store.MacroFilePath(0));
    EXPECT_EQ(file["MacroName"].asString(), "macro_1");
    EXPECT_EQ(file["Guid"].asString(), m_store.Items()[0].guid);
    EXPECT_EQ(file["Version"].asInt(), 64);
    ASSERT_EQ(file["Events"].size(), 4u);
    EXPECT_EQ(file["Events"][3]["Button"].asInt(), 5);
    EXPECT_EQ(file["Events"][0]["Delay"], Json::Value("120"));
    EXPECT_EQ(file["Events"][1]["Delay"], Json::Value("0"));
    EXPECT_EQ(file["Events"][2]["Delay"], Json::Value("50"));
    EXPECT_EQ(file["Events"][2]["Action"].asString(), "up");

    const auto loaded = m_store.LoadMacroEvents(m_store.MacroFilePath(0));
    ASSERT_EQ(loaded.size(), 4u);
    EXPECT_EQ(loaded[1].delay, "0");
    // A missing file loads as no rows.
    EXPECT_TRUE(m_store.LoadMacroEvents(m_folder / "missing.mac").empty());
}

TEST_F(MacroStoreTest, GuidsThatAreNoPlainNamesTouchNoFile)
{
    const fs::path outside = m_temp.path() / "outside.mac";
    WriteText(outside, "{\"Events\": []}");
    Json::Value list;
    // These guids would point outside the folder or at a directory.
    for (const char *guid : {"../outside", "/tmp/x", ".."}) {
        Json::Value element;
        element["MacroName"] = guid;
        element["Guid"] = guid;
        list["MacroInfo"].append(element);
    }
    m_json.writejsonFile(list, m_folder / "macro.config");
    const auto files = Files();

    // Such a list counts as damaged; no entry of it is usable and no macro
    // file lies in the folder.
    m_store.LoadMacroList();
    // The store keeps no entry from such a list and reports a notice. Save, export and delete then
    // find no selected macro and touch nothing.
    EXPECT_TRUE(m_store.Items().empty());
    EXPECT_FALSE(m_store.Notices().empty());
    EXPECT_EQ(m_store.MacroFilePath(0), fs::path());
    EXPECT_FALSE(m_store.SaveMacro({{macro::MakeEvent(10, 4, true, 1), "1"}}));
    EXPECT_FALSE(m_store.ExportMacro(m_temp.path() / "export.mac"));
    EXPECT_EQ(m_store.DeleteMacro(), -1);
    EXPECT_EQ(m_json.readFileText(outside), "{\"Events\": []}");
    for (const fs::path &file : files)
        EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_FALSE(fs::exists(m_temp.path() / "export.mac"));
}

TEST_F(MacroStoreTest, TheSelectionFollowsItsGuidAndADamagedListIsRebuilt)
{
    m_store.LoadMacroList();
    for (int i = 0; i < 3; ++i) {
        ASSERT_FALSE(m_store.NewMacro().empty());
        ASSERT_TRUE(m_store.SaveMacro({}));
    }
    // After three new macros, the third one, at index 2, is selected.
    const std::vector<MacroItem> made = m_store.Items();

    // Another process deletes the first macro while the third is selected.
    CMacroStore other(m_folder);
    other.LoadMacroList();
    other.SelectMacro(0);
    ASSERT_EQ(other.DeleteMacro(), 0);

    const std::vector<MacroRow> rows = {{macro::MakeEvent(macro::kEventKey, 4, true, 0), "9"}};
    // The save finds the selection again by its Guid, now at index 1, and writes into the third
    // macro's file, not into the second one, which now sits at index 1.
    ASSERT_TRUE(m_store.SaveMacro(rows));
    EXPECT_EQ(m_store.GetSelectedIndex(), 1);
    EXPECT_EQ(m_json.readjsonFile(m_folder / (made[2].guid + ".mac"))["Events"].size(), 1u);
    EXPECT_EQ(m_json.readjsonFile(m_folder / (made[1].guid + ".mac"))["Events"].size(), 0u);
    // The index returned is where the macro stood on disk: what assignments use.
    EXPECT_EQ(m_store.DeleteMacro(), 1);
    EXPECT_FALSE(fs::exists(m_folder / (made[2].guid + ".mac")));
    EXPECT_TRUE(fs::exists(m_folder / (made[1].guid + ".mac")));

    // A truncated list: the macro files are found again, and the damaged
    // list is kept aside at the next change, not before.
    fs::copy_file(m_folder / (made[1].guid + ".mac"), m_temp.path() / "Again.mac");
    // A free file name is used as the imported macro's name.
    ASSERT_EQ(m_store.ImportMacro(m_temp.path() / "Again.mac"), "Again");
    const std::string intact = m_json.readFileText(m_store.ListFilePath());
    const std::string damaged = intact.substr(0, intact.size() / 2);
    WriteText(m_store.ListFilePath(), damaged);
    CMacroStore reader(m_folder);
    reader.LoadMacroList();
    // Loading the truncated list finds both macro files again, reports a notice and leaves the
    // damaged file as it is.
    ASSERT_EQ(reader.Items().size(), 2u);
    EXPECT_EQ(reader.Items()[0].name, "macro_2");
    EXPECT_FALSE(reader.Notices().empty());
    EXPECT_EQ(m_json.readFileText(m_store.ListFilePath()), damaged);
    // The first change sets the damaged list aside under a macro.config.bad- prefix and writes a
    // fresh list.
    EXPECT_FALSE(reader.NewMacro().empty());
    int asides = 0;
    for (const auto &entry : fs::directory_iterator(m_folder))
        asides += entry.path().filename().string().rfind("macro.config.bad-", 0) == 0;
    EXPECT_EQ(asides, 1);
    CMacroStore after(m_folder);
    after.LoadMacroList();
    // The rebuilt list loads cleanly with all three macros.
    EXPECT_EQ(after.Items().size(), 3u);
    EXPECT_TRUE(after.Notices().empty());
}
