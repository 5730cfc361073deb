#pragma once

#include "update/HttpClient.h"
#include "update/UpdateProducts.h"

#include <functional>
#include <string>
#include <vector>

class CEvent;

// Where the update service is and how to reach it. Without a base URL no
// request is ever made.
struct UpdateServiceConfig
{
    std::string baseUrl; // ends with "/api/"; "updates" is appended
    std::string caFile;  // a CA bundle to trust instead of the system's
    bool noProxy = false;
    bool Configured() const { return !baseUrl.empty(); }
};

// The outcome of checking one item.
enum class UpdateOutcome {
    Newer,   // the service offers a newer version
    Current, // the installed version is the newest
    Failed,  // no usable answer (transport, status, body)
};

struct UpdateCheckResult
{
    UpdateOutcome outcome = UpdateOutcome::Failed;
    int status = 0; // 1: newer, 7: current, 0: failed
    int deviceId = 0;
    std::string name;          // "name" of the answer
    std::string serverText;    // the offered version as shown
    std::string installedText; // the installed version as shown
    std::string versionName;
    std::string path;                      // where the update can be fetched
    std::string failure;                   // why the check failed, for traces
    HttpError httpError = HttpError::None; // the transport's error when it was the cause
};

// Asks the update service about one item: a POST of the product key and the
// installed version to <base>updates, over HTTPS (plain HTTP only to this
// computer). Only a 2xx answer that is a JSON object with a "version" counts;
// anything else is a failed check.
class CUpdateChecker
{
public:
    explicit CUpdateChecker(UpdateServiceConfig config) : m_config(std::move(config)) {}

    UpdateCheckResult Check(const UpdateItem &item, const CEvent *cancel = nullptr) const;

    // Reads an answer body (the part after the transport).
    static UpdateCheckResult ParseAnswer(const UpdateItem &item, const std::string &body);

    // The form body sent for item.
    static std::string RequestBody(const UpdateItem &item);

    static constexpr const char *kMediaType = "application/prs.Zelto.v1+json";

private:
    UpdateServiceConfig m_config;
};

// Checks every item in order on the calling thread, handing each result to
// done(index, result) as soon as it is known; stops early when cancel is set.
void RunUpdateChecks(const CUpdateChecker &checker, const std::vector<UpdateItem> &items,
                     const CEvent *cancel,
                     const std::function<void(size_t, const UpdateCheckResult &)> &done);
