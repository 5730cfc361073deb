#pragma once

#include <string>

// What the command line asks for. The program itself takes no options; the
// render mode is a tool for looking at layouts without a display.
struct CommandLine
{
    bool renderLayout = false;
    std::string layout;
    std::string outFile;
    int language = -1; // a language index; -1 keeps the saved language
    int dpi = 96;      // the display DPI the windows are drawn for
    std::string error; // set when the arguments make no sense
};

CommandLine ParseCommandLine(int argc, const char *const *argv);
