#pragma once

// Qt takes a font's hint style from fontconfig but not its switch that turns
// hinting off, so a font the system configures unhinted (the CJK font of
// fonts-wqy-microhei is one) is drawn through FreeType's automatic hinter,
// which reads reference glyphs from all over the font file: about 2 MiB
// resident for a single caption in that font.
namespace fonthinting {

// Adds a rule to the process's fontconfig setup that gives every font
// configured with hinting off the hint style "none", so Qt draws such fonts
// unhinted as the configuration asks (and as other toolkits draw them).
// Fonts already in use keep how they are drawn: call before the first text.
// False when fontconfig refused the rule.
bool HonourUnhintedFonts();

} // namespace fonthinting
