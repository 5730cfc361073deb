#pragma once

#include "profile/JsonFileUtil.h"

#include <json/value.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// One macro of a device type's macro list.
struct MacroItem
{
    std::string name; // "MacroName"
    std::string guid; // "Guid": names the macro file
};

// One row of the macro editor's action list: the event object (null: a row
// without an event, which ends the macro) and the text of its delay cell.
struct MacroRow
{
    Json::Value event;
    std::string delay;
};

// The macros of one device type: the list file ("macro.config" for the mouse
// and the keyboard) and one ".mac" file per macro, named by its "Guid", in the
// device folder. The list's order is the macro index that assignments use.
// The macro editor panel drives it; its list shows Items().
//
// Every change re-reads the list file first and writes it back at once. A
// "Guid" that is not a plain file name names no file, so a hand-edited list
// can never make the store read, write or delete outside the device folder.
class CMacroStore
{
public:
    static constexpr const char *kListFileName = "macro.config";
    // The list the headset and the mousepad read; the editor never writes it.
    static constexpr const char *kReadOnlyListFileName = "zelto_macro.config";

    CMacroStore(std::filesystem::path deviceFolder, std::string listFileName = kListFileName);

    // Reads the list file; a missing or broken one gives an empty list. The
    // first macro is selected when there is one.
    void LoadMacroList();

    const std::vector<MacroItem> &Items() const { return m_items; }
    // The macros' names in list order: what key assignments show for a macro.
    std::vector<std::string> Names() const;
    int GetSelectedIndex() const { return m_selected; }
    // Selects an item (-1 or out of range: none).
    void SelectMacro(int index);

    // The next free "macro_%d" name, added at the end of the list and
    // selected; empty when the list already holds 50 macros. No macro file
    // exists until the first save.
    std::string NewMacro();

    // Deletes the selected macro and its file and selects the first macro.
    // Returns the deleted index, or -1 when nothing was selected.
    int DeleteMacro();

    // Renames the selected macro. Returns (index, name): (-1, "") with nothing
    // selected or a blank name; (selected, "") when some macro, the selected
    // one included, already has the name ignoring case; (selected, name) done.
    std::pair<int, std::string> RenameMacro(const std::string &name);

    // Adds a copy of a macro file under the file's name ("2", "3", ... when
    // taken) and selects it. Returns the new name; empty when nothing was
    // imported, with the reason in *error: the list is full, or the file is
    // not a macro ("Events" must be an array of objects).
    std::string ImportMacro(const std::filesystem::path &file, std::string *error = nullptr);

    // Copies the selected macro's file byte for byte. False when there is no
    // selected macro file to copy or the copy failed.
    bool ExportMacro(const std::filesystem::path &file) const;

    // Writes the rows as the selected macro's events, delays normalised to
    // decimal strings. False when nothing is selected or the write failed.
    bool SaveMacro(const std::vector<MacroRow> &rows);

    // The events of a macro file, at most 4000, each with the delay the editor
    // shows; a missing or broken file gives no rows.
    std::vector<MacroRow> LoadMacroEvents(const std::filesystem::path &file) const;

    // The macro file of item index; empty when out of range or its "Guid" is
    // not a plain file name.
    std::filesystem::path MacroFilePath(int index) const;
    std::filesystem::path ListFilePath() const { return m_folder / m_listFileName; }
    const std::filesystem::path &DeviceFolder() const { return m_folder; }

private:
    // Re-reads the list file into m_list and m_items; keeps the selection
    // within the list.
    void ReadList();
    bool WriteList() const;
    bool NameInUse(const std::string &name) const;

    std::filesystem::path m_folder;
    std::string m_listFileName;
    CJsonFileUtil m_json;
    Json::Value m_list;
    std::vector<MacroItem> m_items;
    int m_selected = -1;
};
