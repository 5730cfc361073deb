#include "cli/CliContext.h"

#include "cli/DemoDevices.h"

#include <json/json.h>
#include <ostream>

CCliContext::CCliContext(CliOptions options, std::ostream &out, std::ostream &err,
                         CEvent *interrupt)
    : m_options(std::move(options)), m_out(out), m_err(err),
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
    m_err << "vornelctl: " << message << '\n';
    return kExitUsage;
}

int CCliContext::DeviceError(const std::string &message)
{
    m_err << "vornelctl: " << message << '\n';
    return kExitDeviceFailed;
}

int CCliContext::NoDevice(const std::string &message)
{
    m_err << "vornelctl: " << message << '\n';
    return kExitNoDevice;
}

void CCliContext::PrintJson(const Json::Value &value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    m_out << Json::writeString(builder, value) << '\n';
}

std::shared_ptr<IHidBackend> CCliContext::Backend()
{
    if (m_backend)
        return m_backend;
    if (m_options.demo) {
        std::string error;
        std::shared_ptr<IHidBackend> backend;
        if (!StartDemoDevices(m_options, backend, m_demoOwner, error) || !backend) {
            m_err << "vornelctl: cannot start the demo devices: " << error << '\n';
            return nullptr;
        }
        SetHidBackend(backend);
        m_backend = std::move(backend);
    } else {
        m_backend = CurrentHidBackend();
    }
    return m_backend;
}
