#include "profile/PreparedSave.h"

#include "platform/SafeFile.h"
#include "profile/JsonFields.h"
#include "profile/JsonFileUtil.h"

#include <system_error>
#include <utility>

namespace fs = std::filesystem;

CPreparedSave::~CPreparedSave()
{
    Discard();
}

void CPreparedSave::Prepare(const Json::Value &entry, const fs::path &path, int index)
{
    m_wanted = Job{entry, path, index};
    std::unique_lock lock(m_lock);
    m_next = m_wanted;
    if (m_running)
        return;
    // A thread that ran out of jobs has let go of the lock for good; it is
    // joined before the next starts.
    m_thread.Stop(CEvent::kInfinite);
    bool started = false;
    try {
        started = m_thread.Start(this, [this](const ThreadParam &) {
            SetCurrentThreadName("profile save");
            Run();
        });
    } catch (const std::system_error &) {
        // No thread to be had: the save is written the ordinary way.
    }
    m_running = started;
    if (!started)
        m_next.reset();
}

void CPreparedSave::Run()
{
    std::unique_lock lock(m_lock);
    while (m_next) {
        const Job job = std::move(*m_next);
        m_next.reset();
        m_write.Discard();
        m_base.clear();
        lock.unlock();
        std::string base;
        CAtomicWrite write;
        const bool made = Make(job, base, write);
        lock.lock();
        if (made && !m_next) {
            m_base = std::move(base);
            m_write = std::move(write);
        }
    }
    m_running = false;
    m_idle.notify_all();
}

bool CPreparedSave::Make(const Job &job, std::string &base, CAtomicWrite &write)
{
    if (safefile::ReadRegularFile(job.path, base) != safefile::ReadStatus::kOk)
        return false;
    Json::Value file = CJsonFileUtil::ParseText(base);
    if (!file.isObject())
        return false;
    jsonfields::ElementSlot(jsonfields::WritableArray(file, "Device"),
                            static_cast<unsigned>(job.index)) = job.entry;
    const std::string text = CJsonFileUtil::StyledText(file);
    // A newer entry is on its way: no sync for this one.
    return !Superseded() && write.Prepare(job.path, text);
}

bool CPreparedSave::Superseded()
{
    std::lock_guard lock(m_lock);
    return m_next.has_value();
}

void CPreparedSave::WaitIdle(std::unique_lock<std::mutex> &lock)
{
    m_idle.wait(lock, [this] { return !m_running; });
}

bool CPreparedSave::Commit(const Json::Value &entry, const fs::path &path, int index)
{
    if (!m_wanted || m_wanted->path != path || m_wanted->index != index)
        return false;
    if (m_wanted->entry != entry) {
        // The entry changed after the preparation: the ordinary save writes
        // the newest one, and this preparation can never be used.
        Discard();
        return false;
    }
    m_wanted.reset();
    std::unique_lock lock(m_lock);
    WaitIdle(lock);
    if (!m_write.Prepared())
        return false;
    // The file the preparation read is still there as it was (nothing wrote
    // it meanwhile, no journal was rolled back over it).
    std::string now;
    if (safefile::ReadRegularFile(path, now) != safefile::ReadStatus::kOk || now != m_base ||
        !m_write.TargetUnchanged()) {
        m_write.Discard();
        return false;
    }
    m_base.clear();
    return m_write.Commit();
}

void CPreparedSave::Discard()
{
    m_wanted.reset();
    std::unique_lock lock(m_lock);
    m_next.reset();
    WaitIdle(lock);
    m_write.Discard();
    m_base.clear();
}
