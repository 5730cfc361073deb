#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

// Small text helpers. Text is UTF-8 throughout the program, so the original
// wide/ANSI/OEM conversions have no counterpart here.

// Removes every occurrence of c from text.
std::string RemoveChar(std::string text, char c);

// text without the spaces, tabs and carriage returns at either end.
std::string Trimmed(const std::string &text);

// True when text is empty after trimming white space on both ends.
bool IsBlank(const std::string &text);

// value as eight upper-case hexadecimal digits ("0000ABCD").
std::string ToHex8(std::uint32_t value);

// Splits a control name at its last "_": the text up to and including the
// "_" and the integer value of the rest ("DPI_slider_3" → {"DPI_slider_", 3}).
// Nothing when there is no "_" or the rest is not a decimal number.
std::optional<std::pair<std::string, int>> SplitAtLastUnderscore(const std::string &name);
