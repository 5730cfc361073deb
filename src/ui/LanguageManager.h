#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <vector>

// One language of "Language.config" (DefaultData): the id remembered in the
// user's settings, the name, the language file in the skin folder and the
// text id of its entry in the settings window's list.
struct LanguageEntry
{
    int id = 0;
    QString name;
    QString file;
    QString text;
};

// The user-interface language: the list, the saved choice (key "LANGUAGE" in
// the per-user settings file) and switching.
class CLanguageManager
{
public:
    CLanguageManager();
    // The program's one language manager (its current index is the window's
    // language); tests and tools may make their own.
    static CLanguageManager &Shared();
    CLanguageManager(std::filesystem::path configFile, std::filesystem::path settingsFile);

    // The languages in file order (the position is the language index);
    // empty when the file is missing or broken.
    std::vector<LanguageEntry> Languages() const;

    // The index whose id equals the saved id; 0 when there is no saved id,
    // no list or no match.
    int SavedLanguageIndex() const;
    void SaveLanguageId(int id) const;

    // Switches to the language at index: the font table is rebuilt when this
    // is the first switch or when the new or the previous index is 0, 2 or
    // 15; the texts are loaded and put on every control; the id is saved;
    // then OnApplied runs. Returns false, doing nothing, when index is the
    // current one or negative. An index the list does not hold keeps the
    // current texts.
    bool ApplyLanguage(int index);
    int CurrentIndex() const { return m_current; }

    // Whether a switch is remembered in the settings file (on by default;
    // the layout render tool switches without remembering).
    void SetRemember(bool remember) { m_remember = remember; }

    // How many times the font table was rebuilt (the fonts change only then).
    int FontRebuilds() const { return m_fontRebuilds; }

    // The shell's part of a switch: repaint, tell the open small windows.
    std::function<void(int index)> OnApplied;

    static std::filesystem::path DefaultConfigFile();
    static std::filesystem::path DefaultSettingsFile();

private:
    std::filesystem::path ConfigFile() const;
    std::filesystem::path SettingsFile() const;

    std::filesystem::path m_configFile;
    std::filesystem::path m_settingsFile;
    int m_current = -1;
    int m_fontRebuilds = 0;
    bool m_remember = true;
};
