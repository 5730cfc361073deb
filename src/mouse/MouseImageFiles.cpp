#include "mouse/MouseImageFiles.h"

#include "macro/MacroEvent.h"
#include "macro/MacroStore.h"
#include "mouse/MacroImage.h"
#include "profile/JsonFileUtil.h"

#include <string>

namespace mouseimages {

namespace {

CMacroImage::Record ReadEvents(const Json::Value &file)
{
    CMacroImage::Record record;
    const Json::Value &events = file.isObject() ? file["Events"] : Json::Value::nullSingleton();
    if (!events.isArray())
        return record;
    record.reserve(events.size());
    for (const Json::Value &event : events)
        record.push_back(macro::EventToDevice(event));
    return record;
}

} // namespace

Image BuildMacroImage(const std::filesystem::path &folder, const std::vector<int> &usedMacros,
                      int capacity)
{
    CMacroStore store(folder);
    store.LoadMacroList();
    const int macroCount = static_cast<int>(store.Items().size());
    if (macroCount == 0 || usedMacros.empty())
        return {};
    CJsonFileUtil files;
    std::vector<CMacroImage::Record> records;
    for (int index : usedMacros) {
        if (index < 0 || index >= macroCount) {
            records.emplace_back();
            continue;
        }
        const std::filesystem::path file = store.MacroFilePath(index);
        records.push_back(file.empty() ? CMacroImage::Record{}
                                       : ReadEvents(files.readjsonFile(file)));
    }
    const std::size_t length = CMacroImage::Length(records);
    if (length > std::size_t(std::max(capacity, 0)))
        return {static_cast<int>((length - std::size_t(std::max(capacity, 0))) / 4) + 1, {}};
    return {kImageReady, CMacroImage::Build(records)};
}

Image BuildShootImage(const std::filesystem::path &folder)
{
    CJsonFileUtil files;
    std::vector<CMacroImage::Record> records;
    for (int i = 0; i < kShootPatterns; ++i) {
        const std::string name = "ShootData_" + std::to_string(i) + ".Shoot";
        const Json::Value file = files.readjsonFile(folder / name);
        if (!file.isObject() || !file["Events"].isArray() ||
            file["Events"].size() != kShootEventsPerPattern)
            return {kShootFilesUnusable, {}};
        records.push_back(ReadEvents(file));
    }
    std::vector<std::uint8_t> bytes = CMacroImage::Build(records);
    if (bytes.empty())
        return {kShootFilesUnusable, {}};
    return {kImageReady, std::move(bytes)};
}

} // namespace mouseimages
