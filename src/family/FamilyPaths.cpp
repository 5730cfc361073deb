/*
 * Builds a family's default-profile path under program data and delegates the user folder lookup.
 */
#include "family/FamilyPaths.h"

#include "platform/Folders.h"

std::filesystem::path FamilyDefaultDataFile(const std::string &family)
{
    if (!IsPlainFileName(family))
        return {};
    return ProgramDataDir() / "DefaultData" / (family + ".Json");
}

std::filesystem::path FamilyUserDataFolder(const std::string &family)
{
    return FamilyDataDir(family);
}
