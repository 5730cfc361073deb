#include "cli/HelpText.h"

#include "cli/Commands.h"
#include "cli/SettingsTable.h"

#include <ostream>

#ifndef VORNEL_VERSION
#define VORNEL_VERSION "0"
#endif

namespace {

struct OptionHelp
{
    const char *name;
    const char *text;
};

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

constexpr ExitHelp kExits[] = {
    {0, "done"},
    {1, "the device or a file refused or failed"},
    {2, "usage error: unknown command, option, setting or a value out of range; nothing changed"},
    {3, "no such device connected"},
};

// Words wrapped to width columns, each line after the first indented.
void Wrapped(std::ostream &out, const std::string &text, std::size_t indent, std::size_t width)
{
    std::size_t column = indent;
    std::size_t start = 0;
    bool first = true;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        if (!first && column + 1 + word.size() > width) {
            out << '\n' << std::string(indent, ' ');
            column = indent;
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
    constexpr std::size_t kAt = 28;
    out << "  " << head;
    if (head.size() + 2 >= kAt)
        out << '\n' << std::string(kAt, ' ');
    else
        out << std::string(kAt - 2 - head.size(), ' ');
    Wrapped(out, text, kAt, 79);
}

std::string Synopsis(const CliCommand &command)
{
    std::string head = command.name;
    if (*command.arguments != '\0')
        head += std::string(" ") + command.arguments;
    return head;
}

// Roff text: backslashes and hyphens escaped, no line starting with a dot.
std::string Roff(const std::string &text)
{
    std::string escaped;
    for (char c : text) {
        if (c == '\\')
            escaped += "\\e";
        else if (c == '-')
            escaped += "\\-";
        else
            escaped += c;
    }
    if (!escaped.empty() && (escaped[0] == '.' || escaped[0] == '\''))
        escaped = "\\&" + escaped;
    return escaped;
}

void ManSettings(std::ostream &out)
{
    for (const std::string &family : SettingsFamilies()) {
        const CSettingsTable *table = SettingsTableOf(family);
        out << ".SS " << Roff(family) << "\n";
        for (const SettingDef &d : table->Defs()) {
            out << ".TP\n.B " << Roff(d.name) << "\n" << Roff(d.meaning);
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
    out << ".TH VORNELCTL 1 \"\" \"vornel " << VornelVersion() << "\" \"User Commands\"\n"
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
    for (const OptionHelp &o : kOptions)
        out << ".TP\n.B " << Roff(o.name) << "\n" << Roff(o.text) << ".\n";
    out << ".SH COMMANDS\n";
    for (const CliCommand &c : CliCommands())
        out << ".TP\n.B " << Roff(Synopsis(c)) << "\n" << Roff(c.summary) << ".\n";
    out << ".SH SETTINGS\nThe names \\fBget\\fR prints and \\fBset\\fR takes, per family "
           "(also shown by \\fBvornelctl set\\fR \\fIFAMILY\\fR \\fB\\-\\-help\\fR).\n";
    ManSettings(out);
    ManExits(out);
    out << ".SH FILES\n.TP\n.I $XDG_DATA_HOME/VORNEL KEYBOARD R30/\nprofiles, macros and the "
           "demo devices' memory, one folder per family.\n"
        << ".SH NOTES\nWithout access to the device nodes, install the udev rule that "
           "\\fBvornelctl udev\\-rules\\fR prints (see the README).\n"
        << ".SH SEE ALSO\n.BR vornel (1)\n";
}

void ManVornel(std::ostream &out)
{
    out << ".TH VORNEL 1 \"\" \"vornel " << VornelVersion() << "\" \"User Commands\"\n"
        << ".SH NAME\nvornel \\- configuration window for VORNEL mice, keyboards, mousepads "
           "and headsets\n"
        << ".SH SYNOPSIS\n.B vornel\n[\\fB\\-\\-demo\\fR[=\\fILIST\\fR]] "
           "[\\fB\\-\\-demo\\-reset\\fR] [\\fB\\-\\-page\\fR \\fIFAMILY\\fR] "
           "[\\fB\\-\\-screenshot\\fR \\fIFILE\\fR]\n.br\n.B vornel\n"
           "\\fB\\-\\-render\\-layout\\fR \\fILAYOUT\\fR \\fB\\-\\-out\\fR \\fIFILE.png\\fR "
           "[\\fB\\-\\-language\\fR \\fIN\\fR] [\\fB\\-\\-dpi\\fR \\fIN\\fR]\n"
        << ".SH DESCRIPTION\n"
        << "vornel finds the connected devices, gives each a page and edits its profile: DPI "
           "stages, report rate, buttons and keys, macros, lighting, and the headset's "
           "equaliser, microphone and voice effects. Only one instance runs per user.\n"
        << ".SH OPTIONS\n"
        << ".TP\n.B \\-\\-demo[=LIST]\nemulated devices instead of hardware (LIST as for "
           "vornelctl).\n"
        << ".TP\n.B \\-\\-demo\\-reset\nstart the emulated devices from their factory state.\n"
        << ".TP\n.BI \\-\\-page \" FAMILY\"\nopen the page of mouse, keyboard, mousepad or "
           "headset.\n"
        << ".TP\n.BI \\-\\-screenshot \" FILE\"\nsave a picture of the window and exit.\n"
        << ".TP\n.BI \\-\\-render\\-layout \" LAYOUT\"\nrender a layout offscreen to the file "
           "of \\fB\\-\\-out\\fR, in language \\fB\\-\\-language\\fR and at \\fB\\-\\-dpi\\fR "
           "48 to 192.\n"
        << ".SH SETTINGS\nWhat the device pages edit, by the names vornelctl uses for "
           "them.\n";
    ManSettings(out);
    out << ".SH FILES\n.TP\n.I $XDG_DATA_HOME/VORNEL KEYBOARD R30/\nprofiles, macros and "
           "settings, one folder per family.\n"
        << ".SH SEE ALSO\n.BR vornelctl (1)\n";
}

} // namespace

const char *VornelVersion()
{
    return VORNEL_VERSION;
}

void PrintUsage(std::ostream &out)
{
    out << "usage: vornelctl [OPTIONS] COMMAND [ARGS]\n\noptions:\n";
    for (const OptionHelp &o : kOptions)
        Column(out, o.name, o.text);
    out << "\ncommands:\n";
    for (const CliCommand &command : CliCommands())
        Column(out, Synopsis(command), command.summary);
    out << "\nsettings: vornelctl set FAMILY --help lists a family's settings with their\n"
           "ranges; get prints NAME=VALUE lines that set takes back (set FAMILY -).\n"
           "\nexit status:\n";
    for (const ExitHelp &e : kExits)
        Column(out, std::to_string(e.status), e.text);
}

bool PrintCommandHelp(std::ostream &out, const std::vector<std::string> &words)
{
    if (words.empty()) {
        PrintUsage(out);
        return true;
    }
    const CliCommand *command = FindCliCommand(words[0]);
    if (command == nullptr)
        return false;
    if ((words[0] == "get" || words[0] == "set") && words.size() > 1) {
        const CSettingsTable *table = SettingsTableOf(words[1]);
        if (table == nullptr)
            return false;
        table->PrintHelp(out);
        return true;
    }
    out << "usage: vornelctl " << Synopsis(*command) << "\n\n";
    Wrapped(out, command->summary, 0, 79);
    if (words[0] == "get" || words[0] == "set")
        out << "\nvornelctl set FAMILY --help lists the settings of mouse, keyboard, mousepad "
               "or headset.\n";
    return true;
}

bool PrintManPage(std::ostream &out, const std::string &program)
{
    if (program == "vornelctl")
        ManVornelctl(out);
    else if (program == "vornel")
        ManVornel(out);
    else
        return false;
    return true;
}
