/*
 * Derives the program's folders from the executable's location and the XDG environment variables.
 * The user data root is computed once under g_lock and cached until SetUserDataRoot replaces it.
 */
#include "platform/Folders.h"

#include "platform/Trace.h"

#include <cstdlib>
#include <mutex>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::mutex g_lock;
fs::path g_userRoot;

fs::path ExecutableDir()
{
    std::error_code ec;
    // /proc/self/exe names the running executable on Linux; when it cannot be read, the current
    // folder is used.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return fs::current_path(ec);
    return self.parent_path();
}

fs::path HomeDir()
{
    const char *home = std::getenv("HOME");
    // A missing or empty HOME falls back to /tmp.
    return home != nullptr && *home != '\0' ? fs::path(home) : fs::path("/tmp");
}

fs::path XdgDir(const char *variable, const char *fallback)
{
    const char *value = std::getenv(variable);
    // Only an absolute value is taken; a relative or empty one falls back to the fallback under
    // the home folder.
    if (value != nullptr && *value == '/')
        return fs::path(value);
    return HomeDir() / fallback;
}

fs::path EnsureDir(const fs::path &dir)
{
    std::error_code ec;
    fs::create_directories(dir, ec);
    // A folder that cannot be created is only traced; the path is returned anyway.
    if (ec)
        Trace("cannot create folder %s: %s", dir.c_str(), ec.message().c_str());
    return dir;
}

} // namespace

fs::path ProgramDataDir()
{
    if (const char *dir = std::getenv("VORNEL_DATA_DIR"); dir != nullptr && *dir != '\0')
        return fs::path(dir);
    const fs::path exeDir = ExecutableDir();
    std::error_code ec;
    // The executable's own folder wins when DefaultData lies there, and is also returned when
    // neither place has DefaultData.
    if (fs::exists(exeDir / "DefaultData", ec))
        return exeDir;
    const fs::path installed = exeDir / ".." / "share" / "vornel";
    if (fs::exists(installed / "DefaultData", ec))
        return fs::weakly_canonical(installed, ec);
    return exeDir;
}

fs::path UserDataRoot()
{
    std::lock_guard guard(g_lock);
    if (g_userRoot.empty())
        g_userRoot = XdgDir("XDG_DATA_HOME", ".local/share") / kProductString;
    return EnsureDir(g_userRoot);
}

void SetUserDataRoot(const fs::path &root)
{
    std::lock_guard guard(g_lock);
    g_userRoot = root;
}

fs::path FamilyDataDir(const std::string &family)
{
    // Checking the name first keeps a family name from reaching outside the user data root.
    if (!IsPlainFileName(family))
        return {};
    return EnsureDir(UserDataRoot() / family);
}

fs::path UserConfigDir()
{
    return EnsureDir(XdgDir("XDG_CONFIG_HOME", ".config") / kProductString);
}

bool IsPlainFileName(const std::string &name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find('\0') == std::string::npos;
}
