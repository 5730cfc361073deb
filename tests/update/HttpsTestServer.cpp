#include "update/HttpsTestServer.h"

#include <httplib.h>

#include <cstdlib>
#include <fstream>

namespace {

bool Run(const std::string &command)
{
    // Output is discarded; only a zero exit status counts as success.
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

bool CHttpsTestServer::MakeCertificates()
{
    const std::string d = m_dir.path().string();
    {
        // The block closes the file before the last openssl step reads it as its extension file.
        std::ofstream ext(m_dir / "server.ext");
        ext << "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
               "basicConstraints=CA:FALSE\n"
               "keyUsage=digitalSignature,keyEncipherment\n"
               "extendedKeyUsage=serverAuth\n";
    }
    const std::string key = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj ";
    // The && chain stops at the first failing command. other-ca signs nothing, so a client that
    // trusts only it must refuse this server.
    return Run(key + "'/CN=Vornel Test CA' -keyout " + d + "/ca.key -out " + d + "/ca.pem") &&
           Run(key + "'/CN=Other Test CA' -keyout " + d + "/other-ca.key -out " + d +
               "/other-ca.pem") &&
           Run("openssl req -newkey rsa:2048 -nodes -subj '/CN=127.0.0.1' -keyout " + d +
               "/server.key -out " + d + "/server.csr") &&
           Run("openssl x509 -req -in " + d + "/server.csr -CA " + d + "/ca.pem -CAkey " + d +
               "/ca.key -CAcreateserial -days 2 -extfile " + d + "/server.ext -out " + d +
               "/server.pem");
}

CHttpsTestServer::CHttpsTestServer()
{
    // Without certificates no server is made and m_port stays 0.
    if (!MakeCertificates())
        return;
    m_server = std::make_unique<httplib::SSLServer>((m_dir / "server.pem").c_str(),
                                                    (m_dir / "server.key").c_str());
    if (!m_server->is_valid())
        return;
    // The handler runs on the server's thread, which is why the recorded fields are guarded by
    // m_lock and the counter is atomic.
    m_server->Post("/api/updates", [this](const httplib::Request &req, httplib::Response &res) {
        ++m_requests;
        Answer answer;
        {
            std::lock_guard guard(m_lock);
            m_lastBody = req.body;
            m_lastAccept = req.get_header_value("Accept");
            // The answer is copied under the lock so the delay and the reply happen outside it,
            // and a long delay does not block SetAnswer.
            answer = m_responder ? m_responder(req.body) : m_answer;
        }
        if (answer.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
        res.status = answer.status;
        res.set_content(answer.body, "application/json");
    });
    const int port = m_server->bind_to_any_port("127.0.0.1");
    if (port <= 0)
        return;
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // Waits up to about one second (500 × 2 ms) for the listen loop; m_port is set even if it is
    // not up yet.
    for (int i = 0; i < 500 && !m_server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    m_port = port;
}

CHttpsTestServer::~CHttpsTestServer()
{
    // stop() makes listen_after_bind return, so the join below does not hang.
    if (m_server)
        m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

void CHttpsTestServer::SetAnswer(Answer answer)
{
    std::lock_guard guard(m_lock);
    m_answer = std::move(answer);
    // Clearing the responder makes the fixed answer take effect again.
    m_responder = nullptr;
}

void CHttpsTestServer::SetResponder(std::function<Answer(const std::string &)> responder)
{
    std::lock_guard guard(m_lock);
    m_responder = std::move(responder);
}

std::string CHttpsTestServer::LastBody() const
{
    std::lock_guard guard(m_lock);
    return m_lastBody;
}

std::string CHttpsTestServer::LastAccept() const
{
    std::lock_guard guard(m_lock);
    return m_lastAccept;
}
