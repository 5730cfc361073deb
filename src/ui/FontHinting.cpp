#include "ui/FontHinting.h"

#include <fontconfig/fontconfig.h>

namespace fonthinting {

bool HonourUnhintedFonts()
{
    // A "font" rule runs on the matched font after the system's own rules,
    // so it sees the hinting switch they set.
    static const char kRule[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <match target="font">
    <test name="hinting" compare="eq"><bool>false</bool></test>
    <edit name="hintstyle" mode="assign"><const>hintnone</const></edit>
  </match>
</fontconfig>
)";
    static const bool loaded =
        FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(),
                                       reinterpret_cast<const FcChar8 *>(kRule), FcTrue) == FcTrue;
    return loaded;
}

} // namespace fonthinting
