#include "profile/JsonFileUtil.h"

#include "platform/Trace.h"

#include <json/reader.h>
#include <json/writer.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

Json::Value CJsonFileUtil::readjsonFile(const fs::path &path) const
{
    const std::string text = readFileText(path);
    if (text.empty()) {
        Trace("readjsonFile: no text in %s", path.c_str());
        return Json::Value();
    }
    return ParseText(text);
}

std::string CJsonFileUtil::readFileText(const fs::path &path) const
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Trace("readFileText: cannot open %s: %s", path.c_str(), std::strerror(errno));
        return {};
    }
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size <= 0)
        return {};
    file.seekg(0, std::ios::beg);
    std::string text(static_cast<size_t>(size), '\0');
    file.read(text.data(), size);
    if (file.gcount() != size) {
        Trace("readFileText: short read of %s", path.c_str());
        return {};
    }
    return text;
}

Json::Value CJsonFileUtil::ParseText(const std::string &text)
{
    if (text.empty())
        return Json::Value();
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors)) {
            Trace("JSON parse error: %s", errors.c_str());
            return Json::Value();
        }
    } catch (const std::exception &e) {
        Trace("JSON parse error: %s", e.what());
        return Json::Value();
    }
    return value;
}

std::string CJsonFileUtil::StyledText(const Json::Value &value)
{
    // StyledWriter is the writer whose output the program's files have always
    // had; JsonCpp marks it deprecated in favour of a tab-indented builder.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::StyledWriter writer;
    return writer.write(value);
#pragma GCC diagnostic pop
}

bool CJsonFileUtil::writejsonFile(const Json::Value &value, const fs::path &path) const
{
    const std::string text = StyledText(value);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        Trace("writejsonFile: cannot create a file in %s: %s", folder.c_str(),
              std::strerror(errno));
        return false;
    }
    // mkstemp makes 0600 files; profiles are ordinary user files.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);

    bool ok = true;
    size_t written = 0;
    while (ok && written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            written += static_cast<size_t>(n);
    }
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && std::rename(pattern.c_str(), path.c_str()) != 0)
        ok = false;
    if (!ok) {
        Trace("writejsonFile: cannot write %s: %s", path.c_str(), std::strerror(errno));
        unlink(pattern.c_str());
    }
    return ok;
}

std::string CJsonFileUtil::makeTimeName() const
{
    using namespace std::chrono;
    static std::mutex lock;
    static long long lastMs = 0;
    long long ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    {
        std::lock_guard guard(lock);
        if (ms <= lastMs)
            ms = lastMs + 1;
        lastMs = ms;
    }
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char name[64];
    std::snprintf(name, sizeof name, "%d_%02d_%02d_%02d_%02d_%02d_%03d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(ms % 1000));
    return name;
}

std::string CJsonFileUtil::getFileTitle(const fs::path &path) const
{
    return path.stem().string();
}
