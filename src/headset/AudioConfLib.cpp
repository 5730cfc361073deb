/*
 * Wraps the headset audio configuration library, which is either opened with dlopen and resolved
 * by symbol name or supplied as a ready table of functions, behind one handle, one entry table and
 * two flags. Load or Attach must succeed before any other call reaches the library. Init then
 * marks the library initialised, so that Unload (also run by the destructor and by every new Load
 * or Attach) calls the uninit entry before the handle is closed. Reads and writes all pass through
 * Control, which packs a value buffer and an optional channel buffer for the property call, and
 * the typed readers parse the text it returns.
 */
#include "headset/AudioConfLib.h"

#include "platform/Folders.h"
#include "platform/Trace.h"

#include <dlfcn.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Casts what dlsym found to the entry's function pointer type. A missing name is traced and
// reported as false, so Load stops at the first absent entry.
template <typename Fn> bool Resolve(void *handle, const char *name, Fn &out)
{
    out = reinterpret_cast<Fn>(::dlsym(handle, name));
    if (out == nullptr)
        Trace("audio library: no entry point %s", name);
    return out != nullptr;
}

// The wrappers call their entries after checking only m_loaded, so a table is accepted only when
// all six are set.
bool Complete(const CAudioConfLib::Entries &e)
{
    return e.init != nullptr && e.uninit != nullptr && e.createDeviceList != nullptr &&
           e.getDeviceCount != nullptr && e.getDeviceById != nullptr &&
           e.propertyControl != nullptr;
}

// Property names are plain ASCII; the library takes them as UTF-16.
std::u16string Utf16(const std::string &name)
{
    // Each char becomes one UTF-16 unit, e.g. "MuteControl" gives eleven units.
    return std::u16string(name.begin(), name.end());
}

} // namespace

CAudioConfLib::~CAudioConfLib()
{
    // Runs the same uninit and close as an explicit Unload, so a library still initialised is
    // released.
    Unload();
}

std::filesystem::path CAudioConfLib::DefaultPath()
{
    return ProgramDataDir() / "SDK" / "libosConfLib.so";
}

bool CAudioConfLib::Load(const std::filesystem::path &file)
{
    // Releasing first means a failed Load leaves nothing loaded rather than the previous library.
    Unload();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return false;
    // RTLD_NOW resolves every undefined symbol at once, so missing dependencies fail here rather
    // than at a later call. RTLD_LOCAL keeps the library's symbols from resolving references in
    // libraries loaded later.
    m_handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr) {
        Trace("audio library: %s", ::dlerror());
        return false;
    }
    Entries e;
    // The && chain stops at the first absent entry, so only that one is traced.
    const bool all = Resolve(m_handle, "ConfLibInit", e.init) &&
                     Resolve(m_handle, "ConfLibUnInit", e.uninit) &&
                     Resolve(m_handle, "CreateDeviceList", e.createDeviceList) &&
                     Resolve(m_handle, "GetDeviceCount", e.getDeviceCount) &&
                     Resolve(m_handle, "GetDeviceById", e.getDeviceById) &&
                     Resolve(m_handle, "PropertyControl", e.propertyControl);
    // A partial table is never kept: the handle is closed and the object stays unloaded.
    if (!all) {
        ::dlclose(m_handle);
        m_handle = nullptr;
        return false;
    }
    m_entries = e;
    m_loaded = true;
    return true;
}

bool CAudioConfLib::Attach(const Entries &entries)
{
    // Attaching keeps m_handle null, so a later Unload only clears the table and closes nothing.
    Unload();
    if (!Complete(entries))
        return false;
    m_entries = entries;
    m_loaded = true;
    return true;
}

void CAudioConfLib::Unload()
{
    // The uninit entry runs only after an Init that returned 0. It must run before the table is
    // cleared and the handle closed, because the entry lives in the library's code.
    if (m_loaded && m_initialised)
        m_entries.uninit();
    m_initialised = false;
    m_loaded = false;
    m_entries = {};
    if (m_handle != nullptr)
        ::dlclose(m_handle);
    m_handle = nullptr;
}

int CAudioConfLib::Init()
{
    if (!m_loaded)
        return kNotLoaded;
    const int result = m_entries.init();
    // Only 0 counts as initialised; the library's own result is returned either way.
    m_initialised = result == 0;
    return result;
}

int CAudioConfLib::CreateDeviceList()
{
    return m_loaded ? m_entries.createDeviceList() : kNotLoaded;
}

std::uint32_t CAudioConfLib::DeviceCount(int flow)
{
    if (!m_loaded)
        return 0;
    std::uint32_t count = 0;
    // count is used only when the call returns 0. For example, a result of 3 yields 0 devices
    // whatever count holds.
    return m_entries.getDeviceCount(flow, &count) == 0 ? count : 0;
}

int CAudioConfLib::DeviceById(int flow, std::uint32_t index, OsConfDevice &device)
{
    // Reset first, so an unloaded or failed call leaves a zeroed device, never the caller's
    // previous one.
    device = OsConfDevice{};
    return m_loaded ? m_entries.getDeviceById(flow, index, &device) : kNotLoaded;
}

int CAudioConfLib::Control(const OsConfDevice &device, const std::string &name,
                           std::array<char, kBufferSize> &value, std::optional<int> channel,
                           int direction)
{
    if (!m_loaded)
        return kNotLoaded;
    std::array<char, kBufferSize> second{};
    // The channel goes as a 32-bit integer in the first bytes of an otherwise zeroed second
    // buffer; channel -1 stores the native bytes of -1.
    if (channel) {
        const std::int32_t number = *channel;
        std::memcpy(second.data(), &number, sizeof number);
    }
    const std::u16string wide = Utf16(name);
    void *valuePointer = value.data();
    void *secondPointer = second.data();
    // The library receives the addresses of the two buffer pointers, and the second is null when
    // there is no channel. The wide name lives until this call returns.
    return m_entries.propertyControl(device, wide.c_str(), &valuePointer,
                                     channel ? &secondPointer : nullptr, direction);
}

std::optional<std::string> CAudioConfLib::Read(const OsConfDevice &device, const std::string &name,
                                               std::optional<int> channel)
{
    std::array<char, kBufferSize> value{};
    if (Control(device, name, value, channel, kOsConfRead) != 0)
        return std::nullopt;
    // The string then ends at the first NUL, so "25" followed by a NUL and other bytes reads as
    // "25".
    value.back() = '\0'; // a library that fills the whole buffer is cut short
    return std::string(value.data());
}

std::optional<long> CAudioConfLib::ReadInt(const OsConfDevice &device, const std::string &name,
                                           std::optional<int> channel)
{
    const std::optional<std::string> text = Read(device, name, channel);
    if (!text || text->empty())
        return std::nullopt;
    // Clearing errno tells an out-of-range number (ERANGE) apart from an earlier error. Text with
    // no leading digits leaves end at the start and fails, while trailing text is ignored: "42dB"
    // gives 42.
    errno = 0;
    char *end = nullptr;
    const long value = std::strtol(text->c_str(), &end, 10);
    if (errno != 0 || end == text->c_str())
        return std::nullopt;
    return value;
}

std::optional<double> CAudioConfLib::ReadFloat(const OsConfDevice &device, const std::string &name,
                                               std::optional<int> channel)
{
    const std::optional<std::string> text = Read(device, name, channel);
    if (!text || text->empty())
        return std::nullopt;
    char *end = nullptr;
    const double value = std::strtod(text->c_str(), &end);
    // Nothing checks errno here. An overflow such as "1e999" still fails because strtod returns
    // infinity, and NaN is refused in the same way.
    if (end == text->c_str() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int CAudioConfLib::WriteInt(const OsConfDevice &device, const std::string &name, std::int32_t value,
                            std::optional<int> channel)
{
    std::array<char, kBufferSize> buffer{};
    // The value's native bytes fill the first four bytes of a zeroed buffer.
    std::memcpy(buffer.data(), &value, sizeof value);
    return Control(device, name, buffer, channel, kOsConfWrite);
}

int CAudioConfLib::WriteFloat(const OsConfDevice &device, const std::string &name, float value,
                              std::optional<int> channel)
{
    std::array<char, kBufferSize> buffer{};
    // Same layout as WriteInt, with the float's four bytes.
    std::memcpy(buffer.data(), &value, sizeof value);
    return Control(device, name, buffer, channel, kOsConfWrite);
}
