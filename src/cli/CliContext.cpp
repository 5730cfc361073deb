/*
 * Holds the options, streams and interrupt event of one command run. Errors are written as a
 * prefixed line, plus a JSON object when JSON output is on. The HID back-end is made on first use
 * and installed for the whole process; the destructor uninstalls it only when this context started
 * the demo devices.
 */
#include "cli/CliContext.h"

#include "cli/DemoDevices.h"

#include <json/json.h>
#include <ostream>

CCliContext::CCliContext(CliOptions options, std::ostream &out, std::ostream &err,
                         CEvent *interrupt, std::istream *in)
    : m_options(std::move(options)), m_out(out), m_err(err), m_in(in),
      m_interrupt(interrupt != nullptr ? interrupt : &m_ownInterrupt)
{
}

CCliContext::~CCliContext()
{
    // Channels of the demo back-end may still be referenced by the process's
    // back-end slot; release it so the demo devices are saved now.
    if (m_demoOwner)
        SetHidBackend(nullptr);
}

int CCliContext::UsageError(const std::string &message)
{
    return Error(message, kExitUsage);
}

int CCliContext::DeviceError(const std::string &message)
{
    return Error(message, kExitDeviceFailed);
}

int CCliContext::NoDevice(const std::string &message)
{
    return Error(message, kExitNoDevice);
}

int CCliContext::Error(const std::string &message, int status)
{
    m_err << "vornelctl: " << message << '\n';
    // With JSON output the error also goes to the output stream, which sets PrintedJson.
    if (m_options.json) {
        Json::Value error;
        error["error"] = message;
        error["exit"] = status;
        PrintJson(error);
    }
    return status;
}

void CCliContext::PrintJson(const Json::Value &value)
{
    Json::StreamWriterBuilder builder;
    // Empty indentation keeps the value on one line.
    builder["indentation"] = "";
    m_out << Json::writeString(builder, value) << '\n';
    m_printedJson = true;
}

std::shared_ptr<IHidBackend> CCliContext::Backend()
{
    if (m_backend)
        return m_backend;
    if (m_options.demo) {
        std::string error;
        std::shared_ptr<IHidBackend> backend;
        // A start that reports success but gives no back-end also counts as failure; m_backend
        // stays empty, so a later call tries again.
        if (!StartDemoDevices(m_options, backend, m_demoOwner, error) || !backend) {
            DeviceError("cannot start the demo devices: " + error);
            return nullptr;
        }
        SetHidBackend(backend);
        m_backend = std::move(backend);
    } else {
        m_backend = CurrentHidBackend();
    }
    return m_backend;
}
