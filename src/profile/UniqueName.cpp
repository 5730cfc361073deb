/*
 * Produces display names that do not clash with a list, ignoring case. Each generator starts from
 * a candidate and changes it while ContainsIgnoringCase finds it in the list. Each therefore
 * returns the first free name of its own sequence.
 */
#include "profile/UniqueName.h"

#include <algorithm>

namespace names {

namespace {

char Lower(char c)
{
    // Only A-Z are folded; every other byte compares exactly.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Numbered(const char *pattern, int n)
{
    std::string text(pattern);
    const size_t at = text.find("%d");
    // A pattern without %d gets the number appended: "Slot" with 3 gives "Slot3".
    if (at == std::string::npos)
        return text + std::to_string(n);
    return text.replace(at, 2, std::to_string(n));
}

} // namespace

bool SameIgnoringCase(const std::string &a, const std::string &b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

bool ContainsIgnoringCase(const std::vector<std::string> &list, const std::string &name)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string &item) { return SameIgnoringCase(item, name); });
}

std::string FirstFreeNumbered(const std::vector<std::string> &list, const char *pattern)
{
    // A list of n names leaves one of the first n + 1 numbers free.
    for (int n = 1;; ++n) {
        std::string candidate = Numbered(pattern, n);
        if (!ContainsIgnoringCase(list, candidate))
            return candidate;
    }
}

std::string CopyName(const std::vector<std::string> &list, const std::string &base)
{
    std::string candidate = base + " copy";
    while (ContainsIgnoringCase(list, candidate))
        candidate += " copy";
    return candidate;
}

std::string ImportedProfileName(const std::vector<std::string> &list, const std::string &base)
{
    std::string candidate = base;
    // With the list {"A", "A(1)"} and base "A", the candidates are "A", then "A(1)", then
    // "A(1)(2)", which is returned.
    for (int n = 1; ContainsIgnoringCase(list, candidate); ++n)
        candidate += "(" + std::to_string(n) + ")";
    return candidate;
}

std::string ImportedMacroName(const std::vector<std::string> &list, const std::string &base)
{
    std::string candidate = base;
    // Each step replaces the whole candidate: with the list {"M", "2"} and base "M", the
    // candidates are "2" and then "3".
    for (int n = 2; ContainsIgnoringCase(list, candidate); ++n)
        candidate = std::to_string(n);
    return candidate;
}

} // namespace names
