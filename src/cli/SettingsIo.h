#pragma once

#include "cli/CliContext.h"
#include "cli/SettingsTable.h"

#include <json/value.h>

#include <map>
#include <string>
#include <vector>

// One change set was asked for, checked against the family's table.
struct SettingChange
{
    const SettingDef *def = nullptr;
    int value = 0;
};

// Reads the NAME=VALUE words of `set FAMILY ...` (args[0] names a checked
// family), and for the word "-" the lines of the standard input (blank lines
// and lines starting with # skipped), into changes, checked against the
// family's table. kExitOk, or the usage error's status after its message: an
// unknown name, a read-only one or a value outside its range changes
// nothing.
int ReadSettingChanges(CCliContext &context, const std::vector<std::string> &args,
                       std::vector<SettingChange> &changes);

// What get shows: the settings' values by name, and read-only facts.
class CSettingValues
{
public:
    void Set(const std::string &name, int value) { m_values[name] = value; }
    void SetInfo(const std::string &name, Json::Value value) { m_infos[name] = std::move(value); }
    const std::map<std::string, int> &Values() const { return m_values; }

private:
    friend void PrintSettings(CCliContext &, const CSettingsTable &, const CSettingValues &);
    std::map<std::string, int> m_values;
    std::map<std::string, Json::Value> m_infos;
};

// get's output in the table's order: "name=value" lines set takes back and
// "# name=value" lines for the read-only facts; with --json one object.
void PrintSettings(CCliContext &context, const CSettingsTable &table, const CSettingValues &values);

// set's report with --json: the family and the values written.
void ReportChanges(CCliContext &context, const CSettingsTable &table,
                   const std::vector<SettingChange> &changes);
