/*
 * Presents Linux hidraw nodes as paths in the Windows shape the rest of the program expects. Each
 * node's sysfs folder supplies several things: bus, vendor and product ids from uevent, the
 * interface number and release from the USB folders above it, and the top-level collections from
 * its report descriptor. Each collection becomes its own path. Describe, Open and Probe turn a
 * path back into a node through Resolve, which rereads sysfs and refuses a path whose node now
 * belongs to another device. Both roots can come from environment variables, and trailing slashes
 * are stripped so that node paths compare equal to them.
 */
#include "device/HidrawBackend.h"

#include "device/DeviceCatalogue.h"
#include "device/HidDescriptorParser.h"
#include "device/HidrawChannel.h"
#include "platform/Folders.h"
#include "platform/Trace.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path RootFromEnv(const char *name, const char *fallback)
{
    const char *value = std::getenv(name);
    // An empty variable counts as unset.
    return (value != nullptr && *value != '\0') ? fs::path(value) : fs::path(fallback);
}

// At most limit bytes of a file; nothing when it cannot be read or is longer.
std::optional<std::string> ReadSmallFile(const fs::path &file, std::size_t limit)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    // One byte more than the limit is requested so that an over-long file can be told apart from
    // one exactly limit bytes long. With limit 64, a 65-byte file gives got 65 and is refused.
    std::string text(limit + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got > limit)
        return std::nullopt;
    text.resize(got);
    return text;
}

std::optional<unsigned long> ParseNumber(const std::string &text, int base)
{
    const char *begin = text.c_str();
    char *end = nullptr;
    const unsigned long value = std::strtoul(begin, &end, base);
    // Only a missing number fails. Text after the digits, such as a trailing newline, is ignored.
    if (end == begin)
        return std::nullopt;
    return value;
}

// "hidraw12" -> 12; names that are not hidraw nodes sort last.
unsigned long NodeNumber(const std::string &name)
{
    if (name.rfind("hidraw", 0) != 0)
        return ~0ul;
    // Sorting on this number puts hidraw2 before hidraw10. A bare "hidraw" with no digits also
    // gives ~0ul.
    return ParseNumber(name.substr(6), 10).value_or(~0ul);
}

// HID_ID=0003:0000320F:00007C1F -> bus, vendor id, product id.
bool ParseHidId(const std::string &value, std::uint16_t &bus, std::uint16_t &vid,
                std::uint16_t &pid)
{
    unsigned int b = 0, v = 0, p = 0;
    if (std::sscanf(value.c_str(), "%x:%x:%x", &b, &v, &p) != 3)
        return false;
    bus = static_cast<std::uint16_t>(b);
    vid = static_cast<std::uint16_t>(v);
    pid = static_cast<std::uint16_t>(p);
    return true;
}

// HID_PHYS=usb-0000:00:14.0-1/input1 -> 1.
std::optional<int> InterfaceFromPhys(const std::string &phys)
{
    // rfind takes the last "input" in the text. A number above 0xFF is refused like a missing one.
    const std::size_t at = phys.rfind("input");
    if (at == std::string::npos)
        return std::nullopt;
    const auto number = ParseNumber(phys.substr(at + 5), 10);
    if (!number || *number > 0xFF)
        return std::nullopt;
    return static_cast<int>(*number);
}

// "/dev/" and "/dev" name the same root; node paths are compared with it.
fs::path WithoutTrailingSlash(const fs::path &root)
{
    // Resolve compares a node path's parent_path, which has no trailing slash, with this root, so
    // "/dev/" must become "/dev". A lone "/" is kept as it is.
    std::string text = root.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

} // namespace

CHidrawBackend::CHidrawBackend()
    : CHidrawBackend(RootFromEnv("VORNEL_SYSFS_ROOT", "/sys"),
                     RootFromEnv("VORNEL_DEV_ROOT", "/dev"))
{
}

CHidrawBackend::CHidrawBackend(fs::path sysfsRoot, fs::path devRoot)
    : m_sysfsRoot(WithoutTrailingSlash(sysfsRoot)), m_devRoot(WithoutTrailingSlash(devRoot))
{
}

std::optional<CHidrawBackend::Node> CHidrawBackend::ReadNode(const std::string &name,
                                                             bool withCollections) const
{
    // The name may come from a caller's path through Resolve, so it is checked before being joined
    // under the sysfs root.
    if (!IsPlainFileName(name))
        return std::nullopt;
    const fs::path folder = m_sysfsRoot / "class" / "hidraw" / name;
    const auto uevent = ReadSmallFile(folder / "device" / "uevent", 16384);
    if (!uevent)
        return std::nullopt;
    Node node;
    node.name = name;
    bool haveId = false;
    std::string phys;
    std::size_t start = 0;
    // Lines are split on newlines, and the last one is taken even without a trailing newline. A
    // later HID_ID line overrides an earlier one, and a node with no parsable HID_ID is refused.
    while (start < uevent->size()) {
        std::size_t end = uevent->find('\n', start);
        if (end == std::string::npos)
            end = uevent->size();
        const std::string line = uevent->substr(start, end - start);
        if (line.rfind("HID_ID=", 0) == 0)
            haveId = ParseHidId(line.substr(7), node.bus, node.attributes.vendorId,
                                node.attributes.productId);
        else if (line.rfind("HID_PHYS=", 0) == 0)
            phys = line.substr(9);
        start = end + 1;
    }
    if (!haveId)
        return std::nullopt;

    // "device/.." is resolved through the device link: the USB interface
    // folder that holds bInterfaceNumber, with the USB device folder above it.
    const fs::path usbInterface = folder / "device" / "..";
    const auto numberText = ReadSmallFile(usbInterface / "bInterfaceNumber", 64);
    const auto number = numberText ? ParseNumber(*numberText, 16) : std::nullopt;
    // bInterfaceNumber is parsed as hex. When it is missing or above 0xFF, the number after
    // "input" in HID_PHYS is used instead, so ".../input1" gives 1. When that fails too, the
    // number is 0.
    if (number && *number <= 0xFF)
        node.interfaceNumber = static_cast<int>(*number);
    else
        node.interfaceNumber = InterfaceFromPhys(phys).value_or(0);
    // bcdDevice sits in the USB device folder one level above the interface and is parsed as hex,
    // so "0112" gives 0x0112. When it cannot be read, the version stays 0.
    if (const auto bcd = ReadSmallFile(usbInterface / ".." / "bcdDevice", 64)) {
        if (const auto version = ParseNumber(*bcd, 16); version && *version <= 0xFFFF)
            node.attributes.versionNumber = static_cast<std::uint16_t>(*version);
    }

    // Only Probe skips the descriptor. For every other caller, a node is refused when its
    // descriptor is unreadable, longer than kMaxReportDescriptorSize, or yields no collection.
    if (withCollections) {
        const auto descriptor =
            ReadSmallFile(folder / "device" / "report_descriptor", kMaxReportDescriptorSize);
        if (!descriptor)
            return std::nullopt;
        node.collections = ParseReportDescriptor(std::span(
            reinterpret_cast<const std::uint8_t *>(descriptor->data()), descriptor->size()));
        if (node.collections.empty())
            return std::nullopt;
    }
    return node;
}

std::string CHidrawBackend::PathOf(const Node &node, std::size_t index) const
{
    char markers[64];
    // For example, node hidraw3 with vendor 0x320f, product 0x7c1f and interface 1 gives
    // "/dev/hidraw3#vid_320f&pid_7c1f&mi_01".
    std::snprintf(markers, sizeof markers, "#vid_%04x&pid_%04x&mi_%02x", node.attributes.vendorId,
                  node.attributes.productId, static_cast<unsigned>(node.interfaceNumber));
    std::string path = (m_devRoot / node.name).string() + markers;
    // A node with one collection gets no &col part, which matches collectionNumber 0. Otherwise
    // the part is 1-based and hex, so index 1 adds "&col02".
    if (node.collections.size() > 1) {
        char col[16];
        std::snprintf(col, sizeof col, "&col%02zx", index + 1);
        path += col;
    }
    return path;
}

bool CHidrawBackend::Enumerate(std::vector<std::string> &paths)
{
    paths.clear();
    const fs::path classFolder = m_sysfsRoot / "class" / "hidraw";
    std::error_code ec;
    fs::directory_iterator it(classFolder, ec);
    if (ec) {
        // No hidraw class at all means no HID device has been seen yet.
        if (ec == std::errc::no_such_file_or_directory)
            return true;
        Trace("hidraw: cannot list %s: %s", classFolder.c_str(), ec.message().c_str());
        return false;
    }
    std::vector<std::string> names;
    // An error partway through fails the whole listing instead of returning a partial list.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) {
            Trace("hidraw: listing %s failed: %s", classFolder.c_str(), ec.message().c_str());
            return false;
        }
        names.push_back(it->path().filename().string());
    }
    // Sorting by node number and then by name keeps the order stable between calls, and names
    // outside the hidraw pattern sort last.
    std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
        const unsigned long na = NodeNumber(a), nb = NodeNumber(b);
        return na != nb ? na < nb : a < b;
    });
    for (const std::string &name : names) {
        const auto node = ReadNode(name, true);
        if (!node)
            continue; // vanished meanwhile, or not readable: not an interface for us
        // Every collection of a node becomes its own path, and all of them name the same device
        // node.
        for (std::size_t i = 0; i < node->collections.size(); ++i)
            paths.push_back(PathOf(*node, i));
    }
    return true;
}

std::optional<CHidrawBackend::Node>
CHidrawBackend::Resolve(const std::string &path, std::size_t &index, bool withCollections) const
{
    const std::size_t hash = path.find('#');
    if (hash == std::string::npos)
        return std::nullopt;
    const fs::path nodePath(path.substr(0, hash));
    // Only nodes directly under the device root are accepted. For example, "/dev/hidraw3#..."
    // gives "/dev/hidraw3", whose parent "/dev" must equal m_devRoot.
    if (nodePath.parent_path() != m_devRoot)
        return std::nullopt;
    auto node = ReadNode(nodePath.filename().string(), withCollections);
    if (!node)
        return std::nullopt;
    const catalogue::PathFields fields = catalogue::ReadPathFields(path);
    // The node number may have been reused by another device since the path
    // was listed: it must still be the same device and interface.
    if (fields.vendorId != node->attributes.vendorId ||
        fields.productId != node->attributes.productId ||
        fields.interfaceNumber != node->interfaceNumber)
        return std::nullopt;
    if (withCollections) {
        const std::size_t count = node->collections.size();
        // A node with one collection requires no collection number, and a node with several
        // requires a number from 1 to count. With 3 collections, number 2 gives index 1, while 0
        // or 4 is refused.
        if (count == 1 ? fields.collectionNumber != 0
                       : fields.collectionNumber == 0 || fields.collectionNumber > count)
            return std::nullopt;
        index = count == 1 ? 0 : fields.collectionNumber - 1u;
    }
    return node;
}

void CHidrawBackend::FillInfo(Node &node, std::size_t index, const std::string &path,
                              HidInterfaceInfo &info)
{
    info.path = path;
    info.attributes = node.attributes;
    info.interfaceNumber = node.interfaceNumber;
    // collectionNumber is the inverse of the index chosen in Resolve. The collection is moved out
    // of node, so node's copy of it must not be used afterwards.
    info.collectionNumber = node.collections.size() == 1 ? 0 : static_cast<int>(index + 1);
    info.collection = std::move(node.collections[index]);
}

bool CHidrawBackend::Describe(const std::string &path, HidInterfaceInfo &info)
{
    std::size_t index = 0;
    auto node = Resolve(path, index, true);
    if (!node)
        return false;
    FillInfo(*node, index, path, info);
    return true;
}

std::shared_ptr<IHidChannel> CHidrawBackend::Open(const std::string &path,
                                                  const HidOpenFlags &flags, HidInterfaceInfo &info)
{
    std::size_t index = 0;
    auto node = Resolve(path, index, true);
    if (!node)
        return nullptr;
    // This is computed over every collection of the node, not only the chosen one.
    const bool usesIds = std::any_of(node->collections.begin(), node->collections.end(),
                                     [](const HidCollection &c) { return !c.reportIds.empty(); });
    // Sharing has no counterpart on Linux: every open is shared.
    int mode = O_RDONLY;
    // The read and write flags choose only the access mode. O_NONBLOCK is set on every open
    // whatever flags.overlapped holds, and O_CLOEXEC keeps the descriptor out of child processes.
    if (flags.write)
        mode = flags.read ? O_RDWR : O_WRONLY;
    const fs::path nodePath = m_devRoot / node->name;
    const int fd = ::open(nodePath.c_str(), mode | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // EACCES usually means the udev rule (packaging/70-vornel.rules) is
        // not installed.
        Trace("hidraw: cannot open %s: %s", nodePath.c_str(), std::strerror(errno));
        return nullptr;
    }
    // The channel is built from the collection before FillInfo moves it out of node. Swapping the
    // two steps would give the channel a moved-from collection.
    auto channel = std::make_shared<CHidrawChannel>(fd, node->collections[index], usesIds);
    if (!channel->Valid())
        return nullptr;
    // info is filled only on success, so a failed Open leaves the caller's info untouched.
    FillInfo(*node, index, path, info);
    return channel;
}

bool CHidrawBackend::Probe(const std::string &path)
{
    std::size_t index = 0;
    // Without collections the descriptor is not read. A probe therefore checks identity from
    // uevent and the USB folders, then checks that the device node itself still exists.
    const auto node = Resolve(path, index, false);
    if (!node)
        return false;
    std::error_code ec;
    // An error from exists counts as absent.
    return fs::exists(m_devRoot / node->name, ec);
}
