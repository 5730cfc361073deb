/*
 * Pairs each key-list entry with the page position of the same index, stopping at the shorter
 * list; entries without a caption are skipped, so row positions may have gaps.
 */
#include "mouse/MouseKeyInfo.h"

#include "mouse/MouseKeyTable.h"

namespace mousekeyinfo {

std::vector<KeyInfoRow> BuildRows(std::span<const KeyListEntry> keyList,
                                  std::span<const std::string> macroNames)
{
    std::vector<KeyInfoRow> rows;
    const auto &positions = CMouseKeyTable::PagePositions();
    for (std::size_t n = 0; n < keyList.size() && n < positions.size(); ++n) {
        auto text = assignment::Caption(keyList[n].current, macroNames);
        if (text)
            rows.push_back({int(n), positions[n].nameKey, std::move(*text)});
    }
    return rows;
}

} // namespace mousekeyinfo
