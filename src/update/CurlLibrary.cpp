/*
 * Loads libcurl at run time with dlopen, resolves each function the HTTP client needs into a
 * CurlFunctions table, and runs curl_global_init, all under one mutex. Functions uses
 * double-checked locking: once the release store after a full load has published the table, an
 * acquire load of m_ready skips the lock. A failed load leaves m_ready false, so the next call
 * tries again. Error returns the reason for the last failed load.
 */
#include "update/CurlLibrary.h"

#include "platform/Trace.h"

#include <dlfcn.h>

#include <cstdlib>

namespace {

// Looks up name in handle into function; false (with why) when it is missing.
template <class F> bool Resolve(void *handle, const char *name, F &function, std::string &why)
{
    // F is the member's decltype, so the cast gives the pointer exactly the <curl/curl.h>
    // signature.
    function = reinterpret_cast<F>(dlsym(handle, name));
    if (function != nullptr)
        return true;
    why = std::string("it has no function ") + name;
    return false;
}

} // namespace

CCurlLibrary &CCurlLibrary::Shared()
{
    static CCurlLibrary library;
    return library;
}

const CurlFunctions *CCurlLibrary::Functions()
{
    if (m_ready.load(std::memory_order_acquire))
        return &m_functions;
    const std::lock_guard<std::mutex> hold(m_lock);
    // Rechecked under the lock because another thread may have finished loading while this one
    // waited; Load, and with it curl_global_init, must not run twice.
    if (!m_ready.load(std::memory_order_relaxed) && !Load()) {
        // Each failing call traces again, so every use while the library is missing leaves its own
        // line.
        Trace("http: %s", m_error.c_str());
        return nullptr;
    }
    return &m_functions;
}

std::string CCurlLibrary::Error()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_error;
}

bool CCurlLibrary::Load()
{
    // An empty variable counts as unset.
    const char *name = std::getenv(kLibraryVariable);
    if (name == nullptr || *name == 0)
        name = kLibraryName;
    // RTLD_NOW resolves the library's symbols at load time, so a broken dependency fails here
    // rather than at a later call; RTLD_LOCAL keeps its symbols out of other libraries' lookups.
    void *handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char *why = dlerror();
        // dlerror() names the file.
        m_error = std::string("cannot load libcurl: ") + (why != nullptr ? why : name);
        return false;
    }
    CurlFunctions f;
    std::string why;
    // The && chain stops at the first missing name, and why then names it. Results go into the
    // local f, so m_functions never holds a half-filled table.
    const bool resolved = Resolve(handle, "curl_global_init", f.globalInit, why) &&
                          Resolve(handle, "curl_easy_init", f.easyInit, why) &&
                          Resolve(handle, "curl_easy_cleanup", f.easyCleanup, why) &&
                          Resolve(handle, "curl_easy_setopt", f.easySetopt, why) &&
                          Resolve(handle, "curl_easy_getinfo", f.easyGetinfo, why) &&
                          Resolve(handle, "curl_easy_strerror", f.easyStrerror, why) &&
                          Resolve(handle, "curl_multi_init", f.multiInit, why) &&
                          Resolve(handle, "curl_multi_cleanup", f.multiCleanup, why) &&
                          Resolve(handle, "curl_multi_add_handle", f.multiAddHandle, why) &&
                          Resolve(handle, "curl_multi_remove_handle", f.multiRemoveHandle, why) &&
                          Resolve(handle, "curl_multi_perform", f.multiPerform, why) &&
                          Resolve(handle, "curl_multi_poll", f.multiPoll, why) &&
                          Resolve(handle, "curl_multi_info_read", f.multiInfoRead, why) &&
                          Resolve(handle, "curl_slist_append", f.slistAppend, why) &&
                          Resolve(handle, "curl_slist_free_all", f.slistFreeAll, why) &&
                          Resolve(handle, "curl_url", f.url, why) &&
                          Resolve(handle, "curl_url_cleanup", f.urlCleanup, why) &&
                          Resolve(handle, "curl_url_set", f.urlSet, why) &&
                          Resolve(handle, "curl_url_get", f.urlGet, why) &&
                          Resolve(handle, "curl_free", f.free, why);
    if (!resolved) {
        // Closed again, since nothing is kept from a library that lacks a needed function.
        dlclose(handle);
        m_error = std::string(name) + " cannot be used: " + why;
        return false;
    }
    // Once per process, before any other call, while no other thread can
    // be inside libcurl (the lock is held and nothing was resolved before).
    const CURLcode init = f.globalInit(CURL_GLOBAL_DEFAULT);
    if (init != CURLE_OK) {
        // Left loaded: the library may hold state from the attempt.
        m_error = std::string("curl_global_init failed: ") + f.easyStrerror(init);
        return false;
    }
    // The table is written before the release store, so any thread that sees m_ready true also
    // sees the whole table.
    m_functions = f;
    m_error.clear();
    m_ready.store(true, std::memory_order_release);
    return true;
}
