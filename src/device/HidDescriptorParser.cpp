/*
 * Parses a HID report descriptor into its top-level collections, each with its usage page and
 * usage, sorted report ids, input, output and feature fields with bit offsets, and the longest
 * report byte length of each kind. Run walks the items in order: global items update a state that
 * push and pop save and restore, local usages gather until the next main item clears them, and
 * each input, output or feature item adds a field to the latest top-level collection. Bits are
 * counted per collection, kind and report id, and Finish turns those counts into byte lengths.
 * Nested collections only deepen the nesting; their fields join the enclosing top-level one.
 */
#include "device/HidDescriptorParser.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace {

// Bounds that keep a hostile or broken descriptor from growing anything
// without limit. Real devices stay far below them.
constexpr std::size_t kMaxCollections = 255; // "&colNN" is two hex digits
constexpr std::size_t kMaxPushDepth = 16;
constexpr std::uint32_t kMaxReportSize = 32;       // bits per field element
constexpr std::uint32_t kMaxReportCount = 4096;    // elements per main item
constexpr std::uint32_t kMaxReportBits = 4096 * 8; // bits per report
constexpr std::size_t kMaxUsagesPerItem = 1024;
constexpr std::size_t kMaxFieldsPerCollection = 1024;

// Global items carry over from one main item to the next; reportId 0 means no id has been set.
struct GlobalState
{
    std::uint16_t usagePage = 0;
    std::int32_t logicalMinimum = 0;
    std::int32_t logicalMaximum = 0;
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint8_t reportId = 0;
};

// Local items, cleared after every main item.
struct LocalState
{
    std::vector<std::uint32_t> usages; // extended: page << 16 | usage when given
    std::uint32_t usageMinimum = 0;
    std::uint32_t usageMaximum = 0;
    bool hasMinimum = false;
    bool hasMaximum = false;
};

// Little-endian, as item data is stored: bytes 0x34 0x12 give 0x1234; a zero-size item gives 0.
std::uint32_t Unsigned(const std::uint8_t *data, std::size_t size)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= static_cast<std::uint32_t>(data[i]) << (8 * i);
    return value;
}

// Sign-extends from the item's own width: one byte 0xFF gives -1, two bytes 0xFF 0x7F give 32767.
std::int32_t Signed(const std::uint8_t *data, std::size_t size)
{
    const std::uint32_t value = Unsigned(data, size);
    if (size == 1)
        return static_cast<std::int8_t>(value);
    if (size == 2)
        return static_cast<std::int16_t>(value);
    return static_cast<std::int32_t>(value);
}

class Parser
{
public:
    bool Run(std::span<const std::uint8_t> d);
    std::vector<HidCollection> Finish();

private:
    void Main(std::uint8_t tag, std::uint32_t data);
    void Global(std::uint8_t tag, const std::uint8_t *data, std::size_t size);
    void Local(std::uint8_t tag, std::uint32_t data, std::size_t size);
    void AddField(HidReportKind kind, std::uint32_t flags);

    GlobalState m_global;
    std::vector<GlobalState> m_stack;
    LocalState m_local;
    int m_depth = 0;
    std::vector<HidCollection> m_collections;
    // Bits used so far per (collection, kind, report id).
    std::map<std::tuple<std::size_t, int, int>, std::uint32_t> m_bits;
    bool m_skipping = false; // inside a top-level collection past the limit
};

bool Parser::Run(std::span<const std::uint8_t> d)
{
    std::size_t i = 0;
    while (i < d.size()) {
        const std::uint8_t prefix = d[i];
        if (prefix == 0xFE) { // long item: size, tag, data; nothing we use
            // The first test keeps d[i + 1] readable; the second needs prefix, size byte, tag byte
            // and all data inside the descriptor.
            if (i + 1 >= d.size() || i + 3 + d[i + 1] > d.size())
                return false;
            i += 3 + d[i + 1];
            continue;
        }
        // Short item prefix: bits 0-1 the size code (3 means four bytes), bits 2-3 the type, bits
        // 4-7 the tag; e.g. 0x95 is a one-byte global item with tag 9, Report Count.
        std::size_t size = prefix & 3u;
        if (size == 3)
            size = 4;
        // Data running past the end fails the whole parse.
        if (i + 1 + size > d.size())
            return false;
        const std::uint8_t *data = d.data() + i + 1;
        const std::uint8_t type = (prefix >> 2) & 3u;
        const std::uint8_t tag = prefix >> 4;
        // Type 3 matches no branch and is skipped.
        if (type == 0)
            Main(tag, Unsigned(data, size));
        else if (type == 1)
            Global(tag, data, size);
        else if (type == 2)
            Local(tag, Unsigned(data, size), size);
        i += 1 + size;
    }
    return true;
}

void Parser::Main(std::uint8_t tag, std::uint32_t data)
{
    switch (tag) {
    case 0x8:
        AddField(HidReportKind::Input, data);
        break;
    case 0x9:
        AddField(HidReportKind::Output, data);
        break;
    case 0xB:
        AddField(HidReportKind::Feature, data);
        break;
    case 0xA: // Collection
        // Checked at each top-level start, so once 255 collections exist every later top-level
        // collection and its fields are skipped.
        if (m_depth == 0)
            m_skipping = m_collections.size() >= kMaxCollections;
        if (m_depth == 0 && !m_skipping) {
            HidCollection collection;
            // The collection's usage is its first single usage, else the usage minimum; a
            // four-byte usage also brings its page.
            std::uint32_t usage =
                m_local.usages.empty() ? m_local.usageMinimum : m_local.usages.front();
            collection.caps.usagePage =
                usage > 0xFFFF ? static_cast<std::uint16_t>(usage >> 16) : m_global.usagePage;
            collection.caps.usage = static_cast<std::uint16_t>(usage & 0xFFFF);
            m_collections.push_back(std::move(collection));
        }
        ++m_depth; // at most one per descriptor byte: bounded by the size limit
        break;
    case 0xC: // End Collection
        if (m_depth > 0)
            --m_depth;
        break;
    default:
        break;
    }
    // Locals reset after every main item, known or not, including Collection and End Collection.
    m_local = {};
}

void Parser::Global(std::uint8_t tag, const std::uint8_t *data, std::size_t size)
{
    switch (tag) {
    case 0x0:
        m_global.usagePage = static_cast<std::uint16_t>(Unsigned(data, size));
        break;
    case 0x1:
        m_global.logicalMinimum = Signed(data, size);
        break;
    case 0x2:
        m_global.logicalMaximum = Signed(data, size);
        break;
    case 0x7:
        m_global.reportSize = Unsigned(data, size);
        break;
    case 0x8:
        m_global.reportId = static_cast<std::uint8_t>(Unsigned(data, size));
        break;
    case 0x9:
        m_global.reportCount = Unsigned(data, size);
        break;
    case 0xA:
        // Pushes past 16 levels are ignored; a pop with nothing saved leaves the state unchanged.
        if (m_stack.size() < kMaxPushDepth)
            m_stack.push_back(m_global);
        break;
    case 0xB:
        if (!m_stack.empty()) {
            m_global = m_stack.back();
            m_stack.pop_back();
        }
        break;
    default:
        break;
    }
}

void Parser::Local(std::uint8_t tag, std::uint32_t data, std::size_t size)
{
    // A four-byte usage carries its own usage page in the high half.
    const std::uint32_t usage = size == 4 ? data : data & 0xFFFF;
    switch (tag) {
    case 0x0:
        // Usages beyond 1024 on one item are dropped.
        if (m_local.usages.size() < kMaxUsagesPerItem)
            m_local.usages.push_back(usage);
        break;
    case 0x1:
        m_local.usageMinimum = usage;
        m_local.hasMinimum = true;
        break;
    case 0x2:
        m_local.usageMaximum = usage;
        m_local.hasMaximum = true;
        break;
    default:
        break;
    }
}

void Parser::AddField(HidReportKind kind, std::uint32_t flags)
{
    if (m_depth == 0 || m_skipping || m_collections.empty())
        return; // outside any collection, or past the collection limit
    const std::size_t index = m_collections.size() - 1;
    HidCollection &collection = m_collections[index];
    // Size and count are clamped rather than rejected, so an absurd item advances by a bounded
    // amount.
    const std::uint32_t size = std::min(m_global.reportSize, kMaxReportSize);
    const std::uint32_t count = std::min(m_global.reportCount, kMaxReportCount);
    // operator[] creates the counter at 0, so Finish can meet keys that never got bits.
    std::uint32_t &used = m_bits[{index, static_cast<int>(kind), m_global.reportId}];
    // The id is recorded even for a field dropped below; inserting at upper_bound keeps the list
    // sorted and without duplicates, which HasReportId relies on.
    if (m_global.reportId != 0 && !collection.HasReportId(m_global.reportId)) {
        collection.reportIds.insert(std::upper_bound(collection.reportIds.begin(),
                                                     collection.reportIds.end(), m_global.reportId),
                                    m_global.reportId);
    }
    // Zero-width items add nothing; an item that would push the report past 4096 bytes is dropped
    // without moving the offset.
    if (size * count == 0 || used + size * count > kMaxReportBits)
        return;
    // Past the field limit items still advance the bit count, so the report lengths stay right.
    if (collection.fields.size() < kMaxFieldsPerCollection) {
        HidField field;
        field.kind = kind;
        field.reportId = m_global.reportId;
        // Counted per kind and report id from the first data bit: with id 1, an 8-bit field
        // followed by six 8-bit keys gets offsets 0 and 8.
        field.bitOffset = used;
        field.reportSize = size;
        field.reportCount = count;
        field.flags = flags;
        // A usage range wins over single usages given with it.
        if (!m_local.hasMinimum)
            field.usages = m_local.usages;
        const std::uint32_t first = m_local.hasMinimum     ? m_local.usageMinimum
                                    : field.usages.empty() ? 0
                                                           : field.usages.front();
        field.usagePage =
            first > 0xFFFF ? static_cast<std::uint16_t>(first >> 16) : m_global.usagePage;
        field.usageMinimum = first & 0xFFFF;
        // Example: Usage Page 7 with Usage Minimum 0xE0 and Maximum 0xE7 gives page 7, range 0xE0
        // to 0xE7 and no single usages; single usages 0x30 and 0x31 give the range 0x30 to 0x31.
        field.usageMaximum = m_local.hasMaximum     ? m_local.usageMaximum & 0xFFFF
                             : field.usages.empty() ? field.usageMinimum
                                                    : field.usages.back() & 0xFFFF;
        for (std::uint32_t &u : field.usages)
            u &= 0xFFFF;
        field.logicalMinimum = m_global.logicalMinimum;
        field.logicalMaximum = m_global.logicalMaximum;
        // "Logical Maximum 0xFF" in one byte reads as -1; devices mean 255.
        if (field.logicalMaximum < field.logicalMinimum && size < 32)
            field.logicalMaximum = static_cast<std::int32_t>(
                static_cast<std::uint32_t>(field.logicalMaximum) & ((1u << size) - 1));
        collection.fields.push_back(std::move(field));
    }
    used += size * count;
}

std::vector<HidCollection> Parser::Finish()
{
    // Each kind keeps the longest report over its ids: input ids 1 and 2 with 64 and 20 bits give
    // (64+7)/8+1 = 9 and 4, so 9.
    for (auto &[key, bits] : m_bits) {
        const auto [index, kind, id] = key;
        HidCaps &caps = m_collections[index].caps;
        (void)id;
        // Whole bytes of data plus the report id byte (0 when none is used).
        const auto length = static_cast<std::uint16_t>((bits + 7) / 8 + 1);
        std::uint16_t *slot =
            kind == static_cast<int>(HidReportKind::Input)    ? &caps.inputReportByteLength
            : kind == static_cast<int>(HidReportKind::Output) ? &caps.outputReportByteLength
                                                              : &caps.featureReportByteLength;
        // Counters left at 0 by dropped items set no length.
        if (bits > 0)
            *slot = std::max(*slot, length);
    }
    // The collections are moved out, so Finish yields its result only once.
    return std::move(m_collections);
}

} // namespace

// Binary search over the sorted list AddField builds.
bool HidCollection::HasReportId(std::uint8_t id) const
{
    return std::binary_search(reportIds.begin(), reportIds.end(), id);
}

std::vector<HidCollection> ParseReportDescriptor(std::span<const std::uint8_t> descriptor)
{
    // Empty or oversized input gives no collections, which Plug answers with -1.
    if (descriptor.empty() || descriptor.size() > kMaxReportDescriptorSize)
        return {};
    Parser parser;
    if (!parser.Run(descriptor))
        return {}; // cut off in the middle of an item
    return parser.Finish();
}
