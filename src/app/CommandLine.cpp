/*
 * Turns the program's arguments into a CommandLine in one pass, then checks how they combine. A
 * value option takes the next argument as its value. A missing or malformed value sets error and
 * returns at once, so later arguments are never read. Arguments it does not know are skipped,
 * which lets Qt's own options through. After the pass, render-only options without --render-layout
 * and unknown page, tab or window names become errors, and only the first error found is kept.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <string_view>

CommandLine ParseCommandLine(int argc, const char *const *argv)
{
    CommandLine result;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Decided before i moves; each value option checks it, then steps i past its value with
        // ++i.
        const bool hasValue = i + 1 < argc;
        // --language and --dpi are only parsed here; whether they may appear at all is checked
        // after the loop.
        if (arg == "--render-layout" || arg == "--out" || arg == "--language" || arg == "--dpi") {
            if (!hasValue) {
                result.error = std::string(arg) + " needs a value";
                return result;
            }
            const std::string_view value = argv[++i];
            if (arg == "--render-layout") {
                result.renderLayout = true;
                result.layout = value;
            } else if (arg == "--out") {
                result.outFile = value;
            } else if (arg == "--dpi") {
                int n = 0;
                // from_chars must consume the whole value, so "96px", " 96", "+96" or an empty
                // value is refused, and only the seven scales that FittingDpi also tries get
                // through.
                const auto [end, ec] =
                    std::from_chars(value.data(), value.data() + value.size(), n);
                if (ec != std::errc() || end != value.data() + value.size() ||
                    (n != 48 && n != 72 && n != 96 && n != 120 && n != 144 && n != 168 &&
                     n != 192)) {
                    result.error = "--dpi takes 48, 72, 96, 120, 144, 168 or 192";
                    return result;
                }
                result.dpi = n;
            } else {
                int n = -1;
                // The same whole-value rule applies; negatives are refused because -1 is the value
                // meaning "keep the saved language".
                const auto [end, ec] =
                    std::from_chars(value.data(), value.data() + value.size(), n);
                if (ec != std::errc() || end != value.data() + value.size() || n < 0) {
                    result.error = "--language needs a language index (0, 1, ...)";
                    return result;
                }
                result.language = n;
            }
        }
        // This chain also runs after a value option, where arg still holds that option's name, so
        // none of its cases match.
        if (arg == "--help" || arg == "-h") {
            result.help = true;
        } else if (arg == "--version") {
            result.version = true;
        } else if (arg == "--demo" || arg.starts_with("--demo=")) {
            result.demo = true;
            // Only "--demo=" followed by at least one character is longer than 7, so "--demo" (6)
            // and "--demo=" (7) both leave demoDevices empty, which means the default set.
            if (arg.size() > 7) {
                std::string list(arg.substr(7));
                std::size_t start = 0;
                // Splits on commas and drops empty names: "mouse,,keyboard," gives mouse and
                // keyboard. After the trailing comma, start equals list.size(), substr yields "",
                // find returns npos, and the loop ends.
                while (start <= list.size()) {
                    const std::size_t comma = list.find(',', start);
                    const std::string name = list.substr(
                        start, comma == std::string::npos ? std::string::npos : comma - start);
                    if (!name.empty())
                        result.demoDevices.push_back(name);
                    if (comma == std::string::npos)
                        break;
                    start = comma + 1;
                }
            }
        } else if (arg == "--demo-reset") {
            result.demoReset = true;
        } else if (arg == "--screenshot" || arg == "--page" || arg == "--tab" ||
                   arg == "--window") {
            if (!hasValue) {
                result.error = std::string(arg) + " needs a value";
                return result;
            }
            (arg == "--page"     ? result.page
             : arg == "--tab"    ? result.tab
             : arg == "--window" ? result.window
                                 : result.screenshot) = argv[++i];
        }
        // Other arguments (Qt's own, or those of later modes) are left alone.
    }
    // --dpi 96 cannot be told apart from no --dpi at all, so it passes without --render-layout.
    if (result.renderLayout && result.outFile.empty())
        result.error = "--render-layout needs --out FILE.png";
    else if (!result.renderLayout &&
             (!result.outFile.empty() || result.language >= 0 || result.dpi != 96))
        result.error = "--out, --language and --dpi go with --render-layout";
    // Each later check runs only while error is empty, so the earliest problem is the one
    // reported.
    if (result.error.empty() && !result.page.empty() && result.page != "mouse" &&
        result.page != "keyboard" && result.page != "mousepad" && result.page != "headset")
        result.error = "--page takes mouse, keyboard, mousepad or headset";
    static const char *const kTabs[] = {"light",   "keys",  "macros", "system",
                                        "pointer", "voice", "magic",  "virtual"};
    // std::find compares the std::string to each const char* by content, so only an exact,
    // whole-name match is accepted.
    if (result.error.empty() && !result.tab.empty() &&
        std::find(std::begin(kTabs), std::end(kTabs), result.tab) == std::end(kTabs))
        result.error = "--tab takes light, keys, macros, system, pointer, voice, magic or virtual";
    if (result.error.empty() && !result.window.empty() && result.window != "colour" &&
        result.window != "music")
        result.error = "--window takes colour or music";
    return result;
}

// A string literal has static storage, so callers may keep the pointer.
const char *CommandLineHelp()
{
    return "Usage: vornel [OPTION]...\n"
           "Configures VORNEL mice, keyboards, mousepads and headsets.\n"
           "Only one instance runs per user: a second start brings the first to the front.\n"
           "\n"
           "  --demo[=LIST]        run on emulated devices (mouse,keyboard,mousepad,headset)\n"
           "  --demo-reset         start the emulated devices from their factory state\n"
           "  --page FAMILY        with --screenshot: the page to show (mouse, keyboard,\n"
           "                       mousepad, headset)\n"
           "  --screenshot FILE    save a picture of the main window and end (offscreen)\n"
           "  --tab NAME           with --screenshot: the function tab to show\n"
           "  --window NAME        with --screenshot: picture the colour or music window\n"
           "  --render-layout LAYOUT --out FILE [--language N] [--dpi N]\n"
           "                       draw one layout of the skin to a picture and end\n"
           "  --help               show this help and end\n"
           "  --version            show the version and end\n"
           "\n"
           "vornelctl offers the same settings on the command line.\n";
}
