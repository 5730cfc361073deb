/*
 * Reads and compares dotted decimal version texts for the update check. IsVersionText decides
 * whether a text is a strict dotted version, CompareVersions splits both texts into numeric parts
 * and compares them in order, and DotlessVersionNumber drops the dots to give the single-number
 * form.
 */
#include "update/VersionCompare.h"

#include <cctype>
#include <vector>

namespace {

std::string WithoutPrefix(const std::string &text)
{
    if (!text.empty() && (text[0] == 'V' || text[0] == 'v'))
        return text.substr(1);
    return text;
}

// The parts of a version; parts too long to be a number saturate.
std::vector<unsigned long long> Parts(const std::string &text)
{
    // Reading stops at the first character that is neither digit nor dot, so "1.2-beta" gives {1,
    // 2}, "1..2" gives {1, 0, 2} and empty text gives {0}.
    std::vector<unsigned long long> parts;
    unsigned long long value = 0;
    bool any = false;
    for (char c : WithoutPrefix(text)) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            // Once a part passes 10^12 further digits are ignored, which keeps it within 64 bits.
            value = value > 1000000000000ULL ? value : value * 10 + unsigned(c - '0');
            any = true;
        } else if (c == '.') {
            parts.push_back(any ? value : 0);
            value = 0;
            any = false;
        } else {
            break;
        }
    }
    parts.push_back(value);
    return parts;
}

} // namespace

bool IsVersionText(const std::string &text)
{
    const std::string body = WithoutPrefix(text);
    // An empty text, or one that starts or ends with a dot such as "1.", is refused.
    if (body.empty() || body.front() == '.' || body.back() == '.')
        return false;
    char previous = 0;
    for (char c : body) {
        if (c == '.') {
            // Two dots in a row, as in "1..2", are refused.
            if (previous == '.')
                return false;
        } else if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
        previous = c;
    }
    return true;
}

int CompareVersions(const std::string &a, const std::string &b)
{
    const auto pa = Parts(a);
    const auto pb = Parts(b);
    const size_t n = pa.size() > pb.size() ? pa.size() : pb.size();
    for (size_t i = 0; i < n; ++i) {
        const unsigned long long x = i < pa.size() ? pa[i] : 0;
        const unsigned long long y = i < pb.size() ? pb[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

unsigned long DotlessVersionNumber(const std::string &text)
{
    if (!IsVersionText(text))
        return 0;
    unsigned long value = 0;
    for (char c : WithoutPrefix(text)) {
        if (c == '.')
            continue;
        // Past 10^8 the value so far is returned without more digits; "V2.10" gives 210.
        if (value > 100000000UL)
            return value;
        value = value * 10 + unsigned(c - '0');
    }
    return value;
}
