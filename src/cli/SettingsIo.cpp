/*
 * ReadSettingChanges turns each NAME=VALUE word, and the lines of standard input for "-", into
 * SettingChange entries through ReadOne. ReadOne splits at the first "=", looks the name up in the
 * family's CSettingsTable and lets the SettingDef parse the value. The first bad entry stops
 * reading with a usage error; entries appended before it stay in changes. PrintSettings and
 * ReportChanges turn values back into text or JSON through the same SettingDef, using JsonOf to
 * decide between a JSON number and a string.
 */
#include "cli/SettingsIo.h"

#include "platform/TextUtil.h"

#include <json/json.h>

#include <istream>
#include <ostream>

namespace {

// One NAME=VALUE; where names the source in messages (empty for a word).
int ReadOne(CCliContext &context, const CSettingsTable &table, const std::string &text,
            const std::string &where, std::vector<SettingChange> &changes)
{
    const std::string prefix = "set " + table.Family() + ": " + where;
    // Only the first "=" splits, so a value may itself contain "=".
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos)
        return context.UsageError(prefix + "\"" + text + "\" is not NAME=VALUE");
    const std::string name = text.substr(0, eq);
    const SettingDef *def = table.Find(name);
    if (def == nullptr)
        return context.UsageError(prefix + "unknown setting \"" + name + "\" (see vornelctl set " +
                                  table.Family() + " --help)");
    std::string error;
    const auto value = def->Parse(text.substr(eq + 1), error);
    if (!value)
        return context.UsageError(prefix + error);
    changes.push_back({def, *value});
    return kExitOk;
}

Json::Value JsonOf(const SettingDef &def, int value)
{
    const std::string text = def.Format(value);
    // A number stays a JSON number only when Format prints it as its own decimal. A value that
    // Format prints by a choice name gives that name as a string: a report-rate index 2 printed as
    // "500" gives "500".
    if (def.kind == SettingDef::Kind::kNumber && text == std::to_string(value))
        return value;
    return text;
}

} // namespace

int ReadSettingChanges(CCliContext &context, const std::vector<std::string> &args,
                       std::vector<SettingChange> &changes)
{
    const CSettingsTable &table = *SettingsTableOf(args.at(0));
    const std::vector<std::string> words(args.begin() + 1, args.end());
    bool readInput = false;
    for (const std::string &word : words) {
        // "-" may appear once, anywhere among the words. Its lines are read at that point, so
        // changes keep the order of the words and lines as given.
        if (word == "-") {
            if (readInput)
                return context.UsageError("set " + table.Family() + ": \"-\" given twice");
            readInput = true;
            std::istream *in = context.In();
            if (in == nullptr)
                return context.UsageError("set " + table.Family() + ": no standard input");
            std::string line;
            // Every line is counted, the skipped ones included, so "line N" in a message matches
            // the input's own line numbers.
            int number = 0;
            while (std::getline(*in, line)) {
                ++number;
                const std::string text = Trimmed(line);
                if (text.empty() || text[0] == '#')
                    continue;
                const std::string where = "line " + std::to_string(number) + ": ";
                if (const int bad = ReadOne(context, table, text, where, changes); bad != kExitOk)
                    return bad;
            }
            continue;
        }
        if (const int bad = ReadOne(context, table, word, "", changes); bad != kExitOk)
            return bad;
    }
    // "-" with empty input is accepted with no changes; without "-", at least one NAME=VALUE word
    // is required.
    if (changes.empty() && !readInput)
        return context.UsageError("set " + table.Family() +
                                  " needs NAME=VALUE or - (see vornelctl set " + table.Family() +
                                  " --help)");
    return kExitOk;
}

void PrintSettings(CCliContext &context, const CSettingsTable &table, const CSettingValues &values)
{
    Json::Value object(Json::objectValue);
    for (const SettingDef &def : table.Defs()) {
        // Read-only facts come from m_infos and are printed as "# " lines, which set skips when
        // the output is fed back. An array is joined with commas.
        if (def.kind == SettingDef::Kind::kReadOnly) {
            const auto it = values.m_infos.find(def.name);
            if (it == values.m_infos.end())
                continue;
            object[def.name] = it->second;
            if (context.Json())
                continue;
            std::string text;
            if (it->second.isArray()) {
                for (const Json::Value &item : it->second)
                    text += (text.empty() ? "" : ",") + item.asString();
            } else {
                text = it->second.asString();
            }
            context.Out() << "# " << def.name << '=' << text << '\n';
            continue;
        }
        // A setting with no recorded value is left out of both outputs.
        const auto it = values.m_values.find(def.name);
        if (it == values.m_values.end())
            continue;
        object[def.name] = JsonOf(def, it->second);
        if (!context.Json())
            context.Out() << def.name << '=' << def.Format(it->second) << '\n';
    }
    if (context.Json())
        context.PrintJson(object);
}

void ReportChanges(CCliContext &context, const CSettingsTable &table,
                   const std::vector<SettingChange> &changes)
{
    if (!context.Json())
        return;
    Json::Value result;
    result["family"] = table.Family();
    result["set"] = Json::Value(Json::objectValue);
    // Each change is keyed by its definition's name, so the JSON report uses the table's spelling
    // even when the name was given in another form such as "band.1".
    for (const SettingChange &c : changes)
        result["set"][c.def->name] = JsonOf(*c.def, c.value);
    context.PrintJson(result);
}
