/*
 * Builds the shooting image from the four pattern files: each must be a JSON object whose Events
 * array holds exactly 180 entries, and one bad file, or an image too long for CMacroImage::Build,
 * gives kShootFilesUnusable and no bytes.
 */
#include "mouse/MouseImageFiles.h"

#include "profile/JsonFileUtil.h"

#include <string>

namespace mouseimages {

MacroImageBuild BuildShootImage(const std::filesystem::path &folder)
{
    CJsonFileUtil files;
    std::vector<CMacroImage::Record> records;
    for (int i = 0; i < kShootPatterns; ++i) {
        const std::string name = "ShootData_" + std::to_string(i) + ".Shoot";
        const Json::Value file = files.readjsonFile(folder / name);
        if (!file.isObject() || !file["Events"].isArray() ||
            file["Events"].size() != kShootEventsPerPattern)
            return {kShootFilesUnusable, {}};
        records.push_back(MacroRecordFromFile(file));
    }
    std::vector<std::uint8_t> bytes = CMacroImage::Build(records);
    if (bytes.empty())
        return {kShootFilesUnusable, {}};
    return {kImageReady, std::move(bytes)};
}

} // namespace mouseimages
