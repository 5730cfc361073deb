#include "headset/sdk/OsConfState.h"

#include "platform/SafeFile.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace {

constexpr std::size_t kMaxLine = 1024;
constexpr std::size_t kMaxEntries = 4096;

// Device names come from the sound server; tabs and line ends would break
// the file's lines.
std::string Clean(const std::string &text)
{
    std::string out = text.substr(0, 256);
    for (char &c : out) {
        if (c == '\t' || c == '\n' || c == '\r')
            c = '_';
    }
    return out;
}

} // namespace

std::filesystem::path COsConfState::DefaultPath()
{
    if (const char *file = std::getenv("VORNEL_OSCONF_STATE"); file != nullptr && *file != '\0')
        return file;
    std::filesystem::path root;
    if (const char *data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/')
        root = data;
    else if (const char *home = std::getenv("HOME"); home != nullptr && *home == '/')
        root = std::filesystem::path(home) / ".local" / "share";
    else
        return {};
    return root / "VORNEL KEYBOARD R30" / "HD" / "osConfLib.state";
}

void COsConfState::Load(const std::filesystem::path &file)
{
    m_file = file;
    m_values.clear();
    m_saved = false;
    if (file.empty())
        return;
    // Only a regular file of sane size is read: a FIFO, a device node or a
    // link to one in its place would block or never end.
    std::error_code ec;
    constexpr std::uintmax_t kMaxBytes = 1 << 20;
    if (!std::filesystem::is_regular_file(file, ec) ||
        std::filesystem::file_size(file, ec) > kMaxBytes || ec)
        return;
    std::ifstream in(file);
    std::string line;
    std::size_t entries = 0;
    while (std::getline(in, line) && entries < kMaxEntries) {
        if (line.size() > kMaxLine)
            continue;
        const std::size_t a = line.find('\t');
        const std::size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
        if (b == std::string::npos)
            continue;
        m_values[line.substr(0, a)][line.substr(a + 1, b - a - 1)] = line.substr(b + 1);
        ++entries;
    }
    m_saved = in.eof();
}

std::optional<std::string> COsConfState::Get(const std::string &device,
                                             const std::string &property) const
{
    const auto d = m_values.find(Clean(device));
    if (d == m_values.end())
        return std::nullopt;
    const auto p = d->second.find(property);
    if (p == d->second.end())
        return std::nullopt;
    return p->second;
}

bool COsConfState::Set(const std::string &device, const std::string &property,
                       const std::string &value)
{
    std::string &stored = m_values[Clean(device)][Clean(property)];
    const std::string cleaned = Clean(value);
    // A value set again as it stands is not written again.
    if (stored == cleaned && m_saved)
        return true;
    stored = cleaned;
    m_saved = Save();
    return m_saved;
}

// Several programs may hold the library at once (the window and vornelctl):
// each write goes through its own temporary file, reaches the disk and then
// replaces the file whole.
bool COsConfState::Save() const
{
    if (m_file.empty())
        return false;
    std::error_code ec;
    std::filesystem::create_directories(m_file.parent_path(), ec);
    std::string bytes;
    for (const auto &[device, properties] : m_values)
        for (const auto &[property, value] : properties)
            bytes += device + '\t' + property + '\t' + value + '\n';
    return safefile::WriteFileAtomically(m_file, bytes);
}
