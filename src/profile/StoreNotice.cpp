/*
 * Gathers store notices for the whole process under one mutex. Report traces each notice, keeps it
 * until Take empties the store, and passes it to the listener that SetListener installed.
 */
#include "profile/StoreNotice.h"

#include "platform/Trace.h"

#include <mutex>

namespace storenotices {

namespace {

// Notices nobody took are not kept without end.
constexpr size_t kMaxKept = 100;

std::mutex g_lock;
std::vector<StoreNotice> g_pending;
std::function<void(const StoreNotice &)> g_listener;

} // namespace

void Report(const StoreNotice &notice)
{
    Trace("store: %s", notice.Text().c_str());
    std::function<void(const StoreNotice &)> listener;
    {
        std::lock_guard guard(g_lock);
        // Past kMaxKept, further notices are dropped from the store but are still traced and still
        // passed to the listener.
        if (g_pending.size() < kMaxKept)
            g_pending.push_back(notice);
        listener = g_listener;
    }
    // The listener is copied under the lock and called after the lock is released, so it may call
    // Take or SetListener without deadlock.
    if (listener)
        listener(notice);
}

std::vector<StoreNotice> Take()
{
    std::lock_guard guard(g_lock);
    std::vector<StoreNotice> taken;
    taken.swap(g_pending);
    return taken;
}

void SetListener(std::function<void(const StoreNotice &)> listener)
{
    std::lock_guard guard(g_lock);
    g_listener = std::move(listener);
}

} // namespace storenotices
