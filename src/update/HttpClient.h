#pragma once

#include <cstddef>
#include <string>

class CEvent;

// How one request may go.
struct HttpRequestOptions
{
    // A CA bundle to trust instead of the system's (empty: the system's).
    std::string caFile;
    // Name resolution and connection together, then the whole request.
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    // An answer longer than this is refused, not cut.
    std::size_t maxResponseBytes = 100 * 1024;
    // Ignore proxy settings of the environment (tests against loopback).
    bool noProxy = false;
    // When set, the request ends at once (checked while it runs).
    const CEvent *cancel = nullptr;
    std::string contentType = "application/x-www-form-urlencoded";
    std::string accept;
};

enum class HttpError {
    None,
    BadUrl,      // not a URL, or a scheme other than http/https
    InsecureUrl, // plain http to a host other than this computer
    Transport,   // resolution, connection, TLS or protocol failure
    Timeout,
    TooLarge,
    Cancelled,
    NoLibrary, // libcurl could not be loaded (or lacks a function)
};

struct HttpResponse
{
    HttpError error = HttpError::None;
    long status = 0; // the HTTP status code when an answer came
    std::string body;
    std::string message; // what went wrong, for traces
    bool Ok() const { return error == HttpError::None && status >= 200 && status < 300; }
};

// A small synchronous HTTPS client. Certificates and host names are always
// verified; plain HTTP is only allowed to the loopback address; redirects are
// not followed. Safe to call from several threads at once. libcurl is loaded
// at the first call (CCurlLibrary); without it every call fails with NoLibrary.
class CHttpClient
{
public:
    // method is "GET" or "POST" (any case).
    static HttpResponse Request(const std::string &method, const std::string &url,
                                const std::string &body, const HttpRequestOptions &options);

    // BadUrl, InsecureUrl or None for url (NoLibrary: it cannot be told).
    static HttpError CheckUrl(const std::string &url);
};
