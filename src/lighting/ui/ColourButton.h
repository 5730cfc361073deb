#pragma once

#include <cstdint>

class QWidget;

// The colour a button shows as its background, kept on the button so it
// can be read back exactly (ARGB; opaque).
namespace ColourButton {

void SetColour(QWidget *button, std::uint32_t argb);
// The button's colour; 0 for a missing button or one without a colour.
std::uint32_t Colour(const QWidget *button);
// A rainbow in place of one colour (colour cycling).
void SetCycling(QWidget *button, bool cycling);

} // namespace ColourButton
