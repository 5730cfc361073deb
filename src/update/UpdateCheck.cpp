/*
 * Asks the update service whether a newer version exists for each item and turns its JSON answer
 * into an UpdateCheckResult. Check builds <base>updates, POSTs the form body from RequestBody
 * through CHttpClient, turns transport errors and non-2xx statuses into failed results, and hands
 * a 2xx body to ParseAnswer. ParseAnswer reads the offered version as hexadecimal for firmware
 * items (kind not 0) and as a dotted or dotless decimal for the application, then marks the result
 * Newer or Current. RunUpdateChecks calls Check item by item and reports each result through a
 * callback, testing the cancel event before and after each request.
 */
#include "update/UpdateCheck.h"

#include "platform/Event.h"
#include "platform/Trace.h"
#include "profile/JsonFileUtil.h"
#include "update/VersionCompare.h"

#include <cctype>
#include <cstdio>

namespace {

// "version" of an answer as text: a string as it is, a whole number in
// decimal; anything else is empty.
std::string VersionField(const Json::Value &answer)
{
    // A key that is absent yields a null value, which is neither string nor number, so the
    // function falls through to the empty result.
    const Json::Value &v = answer["version"];
    if (v.isString())
        return v.asString();
    // A negative or fractional number fails isUInt64 and gives empty text, which ParseAnswer
    // treats as no version; 103 gives "103".
    if (v.isUInt64())
        return std::to_string(v.asUInt64());
    return {};
}

std::string StringField(const Json::Value &answer, const char *key)
{
    const Json::Value &v = answer[key];
    return v.isString() ? v.asString() : std::string();
}

// Reads up to eight hex digits after an optional 0x or 0X; "0x1A2" gives 418. It returns false on
// no digits, more than eight, or any non-hex character, and value may already be changed by then.
bool ParseHex(const std::string &text, unsigned long &value)
{
    std::string digits = text;
    if (digits.rfind("0x", 0) == 0 || digits.rfind("0X", 0) == 0)
        digits = digits.substr(2);
    // At most eight digits keeps the number within 32 bits, the range it is later compared in.
    if (digits.empty() || digits.size() > 8)
        return false;
    value = 0;
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
        // Decimal digits give 0 to 9 and letters of either case give 10 to 15.
        value = value * 16 + unsigned(std::isdigit(static_cast<unsigned char>(c))
                                          ? c - '0'
                                          : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    }
    return true;
}

// Percent-encodes a form value.
std::string FormEncode(const std::string &text)
{
    std::string out;
    for (unsigned char c : text) {
        // Only letters, digits and '-', '_', '.', '~' pass through; every other byte, including a
        // space and each byte of a multi-byte character, becomes %XX in upper-case hex, so a space
        // is %20, never '+'.
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            char hex[4];
            // Four bytes hold the '%', two hex digits and the terminator.
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// A failed result still carries the item's shown name and installed text so the list can show them
// beside the failure; status keeps its default 0.
UpdateCheckResult Failed(const UpdateItem &item, std::string why)
{
    UpdateCheckResult result;
    result.outcome = UpdateOutcome::Failed;
    result.installedText = InstalledVersionText(item);
    result.name = UpdateItemName(item);
    result.failure = std::move(why);
    return result;
}

} // namespace

std::string CUpdateChecker::RequestBody(const UpdateItem &item)
{
    // Firmware versions go out as lower-case hex without prefix, the application's as decimal:
    // firmware 0x01A2 sends "1a2", an application version of 103 sends "103". Either fits in 24
    // bytes.
    char version[24];
    if (item.kind != 0)
        std::snprintf(version, sizeof version, "%x", unsigned(item.version));
    else
        std::snprintf(version, sizeof version, "%d", item.version);
    return "app_key=" + FormEncode(ProductKey(item)) + "&version=" + version;
}

UpdateCheckResult CUpdateChecker::ParseAnswer(const UpdateItem &item, const std::string &body)
{
    // A body that does not parse into a JSON object is a failure; no field is read before this
    // test.
    const Json::Value answer = CJsonFileUtil::ParseText(body);
    if (!answer.isObject())
        return Failed(item, "the answer is not a JSON object");
    const std::string version = VersionField(answer);
    if (version.empty())
        return Failed(item, "the answer has no version");

    UpdateCheckResult result;
    result.name = UpdateItemName(item);
    result.path = StringField(answer, "path");
    result.versionName = StringField(answer, "version_name");
    // A device_id that is missing or not an int becomes 0.
    result.deviceId = answer["device_id"].isInt() ? answer["device_id"].asInt() : 0;
    result.installedText = InstalledVersionText(item);

    bool newer = false;
    // Firmware: installed 0x0102 (258) against an answer "0103" (259) is Newer; the shown server
    // text keeps the answer's own spelling behind a "V".
    if (item.kind != 0) {
        unsigned long server = 0;
        if (!ParseHex(version, server))
            return Failed(item, "the firmware version is not hexadecimal");
        newer = unsigned(item.version) < server;
        result.serverText = "V" + version;
    } else {
        // A dotted answer is compared part by part, so "1.10.0" is newer than an installed
        // "1.9.2"; a leading "V" is allowed by both tests.
        if (IsVersionText(version) && version.find('.') != std::string::npos)
            newer = CompareVersions(item.versionText, version) < 0;
        else if (IsVersionText(version))
            // The plain-number form the service used to send: the installed
            // version with its dots removed is compared with it.
            newer = DotlessVersionNumber(item.versionText) < DotlessVersionNumber(version);
        else
            return Failed(item, "the application version is not a version");
        // A version_name from the answer is shown in preference to "V" plus the raw version.
        result.serverText = result.versionName.empty() ? "V" + version : result.versionName;
        // For the application the installed text changes from the release text to "V" plus the
        // dotted version when one is known.
        if (!item.versionText.empty())
            result.installedText = "V" + item.versionText;
    }
    result.outcome = newer ? UpdateOutcome::Newer : UpdateOutcome::Current;
    // Newer gives 1 and Current 7; only Failed keeps 0.
    result.status = newer ? 1 : 7;
    return result;
}

UpdateCheckResult CUpdateChecker::Check(const UpdateItem &item, const CEvent *cancel) const
{
    // Configured means baseUrl is not empty, so url.back() below always has a character to read.
    if (!m_config.Configured())
        return Failed(item, "no update service is configured");
    std::string url = m_config.baseUrl;
    // The slash is added only when missing, so ".../api" and ".../api/" both end as
    // ".../api/updates".
    if (url.back() != '/')
        url += '/';
    url += "updates";
    // Timeouts, size limit and content type keep their defaults; only the CA file, proxy choice,
    // cancel event and Accept are set.
    HttpRequestOptions options;
    options.caFile = m_config.caFile;
    options.noProxy = m_config.noProxy;
    options.cancel = cancel;
    options.accept = kMediaType;
    const HttpResponse response = CHttpClient::Request("POST", url, RequestBody(item), options);
    if (response.error != HttpError::None) {
        UpdateCheckResult failed = Failed(item, response.message);
        // The transport error is kept so a caller can tell a missing libcurl (NoLibrary) apart
        // from other failures.
        failed.httpError = response.error;
        return failed;
    }
    // Any status outside 200..299 fails, including 3xx, since redirects are not followed.
    if (response.status < 200 || response.status > 299)
        return Failed(item, "HTTP status " + std::to_string(response.status));
    UpdateCheckResult result = ParseAnswer(item, response.body);
    // Only body failures are traced here; transport and status failures return earlier without a
    // trace.
    if (result.outcome == UpdateOutcome::Failed)
        Trace("update check %s: %s", ProductKey(item).c_str(), result.failure.c_str());
    return result;
}

// The second cancel test drops a result that finished after cancellation, so done is never called
// once cancel is seen set, and a cancelled run reports fewer results than items.
void RunUpdateChecks(const CUpdateChecker &checker, const std::vector<UpdateItem> &items,
                     const CEvent *cancel,
                     const std::function<void(size_t, const UpdateCheckResult &)> &done)
{
    for (size_t i = 0; i < items.size(); ++i) {
        if (cancel != nullptr && cancel->IsSet())
            return;
        const UpdateCheckResult result = checker.Check(items[i], cancel);
        if (cancel != nullptr && cancel->IsSet())
            return;
        done(i, result);
    }
}
