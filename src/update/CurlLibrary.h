#pragma once

#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <string>

// The libcurl functions the HTTP client calls, with the signatures of
// <curl/curl.h>.
struct CurlFunctions
{
    decltype(&::curl_global_init) globalInit = nullptr;
    decltype(&::curl_easy_init) easyInit = nullptr;
    decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&::curl_easy_setopt) easySetopt = nullptr;
    decltype(&::curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&::curl_easy_strerror) easyStrerror = nullptr;
    decltype(&::curl_multi_init) multiInit = nullptr;
    decltype(&::curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&::curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&::curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&::curl_multi_perform) multiPerform = nullptr;
    decltype(&::curl_multi_poll) multiPoll = nullptr;
    decltype(&::curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&::curl_slist_append) slistAppend = nullptr;
    decltype(&::curl_slist_free_all) slistFreeAll = nullptr;
    decltype(&::curl_url) url = nullptr;
    decltype(&::curl_url_cleanup) urlCleanup = nullptr;
    decltype(&::curl_url_set) urlSet = nullptr;
    decltype(&::curl_url_get) urlGet = nullptr;
    decltype(&::curl_free) free = nullptr;
};

// libcurl, loaded when HTTP is first needed instead of linked: linking it
// would map it and the twenty-odd libraries it needs (TLS, LDAP, SSH, IDN ...)
// into every start of the program, which needs HTTP only to check for
// updates. The library is loaded once, its functions resolved and
// curl_global_init called; it then stays loaded. A load that failed is tried
// again at the next use, so installing the library needs no restart.
// Thread-safe.
class CCurlLibrary
{
public:
    static constexpr const char *kLibraryName = "libcurl.so.4";
    // Names another library file instead (the tests name a missing one).
    static constexpr const char *kLibraryVariable = "VORNEL_CURL_LIBRARY";

    static CCurlLibrary &Shared();

    // The functions once the library is loaded; null when it cannot be
    // (Error() then says why).
    const CurlFunctions *Functions();
    std::string Error();

private:
    CCurlLibrary() = default;
    bool Load();

    std::mutex m_lock;
    std::atomic<bool> m_ready{false};
    CurlFunctions m_functions;
    std::string m_error;
};
