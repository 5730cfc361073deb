/*
 * Reads and writes the program's on/off settings as "1"/"0" strings in the "Settings" section of
 * the language manager's default settings file. It also builds, writes and removes the user's XDG
 * autostart desktop entry, and reads and stores the update service's address and CA file in the
 * "Update" section. Start at login has no key of its own: whether the entry file exists is the
 * setting.
 */
#include "ui/ShellSettings.h"

#include "platform/Trace.h"
#include "ui/IniFile.h"
#include "ui/LanguageManager.h"

#include <QSaveFile>
#include <cstdlib>

namespace {

constexpr const char *kSection = "Settings";

std::filesystem::path SettingsFile()
{
    return CLanguageManager::DefaultSettingsFile();
}

// An empty read (key or file missing) gives fallback. Any non-empty value other than "0" counts as
// on, so "yes" or "2" read as true.
bool ReadFlag(const char *key, bool fallback)
{
    const std::string value = IniFile::ReadString(SettingsFile(), kSection, key);
    if (value.empty())
        return fallback;
    return value != "0";
}

// A failed write is only traced, and callers get no result, so the setting keeps its previous
// value.
void WriteFlag(const char *key, bool on)
{
    if (!IniFile::WriteString(SettingsFile(), kSection, key, on ? "1" : "0"))
        Trace("setting %s not written", key);
}

// One argument of an Exec line: quoted, with the characters the desktop
// entry format reserves inside quotes escaped, then the string escapes of
// the file format applied.
QString QuoteExecArgument(const QString &arg)
{
    QString quoted;
    for (const QChar c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    // The order matters: the quoting backslashes added above are doubled here too, so a$b is
    // written as "a\\$b". The file's string unescaping turns that back into a\$b for the Exec
    // parser. A "%" becomes "%%" so it is not read as a field code.
    quoted.replace('\\', "\\\\");
    quoted.replace('%', "%%");
    return '"' + quoted + '"';
}

} // namespace

namespace ShellSettings {

bool CloseToTray()
{
    return ReadFlag("CloseToTray", true);
}

void SetCloseToTray(bool toTray)
{
    WriteFlag("CloseToTray", toTray);
}

bool StartHidden()
{
    return ReadFlag("StartHidden", false);
}

void SetStartHidden(bool hidden)
{
    WriteFlag("StartHidden", hidden);
}

std::filesystem::path AutostartFile()
{
    const char *config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    // Only an absolute XDG_CONFIG_HOME is used. A relative or unset one falls back to
    // $HOME/.config, and with no HOME to /.config.
    if (config != nullptr && config[0] == '/') {
        base = config;
    } else {
        const char *home = std::getenv("HOME");
        base = std::filesystem::path(home != nullptr ? home : "/") / ".config";
    }
    return base / "autostart" / "vornel.desktop";
}

bool AutostartEnabled()
{
    std::error_code ec;
    // The error_code overload keeps a lookup or permission failure from throwing; such a failure
    // reads as disabled.
    return std::filesystem::is_regular_file(AutostartFile(), ec);
}

QString AutostartEntryText(const QString &executable)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=VORNEL\n"
                          "Comment=Configuration center for VORNEL gaming gear\n"
                          "Exec=%1\n"
                          "Icon=vornel\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(QuoteExecArgument(executable));
}

bool SetAutostart(bool enabled, const QString &executable)
{
    const std::filesystem::path file = AutostartFile();
    std::error_code ec;
    if (!enabled) {
        // Removing a file that is not there is not an error, so disabling twice still returns
        // true.
        std::filesystem::remove(file, ec);
        return !ec;
    }
    // A newline would end the Exec line and turn the rest into further keys, so such paths are
    // refused before anything is written.
    if (executable.isEmpty() || executable.contains('\n') || executable.contains('\r'))
        return false;
    // An error creating the folder is not checked here; it shows up as open failing below.
    std::filesystem::create_directories(file.parent_path(), ec);
    QSaveFile out(QString::fromStdString(file.string()));
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(AutostartEntryText(executable).toUtf8());
    // QSaveFile writes to a temporary file and commit renames it into place, so a failed write
    // leaves an earlier entry intact.
    return out.commit();
}

QString UpdateServiceUrl()
{
    // Surrounding blanks are dropped on read as well as on write, so a hand-edited value with
    // spaces still gives an exact URL.
    return QString::fromStdString(IniFile::ReadString(SettingsFile(), "Update", "ServiceUrl"))
        .trimmed();
}

void SetUpdateServiceUrl(const QString &url)
{
    if (!IniFile::WriteString(SettingsFile(), "Update", "ServiceUrl", url.trimmed().toStdString()))
        Trace("update service not written");
}

QString UpdateCaFile()
{
    return QString::fromStdString(IniFile::ReadString(SettingsFile(), "Update", "CaFile"));
}

} // namespace ShellSettings
