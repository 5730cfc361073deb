#pragma once

#include "support/TempDir.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class SSLServer;
}

// A loopback HTTPS server for update tests. It makes its own CA and a
// certificate for 127.0.0.1 signed by it (with the openssl tool), and a second
// CA that signed nothing, and answers POST /api/updates with what the test
// sets. Requests are counted and the last body kept.
class CHttpsTestServer
{
public:
    struct Answer
    {
        int status = 200;
        std::string body;
        int delayMs = 0;
    };

    CHttpsTestServer();
    ~CHttpsTestServer();

    bool Running() const { return m_port > 0; }
    int Port() const { return m_port; }
    std::string BaseUrl() const { return "https://127.0.0.1:" + std::to_string(m_port) + "/api/"; }
    std::string CaFile() const { return (m_dir / "ca.pem").string(); }
    std::string OtherCaFile() const { return (m_dir / "other-ca.pem").string(); }

    void SetAnswer(Answer answer);
    // Answers by request body instead (product key and version).
    void SetResponder(std::function<Answer(const std::string &body)> responder);
    int Requests() const { return m_requests; }
    std::string LastBody() const;
    std::string LastAccept() const;

private:
    bool MakeCertificates();

    TempDir m_dir;
    std::unique_ptr<httplib::SSLServer> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_lock;
    Answer m_answer;
    std::function<Answer(const std::string &)> m_responder;
    std::atomic<int> m_requests{0};
    std::string m_lastBody;
    std::string m_lastAccept;
};
