/*
 * Small string helpers: removing a character, trimming, testing for blank text, fixed-width hex,
 * and splitting a name at its last underscore.
 */
#include "platform/TextUtil.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

std::string RemoveChar(std::string text, char c)
{
    text.erase(std::remove(text.begin(), text.end(), c), text.end());
    return text;
}

std::string Trimmed(const std::string &text)
{
    // Only space, tab and CR are trimmed, so a newline at either end stays.
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool IsBlank(const std::string &text)
{
    // isspace also counts newlines, so "\n" is blank even though Trimmed keeps it; empty text is
    // blank.
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char ch) { return std::isspace(ch) != 0; });
}

std::string ToHex8(std::uint32_t value)
{
    char buffer[9];
    std::snprintf(buffer, sizeof buffer, "%08X", value);
    return buffer;
}

std::optional<std::pair<std::string, int>> SplitAtLastUnderscore(const std::string &name)
{
    const size_t pos = name.rfind('_');
    if (pos == std::string::npos)
        return std::nullopt;
    const char *first = name.data() + pos + 1;
    const char *last = name.data() + name.size();
    int value = 0;
    // from_chars accepts a leading '-', so "a_-3" gives {"a_", -3}. An empty rest, trailing
    // characters or int overflow give nothing.
    const auto [end, error] = std::from_chars(first, last, value);
    if (first == last || error != std::errc() || end != last)
        return std::nullopt;
    return std::make_pair(name.substr(0, pos + 1), value);
}
