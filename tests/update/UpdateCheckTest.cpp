// The update check against a loopback HTTPS server with its own CA: answers,
// failures, size and trust limits, and the version rules.
#include "update/UpdateCheck.h"
#include "platform/Event.h"
#include "support/TempDir.h"
#include "update/HttpClient.h"
#include "update/HttpsTestServer.h"
#include "update/UpdateTimeFile.h"
#include "update/VersionCompare.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Takes the first product entry with a numeric firmware version.
UpdateItem Firmware(int version)
{
    UpdateItem item = UpdateProductTable()[0];
    item.version = version;
    return item;
}

// Takes the last product entry; the text is kept, and the number is made dotless, e.g. "1.0.3"
// gives 103.
UpdateItem Application(const std::string &version)
{
    UpdateItem item = UpdateProductTable().back();
    item.versionText = version;
    item.version = int(DotlessVersionNumber(version));
    return item;
}

class UpdateCheckTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_server = new CHttpsTestServer; }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_server->Running()) << "openssl or the server failed"; }

    // An empty ca means the server's own CA, which the checker then trusts.
    CUpdateChecker Checker(const std::string &ca = {}) const
    {
        return CUpdateChecker({s_server->BaseUrl(), ca.empty() ? s_server->CaFile() : ca, true});
    }

    static CHttpsTestServer *s_server;
};
CHttpsTestServer *UpdateCheckTest::s_server = nullptr;

TEST_F(UpdateCheckTest, AnswersOfTheServiceGiveTheirStates)
{
    struct Case
    {
        const char *what;
        UpdateItem item;
        CHttpsTestServer::Answer answer;
        UpdateOutcome outcome;
        const char *installed;
        const char *server;
    };
    // Failures keep the installed text but leave the server text empty. A server version_name,
    // when present, is shown instead of "V" plus the version.
    const Case cases[] = {
        {"newer firmware",
         Firmware(0x0105),
         {200, R"({"version":"0106","name":"MS","path":"https://dl/x"})"},
         UpdateOutcome::Newer,
         "V0105",
         "V0106"},
        {"same firmware",
         Firmware(0x0105),
         {200, R"({"version":"0105"})"},
         UpdateOutcome::Current,
         "V0105",
         "V0105"},
        {"hex digits above 9",
         Firmware(0x0109),
         {200, R"({"version":"010a"})"},
         UpdateOutcome::Newer,
         "V0109",
         "V010a"},
        {"plain-number application version",
         Application("1.2.0"),
         {200, R"({"version":"120"})"},
         UpdateOutcome::Current,
         "V1.2.0",
         "V120"},
        {"1.10.0 is older than 2.0.0",
         Application("1.10.0"),
         {200, R"j({"version":"2.0.0","version_name":"2.0.0 (2026)"})j"},
         UpdateOutcome::Newer,
         "V1.10.0",
         "2.0.0 (2026)"},
        {"2.0.0 is newer than 1.10.0",
         Application("2.0.0"),
         {200, R"({"version":"1.10.0"})"},
         UpdateOutcome::Current,
         "V2.0.0",
         "V1.10.0"},
        {"server error with a JSON body",
         Firmware(0x0105),
         {500, R"({"version":"0200"})"},
         UpdateOutcome::Failed,
         "V0105",
         ""},
        {"HTML error page",
         Firmware(0x0105),
         {200, "<html><body>Bad gateway</body></html>"},
         UpdateOutcome::Failed,
         "V0105",
         ""},
        {"JSON without a version",
         Firmware(0x0105),
         {200, R"({"name":"MS"})"},
         UpdateOutcome::Failed,
         "V0105",
         ""},
        {"not found", Firmware(0x0105), {404, ""}, UpdateOutcome::Failed, "V0105", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        s_server->SetAnswer(c.answer);
        const UpdateCheckResult r = Checker().Check(c.item);
        EXPECT_EQ(r.outcome, c.outcome) << r.failure;
        // The test expects status 1 for Newer, 7 for Current and 0 for Failed.
        EXPECT_EQ(r.status, c.outcome == UpdateOutcome::Newer     ? 1
                            : c.outcome == UpdateOutcome::Current ? 7
                                                                  : 0);
        EXPECT_EQ(r.installedText, c.installed);
        EXPECT_EQ(r.serverText, c.server);
    }
}

TEST_F(UpdateCheckTest, RequestCarriesProductKeyVersionAndMediaType)
{
    s_server->SetAnswer({200, R"({"version":"0105"})"});
    ASSERT_EQ(Checker().Check(Firmware(0x0105)).outcome, UpdateOutcome::Current);
    // Firmware 0x0105 is sent as version=105, without the leading zero.
    EXPECT_EQ(s_server->LastBody(), "app_key=ZELTO_1_TR48M01A_MS_1&version=105");
    EXPECT_EQ(s_server->LastAccept(), CUpdateChecker::kMediaType);
    // Version 0 (not connected): the key is "NULL" and the body says 0.
    EXPECT_EQ(CUpdateChecker::RequestBody(Firmware(0)), "app_key=NULL&version=0");
    EXPECT_EQ(CUpdateChecker::RequestBody(Application("1.0.3")),
              "app_key=ZELTO_0_ALL_Q70_BM1_BM2_1&version=103");
}

TEST_F(UpdateCheckTest, OversizedAnswerIsRefused)
{
    // An answer of 10 MiB of spaces before the JSON must fail as a whole, not be cut and parsed.
    s_server->SetAnswer({200, std::string(10 * 1024 * 1024, ' ') + R"({"version":"0200"})"});
    const UpdateCheckResult r = Checker().Check(Firmware(0x0105));
    EXPECT_EQ(r.outcome, UpdateOutcome::Failed);

    // The raw client shows the reason: TooLarge, with no partial body kept.
    HttpRequestOptions options;
    options.caFile = s_server->CaFile();
    options.noProxy = true;
    const HttpResponse raw =
        CHttpClient::Request("POST", s_server->BaseUrl() + "updates", "", options);
    EXPECT_EQ(raw.error, HttpError::TooLarge);
    EXPECT_TRUE(raw.body.empty());
}

TEST_F(UpdateCheckTest, CertificateOfAnotherCaIsRefused)
{
    s_server->SetAnswer({200, R"({"version":"0200"})"});
    // An unchanged count shows the TLS check failed before any HTTP request was sent.
    const int before = s_server->Requests();
    const UpdateCheckResult r = Checker(s_server->OtherCaFile()).Check(Firmware(0x0105));
    EXPECT_EQ(r.outcome, UpdateOutcome::Failed);
    EXPECT_EQ(s_server->Requests(), before) << "the request must not reach an unverified server";
    // The system's CAs do not know the test CA either.
    CUpdateChecker system({s_server->BaseUrl(), "", true});
    EXPECT_EQ(system.Check(Firmware(0x0105)).outcome, UpdateOutcome::Failed);
}

TEST_F(UpdateCheckTest, NoServiceMeansNoRequest)
{
    const int before = s_server->Requests();
    // An empty service config fails at once without touching the network.
    const UpdateCheckResult r = CUpdateChecker({}).Check(Firmware(0x0105));
    EXPECT_EQ(r.outcome, UpdateOutcome::Failed);
    EXPECT_EQ(s_server->Requests(), before);
}

TEST_F(UpdateCheckTest, CancelEndsAHangingRequestAtOnce)
{
    // The server delays 3000 ms, and the cancel event is set after 200 ms. Both checks must be
    // dropped with no callback, well under the delay.
    s_server->SetAnswer({200, R"({"version":"0200"})", 3000});
    CEvent cancel;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel.Set();
    });
    const auto start = std::chrono::steady_clock::now();
    std::vector<size_t> reported;
    RunUpdateChecks(Checker(), {Firmware(0x0105), Firmware(0x0105)}, &cancel,
                    [&](size_t i, const UpdateCheckResult &) { reported.push_back(i); });
    const auto took = std::chrono::steady_clock::now() - start;
    canceller.join();
    EXPECT_TRUE(reported.empty());
    EXPECT_LT(took, std::chrono::milliseconds(1500));
    // Removes the delay for the later tests that share the server.
    s_server->SetAnswer({200, R"({"version":"0200"})"});
}

TEST(HttpClientTest, OnlyHttpsOrLoopbackHttpIsAllowed)
{
    const std::pair<const char *, HttpError> cases[] = {
        {"https://updates.example.com/api/", HttpError::None},
        {"http://127.0.0.1:8080/api/", HttpError::None},
        {"http://localhost/api/", HttpError::None},
        {"http://[::1]:9/api/", HttpError::None},
        {"http://updates.example.com/api/", HttpError::InsecureUrl},
        {"http://127.0.0.1.example.com/api/", HttpError::InsecureUrl},
        {"ftp://updates.example.com/", HttpError::BadUrl},
        {"file:///etc/passwd", HttpError::BadUrl},
        {"", HttpError::BadUrl},
        {"not a url", HttpError::BadUrl},
    };
    for (const auto &[url, expected] : cases)
        EXPECT_EQ(CHttpClient::CheckUrl(url), expected) << url;
    // Request itself refuses the insecure URL, so nothing is sent.
    const HttpResponse r =
        CHttpClient::Request("POST", "http://updates.example.com/api/updates", "", {});
    EXPECT_EQ(r.error, HttpError::InsecureUrl);
}

TEST(VersionCompareTest, PartByPart)
{
    struct Case
    {
        const char *a, *b;
        int sign;
    };
    // Parts compare as numbers, not text. A missing part counts as zero, and a leading V is
    // ignored.
    const Case cases[] = {
        {"1.10.0", "2.0.0", -1}, {"2.0.0", "1.10.0", 1}, {"1.10.0", "1.9.9", 1},
        {"1.2", "1.2.0", 0},     {"V1.2.3", "1.2.3", 0}, {"0.1.0", "0.0.9", 1},
        {"10", "9", 1},
    };
    for (const Case &c : cases) {
        const int r = CompareVersions(c.a, c.b);
        // Only the sign of the result is checked.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    EXPECT_EQ(DotlessVersionNumber("1.0.3"), 103u);
    EXPECT_FALSE(IsVersionText("1..2"));
    EXPECT_FALSE(IsVersionText("1.2-beta"));
}

TEST(UpdateTimeFileTest, RecordsTheDateInItsJsonShape)
{
    TempDir dir;
    CUpdateTimeFile file(dir / "updatetime.config");
    // A missing file reads as an empty string.
    EXPECT_EQ(file.Read(), "");
    ASSERT_TRUE(file.Write("2026-3-9"));
    EXPECT_EQ(file.Read(), "2026-3-9");
    const std::string today = CUpdateTimeFile::Today();
    // Today() writes month and day without leading zeros.
    EXPECT_EQ(today.find("-0"), std::string::npos) << "no leading zeros: " << today;
}

} // namespace
