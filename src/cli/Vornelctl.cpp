#include "cli/Vornelctl.h"

#include "cli/Commands.h"
#include "cli/DemoDevices.h"
#include "cli/StoreNotices.h"
#include "device/HidBackend.h"
#include "platform/Folders.h"

#include <ostream>

namespace {

void PrintUsage(std::ostream &out)
{
    out << "usage: vornelctl [--demo[=LIST]] [--demo-reset] [--trace-frames] [--json]\n"
           "                 [--data-dir DIR] COMMAND [ARGS]\n"
           "\n"
           "  --demo[=LIST]    emulated devices instead of hardware; LIST is a comma list of\n"
           "                   mouse, mouse-wireless, keyboard, keyboard-wireless, mousepad,\n"
           "                   headset (default: mouse,keyboard,mousepad,headset)\n"
           "  --demo-reset     start the emulated devices from their factory state\n"
           "  --trace-frames   print every HID report written (>) and read (<) on stderr\n"
           "  --json           machine-readable output\n"
           "  --data-dir DIR   the per-user data folder\n"
           "\n"
           "commands:\n";
    for (const CliCommand &command : CliCommands()) {
        std::string head = std::string(command.name);
        if (*command.arguments != '\0')
            head += std::string(" ") + command.arguments;
        out << "  " << head;
        out << std::string(head.size() < 26 ? 26 - head.size() : 1, ' ') << command.summary << '\n';
    }
}

bool ParseDemoList(const std::string &list, CliOptions &options, std::string &error)
{
    options.demoDevices.clear();
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string name = list.substr(start, end - start);
        if (!IsDemoDeviceName(name)) {
            error = "unknown demo device '" + name +
                    "' (known: mouse, mouse-wireless, keyboard, keyboard-wireless, mousepad, "
                    "headset)";
            return false;
        }
        options.demoDevices.push_back(name);
        start = end + 1;
    }
    return true;
}

} // namespace

int ParseGlobalOptions(const std::vector<std::string> &args, CliOptions &options, bool &help,
                       std::string &error)
{
    help = false;
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg.empty() || arg[0] != '-')
            break;
        if (arg == "-h" || arg == "--help") {
            help = true;
        } else if (arg == "--demo") {
            options.demo = true;
        } else if (arg.rfind("--demo=", 0) == 0) {
            options.demo = true;
            if (!ParseDemoList(arg.substr(7), options, error))
                return -1;
        } else if (arg == "--demo-reset") {
            options.demoReset = true;
        } else if (arg == "--trace-frames") {
            options.traceFrames = true;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--data-dir" || arg.rfind("--data-dir=", 0) == 0) {
            std::string dir;
            if (arg == "--data-dir") {
                if (i + 1 >= args.size()) {
                    error = "--data-dir needs a folder";
                    return -1;
                }
                dir = args[++i];
            } else {
                dir = arg.substr(11);
            }
            if (dir.empty()) {
                error = "--data-dir needs a folder";
                return -1;
            }
            options.dataDir = dir;
        } else {
            error = "unknown option '" + arg + "' (see vornelctl --help)";
            return -1;
        }
    }
    return static_cast<int>(i);
}

int RunVornelctl(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
                 CEvent *interrupt)
{
    CliOptions options;
    bool help = false;
    std::string error;
    const int at = ParseGlobalOptions(args, options, help, error);
    if (at < 0) {
        err << "vornelctl: " << error << '\n';
        return kExitUsage;
    }
    if (help) {
        PrintUsage(out);
        return kExitOk;
    }
    if (static_cast<std::size_t>(at) >= args.size()) {
        err << "vornelctl: no command given (see vornelctl --help)\n";
        return kExitUsage;
    }
    const CliCommand *command = FindCliCommand(args[static_cast<std::size_t>(at)]);
    if (command == nullptr) {
        err << "vornelctl: unknown command '" << args[static_cast<std::size_t>(at)]
            << "' (see vornelctl --help)\n";
        return kExitUsage;
    }
    if (!options.dataDir.empty())
        SetUserDataRoot(options.dataDir);
    SetHidFrameTrace(options.traceFrames);
    const std::vector<std::string> rest(args.begin() + at + 1, args.end());
    const bool json = options.json;
    ForgetStoreNotices();
    int status = kExitOk;
    {
        CCliContext context(std::move(options), out, err, interrupt);
        status = command->run(context, rest);
    }
    PrintStoreNotices(err, json);
    return status;
}
