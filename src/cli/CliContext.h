#pragma once

#include "device/HidBackend.h"
#include "platform/Event.h"

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace Json {
class Value;
}

// Exit status of vornelctl (the help text, the README and the manual page
// say the same).
enum CliExit : int {
    kExitOk = 0,
    kExitDeviceFailed = 1, // the device or a file refused or failed
    kExitUsage = 2,        // bad usage or bad input, nothing changed
    kExitNoDevice = 3,     // no such device connected
};

// The global options, given before the command.
struct CliOptions
{
    bool demo = false;
    std::vector<std::string> demoDevices; // from --demo=LIST; empty: the default set
    bool demoReset = false;
    bool traceFrames = false;
    bool json = false;
    bool version = false;          // --version
    std::filesystem::path dataDir; // empty: the default user data folder
};

// What a command receives: the options, the streams, the HID back-end of
// this run and the interrupt (Ctrl+C) event. Errors are one line on the
// error stream, prefixed "vornelctl: "; with --json they are also one object
// {"error": message, "exit": status} on the output.
class CCliContext
{
public:
    CCliContext(CliOptions options, std::ostream &out, std::ostream &err,
                CEvent *interrupt = nullptr, std::istream *in = nullptr);
    ~CCliContext();
    CCliContext(const CCliContext &) = delete;
    CCliContext &operator=(const CCliContext &) = delete;

    const CliOptions &Options() const { return m_options; }
    bool Json() const { return m_options.json; }
    std::ostream &Out() { return m_out; }
    std::ostream &Err() { return m_err; }
    // The standard input, for set FAMILY -; nullptr when there is none.
    std::istream *In() { return m_in; }

    // Print the message and give the exit status to return.
    int UsageError(const std::string &message);
    int DeviceError(const std::string &message);
    int NoDevice(const std::string &message);
    // Prints message as the failure with status and returns status.
    int Error(const std::string &message, int status);

    // One JSON value on one line of the output (for --json).
    void PrintJson(const Json::Value &value);
    // Whether the command printed a JSON value (or a JSON error).
    bool PrintedJson() const { return m_printedJson; }

    // The HID back-end of this run: the demo devices with --demo, otherwise
    // the process's back-end (hidraw). Set up on first use and installed as
    // the process's back-end, so every CHidDevice uses it. nullptr, with the
    // error printed, when the demo devices cannot be started.
    std::shared_ptr<IHidBackend> Backend();

    // Set when the user interrupts the program; long-running commands end
    // when it is set.
    CEvent &Interrupt() { return *m_interrupt; }

private:
    CliOptions m_options;
    std::ostream &m_out;
    std::ostream &m_err;
    std::istream *m_in;
    bool m_printedJson = false;
    CEvent m_ownInterrupt{CEvent::Reset::Manual};
    CEvent *m_interrupt;
    std::shared_ptr<IHidBackend> m_backend;
    std::shared_ptr<void> m_demoOwner; // keeps the demo devices alive
};
