/*
 * Checks a file before a profile import. The file must be a regular file. When the family's
 * factory profile exists under DefaultData in the program data folder, the file must also match it
 * by profilefamily::FileMatches. On a mismatch the other families' factory profiles are tried, so
 * the error can name the family the file does belong to.
 */
#include "cli/ImportCheck.h"

#include "platform/Folders.h"
#include "profile/JsonFileUtil.h"
#include "profile/ProfileFamilyCheck.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

// The factory profile of each family, in DefaultData.
struct FamilyFile
{
    const char *word;
    const char *file;
};

// Maps a family word to its factory profile file name in DefaultData; a family not listed here
// passes CheckImportFile without any comparison.
constexpr FamilyFile kFamilies[] = {
    {"mouse", "mouse.Json"},
    {"keyboard", "keyboard.Json"},
    {"mousepad", "MousePad.Json"},
    {"headset", "HD.Json"},
};

} // namespace

bool CheckRegularFile(const fs::path &file, std::string &error)
{
    std::error_code ec;
    // The error_code form keeps a failing status call from throwing; a file that cannot be
    // examined is reported as not existing.
    const fs::file_status status = fs::status(file, ec);
    if (!fs::exists(status)) {
        error = file.string() + " does not exist";
        return false;
    }
    // Folders are tested before the regular-file test so they get their own message; device nodes,
    // sockets and pipes fall to the last case.
    if (fs::is_directory(status)) {
        error = file.string() + " is a folder, not a file";
        return false;
    }
    if (!fs::is_regular_file(status)) {
        error = file.string() + " is not a regular file";
        return false;
    }
    return true;
}

bool CheckImportFile(const fs::path &file, const FamilyData &family, std::string &error)
{
    if (!CheckRegularFile(file, error))
        return false;
    CJsonFileUtil json;
    if (!CJsonFileUtil::ParseText(json.readFileText(file)).isObject())
        return true; // the store names what is wrong with it
    const fs::path defaults = ProgramDataDir() / "DefaultData";
    const auto factory = [&defaults](const FamilyFile &f) { return defaults / f.file; };
    // The loop returns at the family's own entry, so at most one factory profile decides the
    // result.
    for (const FamilyFile &f : kFamilies) {
        std::error_code ec;
        if (family.word != f.word || !fs::exists(factory(f), ec))
            continue; // no factory profile to compare with
        std::string why;
        if (profilefamily::FileMatches(file, factory(f), &why))
            return true;
        // The first message carries the reason FileMatches gave. It is replaced below when another
        // family's factory profile matches; if several match, the last one listed wins.
        error = file.string() + " is not a " + family.word + " profile (" + why + ")";
        for (const FamilyFile &other : kFamilies)
            if (other.word != family.word && fs::exists(factory(other), ec) &&
                profilefamily::FileMatches(file, factory(other)))
                error = file.string() + " is a " + other.word + " profile, not a " + family.word +
                        " profile";
        return false;
    }
    return true;
}
