/*
 * Turns the events of a device's macro files into the single block sent to the device.
 * BuildMacroImage reads the folder's macro list and turns each used macro's file into a record of
 * four-byte events through MacroRecordFromFile. It then checks the block length against the
 * capacity, and CMacroImage::Build lays out the header, the offset table and the records.
 */
#include "macro/MacroImage.h"

#include "macro/MacroEvent.h"
#include "macro/MacroStore.h"
#include "profile/JsonFileUtil.h"

#include <algorithm>

namespace {

void PutU16(std::vector<std::uint8_t> &b, std::size_t at, std::size_t value)
{
    // Low byte first; bits above 16 are dropped. A block within kMaxLength keeps the count and
    // every offset within 16 bits, since each record adds at least 6 bytes.
    b[at] = static_cast<std::uint8_t>(value);
    b[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

} // namespace

CMacroImage::Record MacroRecordFromFile(const Json::Value &file)
{
    CMacroImage::Record record;
    const Json::Value &events = file.isObject() ? file["Events"] : Json::Value::nullSingleton();
    // A non-object file, or one without an Events array, gives an empty record. An event that is
    // not an object converts to four zero bytes.
    if (!events.isArray())
        return record;
    record.reserve(events.size());
    for (const Json::Value &event : events)
        record.push_back(macro::EventToDevice(event));
    return record;
}

std::size_t CMacroImage::Length(std::span<const Record> records)
{
    // Example: records of 3 and 0 events give 16 + 12 + 12 = 40.
    std::size_t length = kHeaderSize + 6 * records.size();
    for (const Record &r : records)
        length += 4 * r.size();
    return length;
}

std::vector<std::uint8_t> CMacroImage::Build(std::span<const Record> records)
{
    const std::size_t length = Length(records);
    if (length > kMaxLength)
        return {};
    // The zero fill leaves the reserved header bytes and each record's two reserved bytes at 0.
    std::vector<std::uint8_t> b(length, 0);
    PutU16(b, 0, 0x55AA);
    PutU16(b, 2, length);
    PutU16(b, 4, records.size());
    // Records start right after the offset table; in the 3- and 0-event example the offsets are 20
    // and 36.
    std::size_t at = kHeaderSize + 2 * records.size();
    for (std::size_t i = 0; i < records.size(); ++i) {
        PutU16(b, kHeaderSize + 2 * i, at);
        PutU16(b, at, records[i].size());
        at += 4;
        for (const Event &e : records[i]) {
            for (std::uint8_t byte : e)
                b[at++] = byte;
        }
    }
    return b;
}

MacroImageBuild BuildMacroImage(const std::filesystem::path &folder,
                                const std::vector<int> &usedMacros, int capacity)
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
            // An out-of-range index still takes a place as an empty record, so record i stays at
            // usedMacros[i].
            records.emplace_back();
            continue;
        }
        const std::filesystem::path file = store.MacroFilePath(index);
        records.push_back(file.empty() ? CMacroImage::Record{}
                                       : MacroRecordFromFile(files.readjsonFile(file)));
    }
    const std::size_t length = CMacroImage::Length(records);
    // A negative capacity is read as 0. Example: length 1030 with limit 1024 gives (6 / 4) + 1 =
    // 2.
    const std::size_t limit =
        std::min<std::size_t>(std::size_t(std::max(capacity, 0)), CMacroImage::kMaxLength);
    if (length > limit)
        return {static_cast<int>((length - limit) / 4) + 1, {}};
    return {0, CMacroImage::Build(records)};
}
