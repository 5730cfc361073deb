#pragma once

#include "platform/AtomicWrite.h"
#include "platform/WorkerThread.h"

#include <json/value.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

// A held profile save made ready while the device takes the change (see
// CBasicProfiledata::HoldSaves): on a thread of its own the profile file is
// read, the device entry put in and the result written to a temporary file
// beside it and synced, so that once the device has taken the change only
// the rename and the folder's sync remain (Commit). Nothing shows in the
// profile file before that: a preparation not committed is removed, and one
// that a killed process left is a stale temporary the stores remove.
//
// Only a file that reads whole is prepared; a missing, damaged or unreadable
// one is left to the ordinary save and its notices. Called by one thread at
// a time (the profile data object, under its owner's lock).
class CPreparedSave
{
public:
    CPreparedSave() = default;
    // Waits for the preparation and removes what was not committed.
    ~CPreparedSave();
    CPreparedSave(const CPreparedSave &) = delete;
    CPreparedSave &operator=(const CPreparedSave &) = delete;

    // Starts preparing the file at path with entry at index of its "Device"
    // array, in place of any earlier preparation.
    void Prepare(const Json::Value &entry, const std::filesystem::path &path, int index);
    // Puts the prepared file in place when it was prepared from exactly this
    // entry, path and index and the file is still the one the preparation
    // read. The caller holds the folder lock. False with the file untouched
    // otherwise (the caller then saves as usual); a preparation for another
    // file is kept.
    bool Commit(const Json::Value &entry, const std::filesystem::path &path, int index);
    // Waits for the preparation and removes it.
    void Discard();

private:
    struct Job
    {
        Json::Value entry;
        std::filesystem::path path;
        int index = 0;
    };

    // The thread's body: prepares the newest job until none is waiting.
    void Run();
    // The merged file of job in write; base gets the file as it was read.
    bool Make(const Job &job, std::string &base, CAtomicWrite &write);
    // True when a newer job waits (the one in hand is then not finished).
    bool Superseded();
    void WaitIdle(std::unique_lock<std::mutex> &lock);

    std::optional<Job> m_wanted; // the last Prepare; the caller's thread only
    std::mutex m_lock;
    std::condition_variable m_idle;
    std::optional<Job> m_next; // waiting for the thread
    bool m_running = false;
    // The finished preparation of the last job taken (none when it failed).
    std::string m_base;
    CAtomicWrite m_write;
    CWorkerThread m_thread;
};
