#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Makes a change that spans several files of one folder all-or-nothing
// across a kill. Before the first write, the files' contents are kept in a
// journal beside them (".undo-journal", written atomically); when the change
// is done, the journal is removed. A journal that a killed process left
// behind puts every file back as it was when the store is next opened
// (RollBack), so the folder shows the change either whole or not at all.
//
// The caller holds the folder's CFolderLock from Begin to Commit, and every
// reader that rolls back holds it too.
//
//   CUndoJournal journal(folder);
//   if (!journal.Begin({"macro.config", "a.Json", "b.Json"})) ... refuse
//   ... write the files ...
//   journal.Commit();
class CUndoJournal
{
public:
    explicit CUndoJournal(std::filesystem::path folder);
    // A journal that was begun and not committed stays for the next open.
    ~CUndoJournal() = default;
    CUndoJournal(const CUndoJournal &) = delete;
    CUndoJournal &operator=(const CUndoJournal &) = delete;

    // Keeps the files (plain names in the folder; a missing one is kept as
    // missing, so a roll-back removes it). False, with nothing written, when
    // a file cannot be read or the journal cannot be written.
    bool Begin(const std::vector<std::string> &names, std::string *why = nullptr);
    // The change is complete: the journal goes.
    void Commit();

    // Puts back the files of a journal left by another process (this
    // process's own journal belongs to a change still running) and removes
    // it. A journal that does not parse is set aside. True when something
    // was put back.
    static bool RollBack(const std::filesystem::path &folder);

    static constexpr const char *kFileName = ".undo-journal";

private:
    std::filesystem::path m_folder;
    bool m_begun = false;
};
