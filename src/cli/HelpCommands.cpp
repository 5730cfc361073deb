// vornelctl help and man: the help texts and manual pages of HelpText.h.
#include "cli/CliContext.h"
#include "cli/HelpText.h"

#include <json/json.h>

#include <sstream>

namespace {

// With --json, a text as {"text": ...}.
int PrintText(CCliContext &context, const std::string &text)
{
    // With --json the whole help text or manual page goes out as one string under "text", newlines
    // included, instead of as raw lines.
    if (context.Json()) {
        Json::Value v;
        v["text"] = text;
        context.PrintJson(v);
    } else {
        context.Out() << text;
    }
    // Help always succeeds once the text exists; failures return earlier as usage errors.
    return kExitOk;
}

} // namespace

int RunHelpCommand(CCliContext &context, const std::vector<std::string> &args)
{
    std::ostringstream text;
    // PrintCommandHelp fails only for a non-empty word list, so args[0] exists here; the message
    // names the first one or two words, e.g. "set foo".
    if (!PrintCommandHelp(text, args))
        return context.UsageError("help: no help on \"" + args[0] +
                                  (args.size() > 1 ? " " + args[1] : std::string()) +
                                  "\" (see vornelctl --help)");
    return PrintText(context, text.str());
}

int RunManCommand(CCliContext &context, const std::vector<std::string> &args)
{
    if (args.size() > 1)
        return context.UsageError("man takes vornelctl or vornel");
    std::ostringstream text;
    // With no argument the vornelctl page is chosen and that call cannot fail, so the error branch
    // runs only with one argument and args[0] exists.
    if (!PrintManPage(text, args.empty() ? "vornelctl" : args[0]))
        return context.UsageError("man: no manual page for \"" + args[0] +
                                  "\" (vornelctl or vornel)");
    return PrintText(context, text.str());
}
