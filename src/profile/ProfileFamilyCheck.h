#pragma once

#include <json/value.h>

#include <filesystem>
#include <string>
#include <vector>

// Whether a profile file belongs to a device family, judged by the sections
// of its device entry against the family's factory profile: it must have
// every section the factory entry has and none of the sections that only
// other families have (a mouse profile carries "DPIStages", a keyboard
// profile "CustomLightMode", ...).
namespace profilefamily {

// content: the parsed profile file; own: the family's factory file; others:
// the other families' factory files. False with the reason in *why.
bool Matches(const Json::Value &content, const Json::Value &own,
             const std::vector<Json::Value> &others, std::string *why = nullptr);

// The same with the factory files of the "DefaultData" folder: own is the
// family's factory file, the others are the rest of the folder's factory
// profiles.
bool FileMatches(const std::filesystem::path &file, const std::filesystem::path &ownDefault,
                 std::string *why = nullptr);

} // namespace profilefamily
