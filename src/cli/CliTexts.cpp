/*
 * Reads the English language file once, on the first lookup, into a map from text id to text, by
 * scanning for Text elements rather than parsing XML. HumanText returns the mapped text when it is
 * not empty, otherwise a name built from the id. HumanCaption does this for each "+"-separated
 * part that looks like a text id.
 */
#include "cli/CliTexts.h"

#include "platform/Folders.h"

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace {

std::string Unescaped(const std::string &text)
{
    static const std::pair<const char *, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    // Only the five listed entities are decoded; any other "&" is copied as it stands, so
    // "a&amp;b" gives "a&b".
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto &[entity, c] : kEntities) {
                const std::string e(entity);
                if (text.compare(i, e.size(), e) == 0) {
                    out += c;
                    // One less, because the loop's ++i steps past the entity's last character.
                    i += e.size() - 1;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += text[i];
    }
    return out;
}

// <Text id="ID">TEXT</Text> elements of the language file.
std::map<std::string, std::string> ReadTexts()
{
    std::map<std::string, std::string> texts;
    // A missing or unreadable file gives an empty string and an empty map, so every id falls back
    // to NameFromId.
    std::ifstream file(ProgramDataDir() / "skin" / "lan_en.xml", std::ios::binary);
    std::stringstream buffer;
    buffer << file.rdbuf();
    const std::string xml = buffer.str();
    const std::string open = "<Text id=\"";
    for (std::size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at)) {
        at += open.size();
        const std::size_t idEnd = xml.find('"', at);
        // Each find starts from the one before it, and npos is carried through, so an element cut
        // short stops the scan.
        const std::size_t textStart = idEnd == std::string::npos ? idEnd : xml.find('>', idEnd);
        const std::size_t textEnd =
            textStart == std::string::npos ? textStart : xml.find("</Text>", textStart);
        if (textEnd == std::string::npos)
            break;
        // A later element with the same id replaces an earlier one.
        texts[xml.substr(at, idEnd - at)] =
            Unescaped(xml.substr(textStart + 1, textEnd - textStart - 1));
        at = textEnd;
    }
    return texts;
}

// A name from an id the language file lacks: its last words, spaced.
std::string NameFromId(const std::string &id)
{
    std::string name = id;
    for (const char *prefix :
         {"keyboard_key_", "mouse_key_", "custem_", "media_", "system_", "web_", "wed_"}) {
        const std::string p(prefix);
        // Only the first matching prefix is removed, and never when it is the whole id; for
        // example, "media_play_pause_text" loses "media_", then "_text", and becomes "play pause".
        if (name.rfind(p, 0) == 0 && name.size() > p.size()) {
            name = name.substr(p.size());
            break;
        }
    }
    for (const char *suffix : {"_text", "_txt"}) {
        const std::string s(suffix);
        if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0)
            name.resize(name.size() - s.size());
    }
    for (char &c : name) {
        if (c == '_')
            c = ' ';
    }
    return name;
}

const std::map<std::string, std::string> &Texts()
{
    // call_once loads the file a single time even when several threads make their first lookup
    // together; every later call shares the map.
    static std::once_flag once;
    static std::map<std::string, std::string> texts;
    std::call_once(once, [] { texts = ReadTexts(); });
    return texts;
}

// Lower-case words joined by "_" that the file has or that start like the
// key and function names.
bool IsTextId(const std::string &text)
{
    if (Texts().contains(text))
        return true;
    for (const char *prefix :
         {"keyboard_key_", "mouse_key_", "custem_", "media_", "system_", "web_", "wed_", "gun_"}) {
        if (text.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

} // namespace

std::string HumanText(const std::string &id)
{
    if (const auto it = Texts().find(id); it != Texts().end() && !it->second.empty())
        return it->second;
    return NameFromId(id);
}

std::string HumanCaption(const std::string &joinedIds)
{
    std::string out;
    std::size_t start = 0;
    // The "<=" also handles an empty part after a trailing "+"; for example, "ctrl+a" gives the
    // parts "ctrl" and "a", and the loop ends once start passes the end.
    while (start <= joinedIds.size()) {
        std::size_t plus = joinedIds.find('+', start);
        if (plus == std::string::npos)
            plus = joinedIds.size();
        const std::string id = joinedIds.substr(start, plus - start);
        // Parts not recognised as text ids are kept as written.
        out += (out.empty() ? "" : "+") + (IsTextId(id) ? HumanText(id) : id);
        start = plus + 1;
    }
    return out;
}
