#pragma once

#include <string>

// Versions written as numbers joined by dots ("1.10.0"), compared part by
// part as numbers; a missing part counts as 0, so "1.2" equals "1.2.0".
// A leading "V" or "v" is ignored. Returns <0, 0 or >0.
int CompareVersions(const std::string &a, const std::string &b);

// True when text is a dotted version: digits, optionally in several parts
// joined by single dots, after an optional "V".
bool IsVersionText(const std::string &text);

// The dotted text with every dot removed, read as a decimal number (the form
// the update service is sent: "1.0.3" gives 103). 0 when it is not a version.
unsigned long DotlessVersionNumber(const std::string &text);
