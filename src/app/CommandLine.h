#pragma once

#include <string>
#include <vector>

// What the command line asks for. The program itself takes no options; the
// render mode is a tool for looking at layouts without a display, the demo
// mode runs the program on emulated devices.
struct CommandLine
{
    // --help, --version: print and end.
    bool help = false;
    bool version = false;
    bool renderLayout = false;
    std::string layout;
    std::string outFile;
    int language = -1; // a language index; -1 keeps the saved language
    int dpi = 96;      // the display DPI the windows are drawn for
    // --demo[=LIST]: the emulated devices of LIST (empty: the default set)
    bool demo = false;
    std::vector<std::string> demoDevices;
    bool demoReset = false;
    // --screenshot FILE: save the main window once the devices are there,
    // with the page of --page FAMILY selected, and end.
    std::string screenshot;
    std::string page;
    // --tab NAME: the function tab shown in the screenshot (light, keys,
    // macros, system, pointer, voice, magic, virtual); empty: the family's
    // performance tab where it has one.
    std::string tab;
    // --window NAME: the screenshot shows that small window instead (colour,
    // music).
    std::string window;
    std::string error; // set when the arguments make no sense
};

CommandLine ParseCommandLine(int argc, const char *const *argv);

// The text --help prints.
const char *CommandLineHelp();
