/*
 * Reads the global options at the front of the arguments, answers --version and --help at once,
 * looks up the command word and runs that command with the remaining words through a CCliContext.
 * Failures before a command runs go through EarlyError, which prints one line on the error stream
 * and, when --json appears anywhere, a JSON object on the output. After the command word, --json
 * is still honoured and --help turns the call into the help command. The data folder is checked
 * and frame tracing set before the command runs.
 */
#include "cli/Vornelctl.h"

#include "cli/Commands.h"
#include "cli/DemoDevices.h"
#include "cli/HelpText.h"
#include "device/HidBackend.h"
#include "platform/Folders.h"

#include <json/json.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <system_error>
#include <unistd.h>

namespace {

// Splits list at commas. The loop runs while start <= size, so an empty list or a trailing comma
// gives an empty name, which is checked like any other. For "mouse,keyboard": start 0 and end 5
// give "mouse", start 6 and end 14 give "keyboard", and start 15 ends the loop.
bool ParseDemoList(const std::string &list, CliOptions &options, std::string &error)
{
    // A later --demo=LIST replaces an earlier list instead of adding to it.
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
        if (std::find(options.demoDevices.begin(), options.demoDevices.end(), name) !=
            options.demoDevices.end()) {
            error = "demo device '" + name + "' given twice (each device at most once)";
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
    // i is declared outside the loop because its value after the loop is the index returned for
    // the command word.
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string &arg = args[i];
        // A bare -- ends the options; the word after it is taken as the command even if it starts
        // with a dash.
        if (arg == "--") {
            ++i;
            break;
        }
        // The first word that does not start with a dash is the command. An empty word also stops
        // option reading here.
        if (arg.empty() || arg[0] != '-')
            break;
        if (arg == "-h" || arg == "--help") {
            help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--demo") {
            options.demo = true;
        } else if (arg.rfind("--demo=", 0) == 0) {
            options.demo = true;
            // substr(7) skips "--demo=".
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
                // The separate form takes the next word as the folder, even if it starts with a
                // dash.
                dir = args[++i];
            } else {
                // substr(11) skips "--data-dir=".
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
    // Checked after the loop, so --demo-reset may come before or after --demo.
    if (options.demoReset && !options.demo) {
        error = "--demo-reset goes with --demo";
        return -1;
    }
    // When no command word follows the options, i equals args.size().
    return static_cast<int>(i);
}

namespace {

// A failure before any command runs: one line, and with --json the object.
int EarlyError(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
               const std::string &message)
{
    err << "vornelctl: " << message << '\n';
    // --json counts wherever it stands.
    for (const std::string &arg : args) {
        if (arg == "--json") {
            Json::Value error;
            error["error"] = message;
            error["exit"] = static_cast<int>(kExitUsage);
            Json::StreamWriterBuilder builder;
            builder["indentation"] = "";
            out << Json::writeString(builder, error) << '\n';
            break;
        }
    }
    return kExitUsage;
}

// The data folder must be a folder the user can write to; it is made when
// missing.
bool UsableDataDir(const std::filesystem::path &dir, std::string &error)
{
    std::error_code ec;
    // The error_code overloads report failures instead of throwing. A path that exists but is not
    // a folder is refused.
    if (std::filesystem::exists(dir, ec) && !std::filesystem::is_directory(dir, ec)) {
        error = "--data-dir " + dir.string() + " is not a folder";
        return false;
    }
    if (!std::filesystem::exists(dir, ec) && !std::filesystem::create_directories(dir, ec)) {
        error = "--data-dir " + dir.string() + " cannot be made: " + ec.message();
        return false;
    }
    // access checks the real user's permissions. X_OK is required as well, because without it the
    // folder cannot be entered to make files in it.
    if (access(dir.c_str(), R_OK | W_OK | X_OK) != 0) {
        error = "--data-dir " + dir.string() + " is not writable";
        return false;
    }
    return true;
}

bool WantsHelp(const std::vector<std::string> &words)
{
    return std::any_of(words.begin(), words.end(),
                       [](const std::string &w) { return w == "--help" || w == "-h"; });
}

} // namespace

int RunVornelctl(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
                 CEvent *interrupt, std::istream *in)
{
    CliOptions options;
    bool help = false;
    std::string error;
    const int at = ParseGlobalOptions(args, options, help, error);
    // A parse failure is reported even when --version or --help was also given.
    if (at < 0)
        return EarlyError(args, out, err, error);
    // --version is answered before --help, so a call with both prints only the version.
    if (options.version) {
        if (options.json) {
            Json::Value v;
            v["version"] = VornelVersion();
            Json::StreamWriterBuilder builder;
            builder["indentation"] = "";
            out << Json::writeString(builder, v) << '\n';
        } else {
            out << "vornelctl " << VornelVersion() << '\n';
        }
        return kExitOk;
    }
    if (help) {
        PrintUsage(out);
        return kExitOk;
    }
    if (static_cast<std::size_t>(at) >= args.size())
        return EarlyError(args, out, err, "no command given (see vornelctl --help)");
    const std::string &name = args[static_cast<std::size_t>(at)];
    const CliCommand *command = FindCliCommand(name);
    if (command == nullptr)
        return EarlyError(args, out, err, "unknown command '" + name + "' (see vornelctl --help)");
    // rest holds the words after the command word.
    std::vector<std::string> rest(args.begin() + at + 1, args.end());
    // --json may follow the command too (vornelctl get mouse --json).
    if (const auto json = std::find(rest.begin(), rest.end(), "--json"); json != rest.end()) {
        // Only the first --json after the command is removed. Any further --json reaches the
        // command as an argument.
        rest.erase(json);
        options.json = true;
    }
    // COMMAND --help is help COMMAND (with the family of get and set).
    if (WantsHelp(rest) && name != "help") {
        // Every -h and --help is dropped and the command name is put in front, so "get mouse
        // --help" runs as "help get mouse".
        rest.erase(std::remove_if(rest.begin(), rest.end(),
                                  [](const std::string &w) { return w == "--help" || w == "-h"; }),
                   rest.end());
        rest.insert(rest.begin(), name);
        command = FindCliCommand("help");
    }
    // The data folder is checked before any command runs, help included. SetUserDataRoot is called
    // only once the check passes.
    if (!options.dataDir.empty()) {
        if (!UsableDataDir(options.dataDir, error))
            return EarlyError(args, out, err, error);
        SetUserDataRoot(options.dataDir);
    }
    SetHidFrameTrace(options.traceFrames);
    // json is read here because options is moved into the context on the next line.
    const bool json = options.json;
    CCliContext context(std::move(options), out, err, interrupt, in);
    const int status = command->run(context, rest);
    // Every command answers --json with JSON, even one with nothing to say.
    if (json && !context.PrintedJson()) {
        // The fallback object names the command and its exit status.
        Json::Value done;
        done["command"] = command->name;
        done["exit"] = status;
        context.PrintJson(done);
    }
    return status;
}
