/*
 * Makes one GET or POST request through the functions from CCurlLibrary and returns the status,
 * the body and a classified error. CheckUrl parses the URL with libcurl's URL API; it accepts
 * https for any host and plain http only for loopback hosts. Request checks the method and URL,
 * then sets up an easy handle with no redirects, peer and host verification, timeouts, a size cap
 * and a cancel hook. Perform runs that handle through a multi handle so the cancel event is polled
 * between waits. The write and progress callbacks share a Transfer record.
 */
#include "update/HttpClient.h"

#include "platform/Event.h"
#include "platform/Trace.h"
#include "update/CurlLibrary.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

// State for WriteBody and Progress, passed as libcurl's user pointer; it lives on Request's stack
// for the whole transfer.
struct Transfer
{
    std::string *body = nullptr;
    std::size_t limit = 0;
    bool tooLarge = false;
    const CEvent *cancel = nullptr;
};

size_t WriteBody(char *data, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<Transfer *>(user);
    const size_t bytes = size * count;
    // E.g. with limit 1000, 900 bytes held and a 200-byte chunk: 1100 > 1000, so none of the chunk
    // is kept, and tooLarge lets Request report TooLarge instead of a write error.
    if (transfer->body->size() + bytes > transfer->limit) {
        transfer->tooLarge = true;
        return 0; // ends the transfer
    }
    transfer->body->append(data, bytes);
    return bytes;
}

int Progress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *transfer = static_cast<Transfer *>(user);
    // A non-zero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, which Request reports
    // as Cancelled.
    return transfer->cancel != nullptr && transfer->cancel->IsSet() ? 1 : 0;
}

std::string Lower(std::string text)
{
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool IsLoopbackHost(const std::string &host)
{
    const std::string h = Lower(host);
    if (h == "localhost" || h == "::1" || h == "[::1]")
        return true;
    // 127.0.0.0/8, written as four decimal numbers.
    if (h.rfind("127.", 0) != 0)
        return false;
    int dots = 0;
    for (char c : h) {
        if (c == '.')
            ++dots;
        else if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return dots == 3;
}

// Handles that give themselves back through the loaded library.
struct UrlDeleter
{
    const CurlFunctions *curl;
    void operator()(CURLU *u) const { curl->urlCleanup(u); }
};
struct EasyDeleter
{
    const CurlFunctions *curl;
    void operator()(CURL *c) const { curl->easyCleanup(c); }
};
struct ListDeleter
{
    const CurlFunctions *curl;
    void operator()(curl_slist *l) const { curl->slistFreeAll(l); }
};
struct MultiDeleter
{
    const CurlFunctions *curl;
    void operator()(CURLM *m) const { curl->multiCleanup(m); }
};

std::string UrlPart(const CurlFunctions &curl, CURLU *url, CURLUPart part)
{
    char *text = nullptr;
    // An absent or unreadable part gives an empty string, so a URL with no host comes back "" and
    // CheckUrl rejects it.
    if (curl.urlGet(url, part, &text, 0) != CURLUE_OK || text == nullptr)
        return {};
    std::string result(text);
    // Strings from curl_url_get are released with curl_free from the same loaded library.
    curl.free(text);
    return result;
}

// Runs the transfer, looking at cancel every 50 ms, so a closing window never
// waits long for a request that hangs.
CURLcode Perform(const CurlFunctions &curl, CURL *c, const CEvent *cancel)
{
    // The deleter frees the multi handle on every return; the easy handle stays the caller's.
    std::unique_ptr<CURLM, MultiDeleter> multi(curl.multiInit(), MultiDeleter{&curl});
    if (!multi || curl.multiAddHandle(multi.get(), c) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode result = CURLE_OK;
    int running = 1;
    while (running > 0) {
        // A failure of the multi interface is reported as CURLE_FAILED_INIT, which Request turns
        // into Transport.
        if (curl.multiPerform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0)
            break;
        // Checked only while the transfer is still running, so a transfer that finished in this
        // same pass keeps its result.
        if (cancel != nullptr && cancel->IsSet()) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // Waits at most 50 ms for socket activity; the result is ignored because the loop calls
        // perform again either way.
        curl.multiPoll(multi.get(), nullptr, 0, 50, nullptr);
    }
    // Once finished, the easy handle's own result comes from its DONE message; if no message
    // matches, CURLE_OK stays.
    if (running == 0) {
        int left = 0;
        while (CURLMsg *msg = curl.multiInfoRead(multi.get(), &left))
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == c)
                result = msg->data.result;
    }
    // Detached before the multi handle's deleter runs, so the caller can still clean up the easy
    // handle.
    curl.multiRemoveHandle(multi.get(), c);
    return result;
}

} // namespace

HttpError CHttpClient::CheckUrl(const std::string &url)
{
    const CurlFunctions *curl = CCurlLibrary::Shared().Functions();
    if (curl == nullptr)
        return HttpError::NoLibrary;
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl->url(), UrlDeleter{curl});
    // An empty string is rejected before parsing. A failed curl_url, or a URL libcurl cannot
    // parse, is also BadUrl.
    if (!parsed || url.empty() ||
        curl->urlSet(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return HttpError::BadUrl;
    const std::string scheme = Lower(UrlPart(*curl, parsed.get(), CURLUPART_SCHEME));
    const std::string host = UrlPart(*curl, parsed.get(), CURLUPART_HOST);
    if (host.empty())
        return HttpError::BadUrl;
    // The scheme is compared in lower case.
    if (scheme == "https")
        return HttpError::None;
    if (scheme == "http")
        return IsLoopbackHost(host) ? HttpError::None : HttpError::InsecureUrl;
    return HttpError::BadUrl;
}

HttpResponse CHttpClient::Request(const std::string &method, const std::string &url,
                                  const std::string &body, const HttpRequestOptions &options)
{
    HttpResponse response;
    const std::string verb = Lower(method);
    // The method is matched without regard to case; any method other than GET or POST is reported
    // as BadUrl with its own message.
    if (verb != "get" && verb != "post") {
        response.error = HttpError::BadUrl;
        response.message = "unsupported method";
        return response;
    }
    response.error = CheckUrl(url);
    if (response.error != HttpError::None) {
        response.message = response.error == HttpError::NoLibrary ? CCurlLibrary::Shared().Error()
                           : response.error == HttpError::InsecureUrl
                               ? "plain http is only allowed to this computer"
                               : "not an http or https URL";
        return response;
    }
    // Loaded: CheckUrl needed it.
    const CurlFunctions &api = *CCurlLibrary::Shared().Functions();

    std::unique_ptr<CURL, EasyDeleter> curl(api.easyInit(), EasyDeleter{&api});
    if (!curl) {
        response.error = HttpError::Transport;
        response.message = "curl_easy_init failed";
        return response;
    }
    // The body is written straight into response.body. The limit is also given to
    // CURLOPT_MAXFILESIZE_LARGE below, which rejects an announced length that is too big before
    // any data arrives.
    Transfer transfer{&response.body, options.maxResponseBytes, false, options.cancel};
    CURL *c = curl.get();
    api.easySetopt(c, CURLOPT_URL, url.c_str());
    api.easySetopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are not followed, so a redirect response comes back as its 3xx status with no
    // error.
    api.easySetopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // Stops libcurl from using signals for timeouts, as libcurl requires when it is used from more
    // than one thread.
    api.easySetopt(c, CURLOPT_NOSIGNAL, 1L);
    api.easySetopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 requires the certificate to match the host name.
    api.easySetopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty())
        api.easySetopt(c, CURLOPT_CAINFO, options.caFile.c_str());
    api.easySetopt(c, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    api.easySetopt(c, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    api.easySetopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maxResponseBytes));
    if (options.noProxy)
        api.easySetopt(c, CURLOPT_NOPROXY, "*");
    api.easySetopt(c, CURLOPT_USERAGENT, "vornel-update/1.0");
    api.easySetopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
    api.easySetopt(c, CURLOPT_WRITEDATA, &transfer);
    // Progress callbacks are off by default; turning them on is what lets Progress cancel a
    // transfer that is receiving nothing.
    api.easySetopt(c, CURLOPT_NOPROGRESS, 0L);
    api.easySetopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
    api.easySetopt(c, CURLOPT_XFERINFODATA, &transfer);

    curl_slist *raw = nullptr;
    if (verb == "post") {
        api.easySetopt(c, CURLOPT_POST, 1L);
        // POSTFIELDS keeps a pointer rather than a copy, so body must outlive Perform, which it
        // does as a parameter; the explicit size lets the body contain zero bytes.
        api.easySetopt(c, CURLOPT_POSTFIELDS, body.data());
        api.easySetopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        // The header string is a temporary; curl_slist_append copies it.
        raw = api.slistAppend(raw, ("Content-Type: " + options.contentType).c_str());
    }
    if (!options.accept.empty())
        raw = api.slistAppend(raw, ("Accept: " + options.accept).c_str());
    // Freed only when Request returns, after Perform, because CURLOPT_HTTPHEADER keeps a pointer
    // to the list.
    std::unique_ptr<curl_slist, ListDeleter> headers(raw, ListDeleter{&api});
    if (headers)
        api.easySetopt(c, CURLOPT_HTTPHEADER, headers.get());

    const CURLcode result = Perform(api, c, options.cancel);
    // Read even when the transfer failed, so a failure after the headers arrived still reports the
    // status; libcurl stores 0 when no response came.
    api.easyGetinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    if (result == CURLE_OK)
        return response;

    // A failed transfer returns no partial body.
    response.body.clear();
    // tooLarge is tested first because a refusal in WriteBody shows up as CURLE_WRITE_ERROR, which
    // on its own would fall through to Transport.
    if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
        response.error = HttpError::TooLarge;
    else if (result == CURLE_ABORTED_BY_CALLBACK)
        response.error = HttpError::Cancelled;
    else if (result == CURLE_OPERATION_TIMEDOUT)
        response.error = HttpError::Timeout;
    else
        response.error = HttpError::Transport;
    response.message = api.easyStrerror(result);
    Trace("http %s: %s", url.c_str(), response.message.c_str());
    return response;
}
