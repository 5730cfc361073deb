/*
 * Reads and writes single values in INI-style files. Every call loads all lines, then scans
 * section headers and key lines, comparing names without regard to case. A write edits the line
 * list and saves all of it to a temporary file, which is then renamed over the original. Helpers
 * split a line into a section name or a trimmed key and value. Writes work on the first matching
 * section only; reads go through every section of that name.
 */
#include "ui/IniFile.h"

#include "platform/TextUtil.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool SameName(const std::string &a, const std::string &b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               // Compared as unsigned char, since std::tolower on a negative char value is
               // undefined.
               return std::tolower(x) == std::tolower(y);
           });
}

std::vector<std::string> ReadLines(const fs::path &file)
{
    std::vector<std::string> lines;
    // A file that cannot be opened reads as no lines, so a write then starts a new file.
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// "[name]" gives name; other lines give nothing.
bool SectionName(const std::string &line, std::string &name)
{
    const std::string t = Trimmed(line);
    // Both brackets must be present after trimming; "[]" gives an empty name.
    if (t.size() < 2 || t.front() != '[' || t.back() != ']')
        return false;
    name = Trimmed(t.substr(1, t.size() - 2));
    return true;
}

bool KeyOf(const std::string &line, std::string &key, std::string &value)
{
    // Split at the first '=', so a value may itself hold '='; a line without one is not a key.
    const auto eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    key = Trimmed(line.substr(0, eq));
    value = Trimmed(line.substr(eq + 1));
    return true;
}

} // namespace

namespace IniFile {

bool WriteString(const fs::path &file, const std::string &section, const std::string &key,
                 const std::string &value)
{
    // A line break inside a value or name would forge further lines.
    for (const std::string *s : {&section, &key, &value}) {
        if (s->find_first_of("\r\n") != std::string::npos)
            return false;
    }
    std::vector<std::string> lines = ReadLines(file);
    const std::string entry = key + "=" + value;
    bool inSection = false;
    bool done = false;
    size_t sectionEnd = lines.size();
    bool sectionFound = false;
    // Only the first section whose name matches is searched; the next header after it marks where
    // that section ends and stops the scan.
    for (size_t i = 0; i < lines.size() && !done; ++i) {
        std::string name, k, v;
        if (SectionName(lines[i], name)) {
            if (inSection) {
                sectionEnd = i;
                break;
            }
            inSection = SameName(name, section);
            sectionFound = sectionFound || inSection;
            continue;
        }
        if (inSection && KeyOf(lines[i], k, v) && SameName(k, key)) {
            lines[i] = entry;
            done = true;
        }
    }
    if (!done) {
        // Example: with lines "[A]", "x=1", "", "[B]", writing y=2 to A sets sectionEnd to 3, then
        // steps back over the blank line, so "y=2" goes in at index 2, ahead of the blank.
        if (sectionFound) {
            // Insert after the section's last non-empty line.
            size_t at = sectionEnd;
            while (at > 0 && Trimmed(lines[at - 1]).empty())
                --at;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), entry);
        } else {
            // A missing section is appended at the end of the file together with the entry.
            lines.push_back("[" + section + "]");
            lines.push_back(entry);
        }
    }

    std::error_code ec;
    if (file.has_parent_path())
        fs::create_directories(file.parent_path(), ec);
    fs::path temp = file;
    // The temporary name carries the process id, so two processes writing the same file use
    // different temporaries.
    temp += ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        for (const std::string &line : lines)
            out << line << '\n';
        // A failed write returns before the rename, so the original file stays as it was.
        if (!out.good())
            return false;
    }
    // std::filesystem::rename replaces an existing target, so readers see either the old file or
    // the new one.
    fs::rename(temp, file, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

std::string ReadString(const fs::path &file, const std::string &section, const std::string &key,
                       const std::string &fallback)
{
    bool inSection = false;
    for (const std::string &line : ReadLines(file)) {
        std::string name, k, v;
        // Every header sets or clears inSection, so a repeated section of the same name is
        // searched too; the first matching key wins.
        if (SectionName(line, name))
            inSection = SameName(name, section);
        else if (inSection && KeyOf(line, k, v) && SameName(k, key))
            return v;
    }
    return fallback;
}

} // namespace IniFile
