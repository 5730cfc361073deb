/*
 * Runs the udev-rules command: it refuses any argument, then prints the generated rules either raw
 * or as the single string field "rules" of one JSON object.
 */
#include "cli/CliContext.h"
#include "cli/UdevRules.h"

#include <json/json.h>

#include <ostream>

// vornelctl udev-rules: the text of packaging/70-vornel.rules.
int RunUdevRulesCommand(CCliContext &context, const std::vector<std::string> &args)
{
    if (!args.empty())
        return context.UsageError("udev-rules takes no arguments");
    if (context.Json()) {
        Json::Value v;
        v["rules"] = UdevRulesText();
        context.PrintJson(v);
        return kExitOk;
    }
    context.Out() << UdevRulesText();
    return kExitOk;
}
