/*
 * Maps a command-line family word to the catalogue's family name, its data folder and its
 * default-profile path, and parses a bounded decimal index.
 */
#include "cli/FamilyData.h"

#include "device/DeviceCatalogue.h"
#include "platform/Folders.h"

#include <cctype>

namespace {

struct FamilyWord
{
    const char *word;
    int typeCode;
};

constexpr FamilyWord kFamilies[] = {
    {"mouse", kTypeMouse},
    {"keyboard", kTypeKeyboard},
    {"mousepad", kTypeMousePad},
    {"headset", kTypeHeadset},
};

} // namespace

bool ResolveFamily(const std::string &word, FamilyData &family)
{
    for (const FamilyWord &known : kFamilies) {
        if (word != known.word)
            continue;
        const int row = catalogue::DeviceRowOfType(known.typeCode);
        // A word the catalogue has no row for fails before family is touched.
        if (row < 0)
            return false;
        family.word = word;
        family.folderName = catalogue::DeviceRow(row).familyName;
        family.typeCode = known.typeCode;
        family.folder = FamilyDataDir(family.folderName);
        family.defaultProfile = ProgramDataDir() / "DefaultData" / (family.folderName + ".Json");
        // The fields are already filled when an empty folder path makes this return false.
        return !family.folder.empty();
    }
    return false;
}

bool ParseIndex(const std::string &text, int count, int &index)
{
    // At most nine digits, so stoi cannot overflow int. Signs and spaces are refused. E.g. "07"
    // with count 8 gives 7.
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    index = std::stoi(text);
    return index < count;
}
