/*
 * Lists the languages from a JSON config file and keeps the saved choice, by id, in an INI
 * settings file. Switching rebuilds fonts when needed, loads the language's texts and then calls
 * OnApplied. Empty paths fall back to default locations on every use. The list is read from disk
 * again on each call, so an index from SavedLanguageIndex refers to the file as it stands at that
 * moment.
 */
#include "ui/LanguageManager.h"

#include "platform/Folders.h"
#include "platform/Trace.h"
#include "profile/JsonFileUtil.h"
#include "ui/FontTable.h"
#include "ui/IniFile.h"
#include "ui/TextResources.h"

#include <string>

namespace {

constexpr const char *kSettingsSection = "Settings";
constexpr const char *kLanguageKey = "LANGUAGE";
// A language list is a handful of entries; anything longer is not ours.
constexpr unsigned kMaxLanguages = 64;

bool NeedsFontRebuild(int index)
{
    // These are positions in the language list, not ids; a switch into or out of any of them
    // rebuilds the font table.
    return index == 0 || index == 2 || index == 15;
}

} // namespace

// The default files are looked up at each use: the user's folders may
// change while the program runs (tests point them elsewhere).
CLanguageManager::CLanguageManager() = default;

CLanguageManager::CLanguageManager(std::filesystem::path configFile,
                                   std::filesystem::path settingsFile)
    : m_configFile(std::move(configFile)), m_settingsFile(std::move(settingsFile))
{
}

std::filesystem::path CLanguageManager::ConfigFile() const
{
    // An empty path from the constructor means the default, which is looked up again on every
    // call.
    return m_configFile.empty() ? DefaultConfigFile() : m_configFile;
}

std::filesystem::path CLanguageManager::SettingsFile() const
{
    return m_settingsFile.empty() ? DefaultSettingsFile() : m_settingsFile;
}

CLanguageManager &CLanguageManager::Shared()
{
    static CLanguageManager shared;
    return shared;
}

std::filesystem::path CLanguageManager::DefaultConfigFile()
{
    return ProgramDataDir() / "DefaultData" / "Language.config";
}

std::filesystem::path CLanguageManager::DefaultSettingsFile()
{
    return UserConfigDir() / "settings.ini";
}

std::vector<LanguageEntry> CLanguageManager::Languages() const
{
    std::vector<LanguageEntry> result;
    try {
        const Json::Value root = CJsonFileUtil().readjsonFile(ConfigFile());
        // Anything other than an object holding a "Language" array gives an empty list.
        if (!root.isObject() || !root["Language"].isArray())
            return result;
        const Json::Value &list = root["Language"];
        // Entries past the 64th are dropped.
        for (Json::ArrayIndex i = 0; i < list.size() && i < kMaxLanguages; ++i) {
            const Json::Value &item = list[i];
            LanguageEntry entry;
            // A non-object entry is still pushed, with id 0 and empty strings, so the entries
            // after it keep their positions as indexes.
            if (item.isObject()) {
                entry.id = item["Language_ID"].isInt() ? item["Language_ID"].asInt() : -1;
                entry.name = QString::fromStdString(item["Language_name"].asString());
                entry.file = QString::fromStdString(item["Language_file"].asString());
                entry.text = QString::fromStdString(item["Language_text"].asString());
            }
            result.push_back(entry);
        }
    } catch (const std::exception &e) {
        Trace("Language.config: %s", e.what());
        // Any exception while reading or parsing discards the entries read so far, so a broken
        // file never gives a partial list.
        result.clear();
    }
    return result;
}

int CLanguageManager::SavedLanguageIndex() const
{
    const std::string saved = IniFile::ReadString(SettingsFile(), kSettingsSection, kLanguageKey);
    // An empty, non-numeric or unknown saved id all fall back to index 0.
    if (saved.empty())
        return 0;
    bool ok = false;
    const int id = QString::fromStdString(saved).toInt(&ok);
    if (!ok)
        return 0;
    const auto languages = Languages();
    for (size_t i = 0; i < languages.size(); ++i) {
        if (languages[i].id == id)
            return static_cast<int>(i);
    }
    return 0;
}

void CLanguageManager::SaveLanguageId(int id) const
{
    if (!IniFile::WriteString(SettingsFile(), kSettingsSection, kLanguageKey, std::to_string(id)))
        Trace("language setting not written");
}

bool CLanguageManager::ApplyLanguage(int index)
{
    // m_current starts at -1, so the first call with any non-negative index goes ahead.
    if (index == m_current || index < 0)
        return false;
    // The first switch always rebuilds, because m_current is still -1. After that, going from 3 to
    // 2 rebuilds and going from 3 to 4 does not.
    if (m_current < 0 || NeedsFontRebuild(index) || NeedsFontRebuild(m_current)) {
        CFontTable::Instance().Rebuild(PreferredFontFace());
        ++m_fontRebuilds;
    }
    // The index is recorded before the list is read, so an index beyond the list still becomes
    // current, and a repeated call with it returns false.
    m_current = index;

    const auto languages = Languages();
    if (static_cast<size_t>(index) < languages.size()) {
        const LanguageEntry &entry = languages[static_cast<size_t>(index)];
        CTextResources &texts = CTextResources::Instance();
        texts.SetLanguage(entry.name);
        texts.LoadLanguage(entry.file);
        // Runs after SetLanguage and LoadLanguage, so the controls receive the texts just loaded.
        texts.ReloadText();
        // The id is saved rather than the position, so SavedLanguageIndex finds the same language
        // even if its place in the list changes.
        if (m_remember)
            SaveLanguageId(entry.id);
    } else {
        Trace("language %d not in the list", index);
    }
    // Runs even when the index was not in the list and the texts stayed as they were.
    if (OnApplied)
        OnApplied(index);
    return true;
}
