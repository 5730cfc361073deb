#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Something about the user's files that the user has to be told: the stores
// and the profile data collect these, and the window (through the text ids
// below) or the command line shows them.
struct StoreNotice
{
    enum Kind {
        kListRebuilt,    // a damaged list was rebuilt from the files in its folder
        kListUnreadable, // a list that is there but cannot be read; nothing written
        kFileSetAside,   // a damaged file was moved aside before a new one took its place
        kFileDamaged,    // a damaged file was read as the factory settings (not yet replaced)
        kFileUnreadable, // a file that is there but cannot be read
        kFolderBusy,     // the folder lock could not be taken; nothing done
        kWriteFailed,    // a file could not be written
    };

    Kind kind;
    std::string detail;          // one line naming the file and the reason
    std::filesystem::path aside; // where a damaged file now lies (kListRebuilt, kFileSetAside)

    // The language files' text id of the notice's message, with %s for the
    // file name.
    static const char *TextId(Kind kind)
    {
        switch (kind) {
        case kListRebuilt:
            return "store_list_rebuilt_text";
        case kListUnreadable:
            return "store_list_unreadable_text";
        case kFileSetAside:
            return "store_file_set_aside_text";
        case kFileDamaged:
            return "store_file_damaged_text";
        case kFileUnreadable:
            return "store_file_unreadable_text";
        case kFolderBusy:
            return "store_folder_busy_text";
        case kWriteFailed:
        default:
            return "store_write_failed_text";
        }
    }

    // The file the notice is about, as the window's messages name it (the
    // %s of the text id): the part of detail before its first ": ".
    std::string FileName() const
    {
        const std::string file = detail.substr(0, detail.find(": "));
        return std::filesystem::path(file).filename().string();
    }

    // The English line the command line prints.
    std::string Text() const
    {
        switch (kind) {
        case kListRebuilt:
            return detail + "; " +
                   (aside.empty() ? std::string("the list was rebuilt from the files in its folder")
                                  : "kept as " + aside.filename().string() +
                                        ", the list was rebuilt from the files in its folder");
        case kListUnreadable:
            return detail + "; nothing was changed";
        case kFileSetAside:
            return detail + "; kept as " + aside.filename().string() +
                   " and replaced by the factory settings";
        case kFileDamaged:
            return detail + "; the factory settings are used until the profile is saved";
        case kFileUnreadable:
            return detail + "; the factory settings are used and the file is left alone";
        case kFolderBusy:
        case kWriteFailed:
        default:
            return detail;
        }
    }
};

// Every notice is also reported here, process-wide, so that the front end
// hears of them wherever in the core they arose: the command line prints what
// Take() gives after each command; the window installs a listener (called on
// the thread that found the problem).
namespace storenotices {

void Report(const StoreNotice &notice);
std::vector<StoreNotice> Take();
void SetListener(std::function<void(const StoreNotice &)> listener);

} // namespace storenotices
