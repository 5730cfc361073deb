#pragma once

#include "profile/JsonFileUtil.h"
#include "profile/StoreList.h"
#include "profile/StoreNotice.h"

#include <json/value.h>

#include <filesystem>
#include <functional>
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
// without an event, which a save skips) and the text of its delay cell.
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
// Every operation takes the folder lock, re-reads the list file and writes it
// back at once; the selection is kept by "Guid" and found again after every
// re-read, so a macro another process deleted or moved is never mistaken for
// the one selected here. A macro's file is written before its list entry and
// its entry removed before its file. A damaged list is rebuilt from the ".mac"
// files in the folder (the damaged file is kept aside at the next write), and
// reading writes nothing. A "Guid" that is not a plain file name names no
// file. What the user has to be told is collected in Notices().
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
    // The selected macro's identifier; empty when none.
    const std::string &GetSelectedGuid() const { return m_selectedGuid; }

    // The next free "macro_%d" name, added at the end of the list and
    // selected; empty when the list already holds 50 macros. No macro file
    // exists until the first save.
    std::string NewMacro();

    // Deletes the selected macro and its file and selects the first macro.
    // Returns the deleted index in the list as it stood on disk (the index the
    // assignments use), or -1 when nothing was selected or it is gone.
    // alongside(index) runs before the delete is complete, under the folder
    // lock, for what has to follow it (the buttons of the profiles); the
    // files it changes are named (plain names in the folder) in alsoChanged.
    // A kill before the end leaves the list, the macro's file and those files
    // as they were (CUndoJournal).
    int DeleteMacro(const std::vector<std::string> &alsoChanged = {},
                    const std::function<void(int)> &alongside = {});

    // Renames the selected macro. Returns (index, name): (-1, "") with nothing
    // selected or a blank name; (selected, "") when some macro, the selected
    // one included, already has the name ignoring case; (selected, name) done.
    std::pair<int, std::string> RenameMacro(const std::string &name);

    // Adds a copy of a macro file under the file's name ("2", "3", ... when
    // taken) and selects it; the copy's "Guid" and "MacroName" are the new
    // entry's. Returns the new name; empty when nothing was
    // imported, with the reason in *error: the list is full, or the file is
    // not a macro ("Events" must be an array of objects).
    std::string ImportMacro(const std::filesystem::path &file, std::string *error = nullptr);

    // Copies the selected macro's file byte for byte. False when there is no
    // selected macro file to copy or the copy failed.
    bool ExportMacro(const std::filesystem::path &file) const;

    // Writes the rows as the selected macro's events, delays normalised to
    // decimal strings; a row without an event is skipped. False when nothing is selected or the
    // write failed.
    bool SaveMacro(const std::vector<MacroRow> &rows);

    // The events of a macro file, at most 4000, each with the delay the editor
    // shows; a missing or broken file gives no rows.
    std::vector<MacroRow> LoadMacroEvents(const std::filesystem::path &file) const;

    // The macro file of item index; empty when out of range or its "Guid" is
    // not a plain file name.
    std::filesystem::path MacroFilePath(int index) const;
    std::filesystem::path ListFilePath() const { return m_folder / m_listFileName; }
    const std::filesystem::path &DeviceFolder() const { return m_folder; }

    // What the user has to be told since the last TakeNotices.
    const std::vector<StoreNotice> &Notices() const { return m_notices; }
    std::vector<StoreNotice> TakeNotices();

private:
    // Re-reads the list file into m_list and m_items and finds the selection
    // again by its identifier. False, with a notice, when the list cannot be
    // read.
    bool ReadList();
    bool WriteList();
    bool NameInUse(const std::string &name) const;
    void SetSelection(int index);
    bool Locked(class CFolderLock &lock);

    std::filesystem::path m_folder;
    std::string m_listFileName;
    CJsonFileUtil m_json;
    CStoreList m_list;
    std::vector<MacroItem> m_items;
    int m_selected = -1;
    std::string m_selectedGuid;
    std::vector<StoreNotice> m_notices;

    // Keeps a notice and reports it to the process.
    void Note(const StoreNotice &notice)
    {
        m_notices.push_back(notice);
        storenotices::Report(notice);
    }
};
