/*
 * Builds the vornelctl usage text, the help of one command, and the roff manual pages of vornelctl
 * and vornel. Options and exit statuses come from the two local tables, commands from
 * CliCommands() and settings from the settings tables, so --help, help COMMAND and man print the
 * same lists. Only the vornel page's options and exit statuses are written out by hand. Plain text
 * goes through Column and Wrapped for a 79-column layout. Roff text goes through Roff so that
 * hyphens, backslashes and leading dots are not read as roff markup.
 */
#include "cli/HelpText.h"

#include "cli/Commands.h"
#include "cli/SettingsTable.h"

#include <ostream>

#ifndef VORNEL_VERSION
// Without a version from the build, --version and both manual page headers show "0".
#define VORNEL_VERSION "0"
#endif

namespace {

// One entry of the options list, printed by PrintUsage as a column and by the vornelctl manual
// page as a .TP entry.
struct OptionHelp
{
    const char *name;
    const char *text;
};

// The order here is the order of --help and of the OPTIONS section of the vornelctl page.
constexpr OptionHelp kOptions[] = {
    {"--demo[=LIST]", "emulated devices instead of hardware; LIST is a comma list of mouse, "
                      "mouse-wireless, keyboard, keyboard-wireless, mousepad, headset, each at "
                      "most once (default: mouse,keyboard,mousepad,headset)"},
    {"--demo-reset", "start the emulated devices from their factory state (with --demo)"},
    {"--trace-frames", "print every HID report written (>) and read (<) on stderr"},
    {"--json", "machine-readable output: one JSON value per line, errors as "
               "{\"error\": MESSAGE, \"exit\": STATUS}"},
    {"--data-dir DIR", "the per-user data folder (an existing or creatable folder)"},
    {"--version", "print the version and exit"},
    {"-h, --help", "this help; COMMAND --help or help COMMAND for one command"},
};

struct ExitHelp
{
    int status;
    const char *text;
};

// Listed in --help and in the vornelctl page's EXIT STATUS section; the vornel page writes its own
// exit statuses.
constexpr ExitHelp kExits[] = {
    {0, "done"},
    {1, "the device or a file refused or failed"},
    {2, "usage error: unknown command, option, setting or a value out of range; nothing changed"},
    {3, "no such device connected"},
};

// Words wrapped to width columns, each line after the first indented.
void Wrapped(std::ostream &out, const std::string &text, std::size_t indent, std::size_t width)
{
    // column counts the characters on the current output line and starts at indent, because the
    // caller has already filled those columns (Column pads the head to 28).
    std::size_t column = indent;
    std::size_t start = 0;
    bool first = true;
    // Words are split on single spaces; start moves one past each space, so the loop ends after
    // the last word.
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        // The first word of a line is always printed, even when it is longer than the width, so a
        // long word never loops. Example with indent 28 and width 79: at column 70 a 9-letter word
        // needs 70+1+9=80 columns, so the line breaks and the word starts at column 28.
        if (!first && column + 1 + word.size() > width) {
            out << '\n' << std::string(indent, ' ');
            column = indent;
            // first is set again so the word after the break gets no leading space.
            first = true;
        }
        out << (first ? "" : " ") << word;
        column += word.size() + (first ? 0 : 1);
        first = false;
        start = end + 1;
    }
    out << '\n';
}

void Column(std::ostream &out, const std::string &head, const std::string &text)
{
    // Descriptions start at column 28; the two-space margin plus the head must leave at least one
    // blank before that column.
    constexpr std::size_t kAt = 28;
    out << "  " << head;
    // A head of 26 or more characters leaves no gap, so its text moves to its own line indented
    // 28. Example: "--json" (6 characters) gets 28-2-6=20 spaces, and its text starts on the same
    // line.
    if (head.size() + 2 >= kAt)
        out << '\n' << std::string(kAt, ' ');
    else
        out << std::string(kAt - 2 - head.size(), ' ');
    // Wrapped starts counting at column 28 because that is where the padding above ends.
    Wrapped(out, text, kAt, 79);
}

std::string Synopsis(const CliCommand &command)
{
    // arguments must point at a string, which may be empty; an empty one gives the bare name with
    // no trailing space.
    std::string head = command.name;
    if (*command.arguments != '\0')
        head += std::string(" ") + command.arguments;
    return head;
}

// Roff text: backslashes and hyphens escaped, no line starting with a dot.
std::string Roff(const std::string &text)
{
    std::string escaped;
    // In roff a backslash starts an escape, so it becomes \e. A hyphen becomes \- so that it
    // prints as a minus sign. Example: "--json" becomes "\-\-json".
    for (char c : text) {
        if (c == '\\')
            escaped += "\\e";
        else if (c == '-')
            escaped += "\\-";
        else
            escaped += c;
    }
    // A line starting with a dot or an apostrophe is a roff request, and the zero-width \& keeps
    // it as text. Only the first character of the whole text is checked.
    if (!escaped.empty() && (escaped[0] == '.' || escaped[0] == '\''))
        escaped = "\\&" + escaped;
    return escaped;
}

void ManSettings(std::ostream &out)
{
    for (const std::string &family : SettingsFamilies()) {
        // Every family from SettingsFamilies() needs a settings table, because the pointer is used
        // without a null test.
        const CSettingsTable *table = SettingsTableOf(family);
        out << ".SS " << Roff(family) << "\n";
        for (const SettingDef &d : table->Defs()) {
            out << ".TP\n.B " << Roff(d.name) << "\n" << Roff(d.meaning);
            // Read-only settings get no range. Every other entry ends its meaning with a full stop
            // and lists its values from RangeText().
            if (d.kind == SettingDef::Kind::kReadOnly)
                out << " (read\\-only, shown by get as a comment).\n";
            else
                out << ".\nValues: " << Roff(d.RangeText()) << ".\n";
        }
    }
}

void ManExits(std::ostream &out)
{
    out << ".SH EXIT STATUS\n";
    for (const ExitHelp &e : kExits)
        out << ".TP\n.B " << e.status << "\n" << Roff(e.text) << ".\n";
}

void ManVornelctl(std::ostream &out)
{
    // The sections follow in the usual manual page order: header, name, synopsis, description,
    // options, commands, settings, exit status, files, notes and see also.
    out << ".TH VORNELCTL 1 \"December 2026\" \"vornel " << VornelVersion()
        << "\" \"User Commands\"\n"
        << ".SH NAME\nvornelctl \\- configure VORNEL mice, keyboards, mousepads and headsets "
           "from the command line\n"
        << ".SH SYNOPSIS\n.B vornelctl\n[\\fIOPTIONS\\fR] \\fICOMMAND\\fR [\\fIARGS\\fR]\n"
        << ".SH DESCRIPTION\n"
        << "vornelctl reads and changes the settings of the connected devices, their "
           "profiles and macros, as the vornel window does. "
           "\\fBget\\fR prints NAME=VALUE lines that \\fBset\\fR takes back, so\n"
        << ".RS\n.nf\nvornelctl get mouse > mouse.txt\nvornelctl set mouse \\- < mouse.txt\n"
           ".fi\n.RE\nrestores the settings. Values outside their range are refused, never "
           "clamped.\n"
        << ".SH OPTIONS\n";
    // Options and commands come from the same tables as PrintUsage, so this page and --help list
    // the same entries in the same order.
    for (const OptionHelp &o : kOptions)
        out << ".TP\n.B " << Roff(o.name) << "\n" << Roff(o.text) << ".\n";
    out << ".SH COMMANDS\n";
    for (const CliCommand &c : CliCommands())
        out << ".TP\n.B " << Roff(Synopsis(c)) << "\n" << Roff(c.summary) << ".\n";
    out << ".SH SETTINGS\nThe names \\fBget\\fR prints and \\fBset\\fR takes, per family "
           "(also shown by \\fBvornelctl set\\fR \\fIFAMILY\\fR \\fB\\-\\-help\\fR).\n";
    // The settings section shares ManSettings with the vornel page, so both pages describe the
    // same names and ranges.
    ManSettings(out);
    ManExits(out);
    out << ".SH FILES\n.TP\n.I $XDG_DATA_HOME/VORNEL KEYBOARD R30/\nprofiles, macros and the "
           "demo devices' memory, one folder per family.\n"
        << ".SH NOTES\nWithout access to the device nodes, install the udev rule that "
           "\\fBvornelctl udev\\-rules\\fR prints (see the README).\n"
        << ".SH SEE ALSO\n.BR vornel (1)\n";
}

// The manual page of vornel: its options and behaviour, and the settings its
// pages edit, by the names of the settings tables.
void ManVornel(std::ostream &out)
{
    // Unlike the vornelctl page, the options and exit statuses here are fixed text; only the
    // SETTINGS section below is built from the tables.
    out << ".TH VORNEL 1 \"December 2026\" \"vornel " << VornelVersion() << "\" \"User Commands\"\n"
        << ".SH NAME\n"
        << "vornel \\- configure VORNEL gaming mice, keyboards, mousepads and headsets\n"
        << ".SH SYNOPSIS\n"
        << ".B vornel\n"
        << ".RB [ \\-\\-demo [ =\\fILIST\\fR ]]\n"
        << ".RB [ \\-\\-demo\\-reset ]\n"
        << ".br\n"
        << ".B vornel \\-\\-demo\n"
        << ".RB [ \\-\\-page\n"
        << ".IR FAMILY ]\n"
        << ".B \\-\\-screenshot\n"
        << ".I FILE\n"
        << ".br\n"
        << ".B vornel \\-\\-render\\-layout\n"
        << ".I LAYOUT\n"
        << ".B \\-\\-out\n"
        << ".I FILE\n"
        << ".RB [ \\-\\-language\n"
        << ".IR N ]\n"
        << ".RB [ \\-\\-dpi\n"
        << ".IR N ]\n"
        << ".br\n"
        << ".B vornel\n"
        << ".BR \\-\\-help \" | \" \\-\\-version\n"
        << ".SH DESCRIPTION\n"
        << ".B vornel\n"
        << "finds the supported devices as they are plugged in, lists each connected\n"
        << "device on the left of its window and shows the selected device's page:\n"
        << "DPI stages and report rate, the function of every button or key, macros,\n"
        << "lighting effects, and for the headset the equaliser, microphone, monitor\n"
        << "and surround settings. Settings are written to the device at once and kept\n"
        << "in per-device profiles.\n"
        << ".PP\n"
        << "Only one instance runs for a user: starting the program again brings the\n"
        << "running window to the front. Closing the window keeps the program in the\n"
        << "system tray when the desktop has one; without a tray, closing the window\n"
        << "ends the program. The title bar's menu offers About and Exit.\n"
        << ".SH OPTIONS\n"
        << ".TP\n"
        << ".BR \\-\\-demo [ =\\fILIST\\fR ]\n"
        << "Run on emulated devices instead of real ones: the comma-separated\n"
        << ".I LIST\n"
        << "of mouse, keyboard, mousepad and headset (all four by default). The demo\n"
        << "runs as an instance of its own, beside the real program. The emulated\n"
        << "devices keep their settings between runs.\n"
        << ".TP\n"
        << ".B \\-\\-demo\\-reset\n"
        << "Start the emulated devices from their factory state.\n"
        << ".TP\n"
        << ".BI \\-\\-screenshot \" FILE\"\n"
        << "Draw the main window without a display, save it to\n"
        << ".I FILE\n"
        << "(PNG) once the devices are there, and end.\n"
        << ".TP\n"
        << ".BI \\-\\-page \" FAMILY\"\n"
        << "With\n"
        << ".BR \\-\\-screenshot :\n"
        << "the page shown (mouse, keyboard, mousepad or headset).\n"
        << ".TP\n"
        << ".BI \\-\\-render\\-layout \" LAYOUT \" \\-\\-out \" FILE\"\n"
        << "Draw one layout of the skin to a picture and end;\n"
        << ".B \\-\\-language\n"
        << "and\n"
        << ".B \\-\\-dpi\n"
        << "choose the language index and the scale.\n"
        << ".TP\n"
        << ".B \\-\\-help\n"
        << "Show a summary of the options and end.\n"
        << ".TP\n"
        << ".B \\-\\-version\n"
        << "Show the version and end.\n";
    out << ".SH SETTINGS\nWhat the device pages edit, by the names "
           "\\fBvornelctl get\\fR prints and \\fBvornelctl set\\fR takes.\n";
    // The same per-family settings list as on the vornelctl page.
    ManSettings(out);
    out << ".SH EXIT STATUS\n"
        << "0 on success, also when another instance was asked to show itself;\n"
        << "2 for unusable arguments, a failed screenshot, or when no display can be\n"
        << "opened (set\n"
        << ".B DISPLAY\n"
        << "or\n"
        << ".BR WAYLAND_DISPLAY ,\n"
        << "or use\n"
        << ".BR vornelctl (1)).\n"
        << ".SH FILES\n"
        << ".TP\n"
        << ".I ~/.local/share/VORNEL KEYBOARD R30/\n"
        << "Profiles, macros and lighting lists of each device type, and\n"
        << ".I main.ini\n"
        << "(the window's background).\n"
        << ".TP\n"
        << ".I /usr/share/vornel/\n"
        << "Factory profiles, layouts, images and language files.\n"
        << ".TP\n"
        << ".I /lib/udev/rules.d/70\\-vornel.rules\n"
        << "Gives the user at the seat access to the devices' hidraw nodes.\n"
        << ".SH ENVIRONMENT\n"
        << ".TP\n"
        << ".B XDG_DATA_HOME\n"
        << "Where the per-user data folder is made (default\n"
        << ".IR ~/.local/share ).\n"
        << ".TP\n"
        << ".B VORNEL_DATA_DIR\n"
        << "Another folder holding the program's data.\n"
        << ".SH NOTES\n"
        << "The program also offers the D-Bus service\n"
        << ".B org.vornel.Configurator\n"
        << "on the session bus, and is started by a call to it.\n"
        << ".SH SEE ALSO\n"
        << ".BR vornelctl (1),\n"
        << ".BR udev (7)\n";
}

} // namespace

const char *VornelVersion()
{
    return VORNEL_VERSION;
}

void PrintUsage(std::ostream &out)
{
    // Option names and command synopses form the left column; their texts are wrapped from column
    // 28.
    out << "usage: vornelctl [OPTIONS] COMMAND [ARGS]\n\noptions:\n";
    for (const OptionHelp &o : kOptions)
        Column(out, o.name, o.text);
    out << "\ncommands:\n";
    for (const CliCommand &command : CliCommands())
        Column(out, Synopsis(command), command.summary);
    out << "\nsettings: vornelctl set FAMILY --help lists a family's settings with their\n"
           "ranges; get prints NAME=VALUE lines that set takes back (set FAMILY -).\n"
           "\nexit status:\n";
    // Exit statuses come from the same table as the manual page's EXIT STATUS section.
    for (const ExitHelp &e : kExits)
        Column(out, std::to_string(e.status), e.text);
}

bool PrintCommandHelp(std::ostream &out, const std::vector<std::string> &words)
{
    // With no words the full usage is printed, as for vornelctl --help.
    if (words.empty()) {
        PrintUsage(out);
        return true;
    }
    const CliCommand *command = FindCliCommand(words[0]);
    // An unknown command gives false, and the help command turns that into a usage error naming
    // the words.
    if (command == nullptr)
        return false;
    // Only get and set look at a second word, which must name a family with a settings table.
    // Example: help set mouse prints the mouse table, while help set foo gives false. For other
    // commands, extra words are ignored.
    if ((words[0] == "get" || words[0] == "set") && words.size() > 1) {
        const CSettingsTable *table = SettingsTableOf(words[1]);
        if (table == nullptr)
            return false;
        table->PrintHelp(out);
        return true;
    }
    // Otherwise the usage line, then the summary wrapped at 79 columns from column 0.
    out << "usage: vornelctl " << Synopsis(*command) << "\n\n";
    Wrapped(out, command->summary, 0, 79);
    if (words[0] == "get" || words[0] == "set")
        out << "\nvornelctl set FAMILY --help lists the settings of mouse, keyboard, mousepad "
               "or headset.\n";
    return true;
}

bool PrintManPage(std::ostream &out, const std::string &program)
{
    // Any name other than these two gives false, which the man command reports as a usage error.
    if (program == "vornelctl")
        ManVornelctl(out);
    else if (program == "vornel")
        ManVornel(out);
    else
        return false;
    return true;
}
