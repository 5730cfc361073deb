/*
 * Tests the file helpers that read only regular files within a size cap, replace files atomically,
 * set broken files aside and remove temporaries left by ended writers. It also tests the file
 * snapshot that restores a file as it stood, and the folder lock shared across processes. Each
 * test works in its own TempDir, and the lock test forks a child that holds the lock while the
 * parent probes it.
 */
#include "platform/SafeFile.h"
#include "platform/Event.h"
#include "platform/FileSnapshot.h"
#include "platform/FolderLock.h"
#include "support/TempDir.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using safefile::ReadStatus;

namespace {

void WriteText(const fs::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A process id that is certainly not running: a child that has ended.
pid_t DeadPid()
{
    // The child exits at once and the parent reaps it, so the returned pid belongs to no running
    // process.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

} // namespace

TEST(SafeFile, OnlyRegularFilesAreReadAndNothingWaits)
{
    TempDir dir;
    WriteText(dir / "file", "{}");
    fs::create_directory(dir / "folder");
    // Opening a FIFO for reading blocks until a writer appears, so the test finishing shows the
    // reader refuses it without opening it that way.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink("loop", dir / "loop");
    // zero is a link to a character device, and loop is a link to itself, which cannot be
    // resolved.
    fs::create_symlink("/dev/zero", dir / "zero");
    fs::create_symlink("file", dir / "link");
    WriteText(dir / "big", std::string(2048, ' '));
    const struct
    {
        const char *name;
        ReadStatus status;
        size_t cap;
    } cases[] = {
        {"file", ReadStatus::kOk, safefile::kMaxFileBytes},
        {"link", ReadStatus::kOk, safefile::kMaxFileBytes},
        {"none", ReadStatus::kMissing, safefile::kMaxFileBytes},
        {"folder", ReadStatus::kNotRegular, safefile::kMaxFileBytes},
        {"fifo", ReadStatus::kNotRegular, safefile::kMaxFileBytes},
        {"zero", ReadStatus::kNotRegular, safefile::kMaxFileBytes},
        {"loop", ReadStatus::kUnreadable, safefile::kMaxFileBytes},
        {"big", ReadStatus::kTooLarge, 1024},
    };
    for (const auto &c : cases) {
        // bytes starts as "stale" to show that every failure clears it, and every failure's reason
        // names the path.
        std::string bytes = "stale";
        std::string why;
        EXPECT_EQ(safefile::ReadRegularFile(dir / c.name, bytes, &why, c.cap), c.status) << c.name;
        if (c.status == ReadStatus::kOk) {
            EXPECT_EQ(bytes, "{}");
        } else {
            EXPECT_TRUE(bytes.empty()) << c.name;
            EXPECT_NE(why.find(c.name), std::string::npos) << why;
        }
    }
}

TEST(SafeFile, WritesKeepPermissionsAndLinksAndNeverReplaceOtherThings)
{
    TempDir dir;
    WriteText(dir / "mine", "old");
    chmod((dir / "mine").c_str(), 0640);
    ASSERT_TRUE(safefile::WriteFileAtomically(dir / "mine", "new"));
    struct stat info
    {
    };
    ASSERT_EQ(stat((dir / "mine").c_str(), &info), 0);
    // Replacing the file keeps its 0640 mode rather than taking the process default.
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // A link the user made stays a link; its file gets the text.
    fs::create_directory(dir / "real");
    WriteText(dir / "real" / "target", "old");
    fs::create_symlink(dir / "real" / "target", dir / "linked");
    ASSERT_TRUE(safefile::WriteFileAtomically(dir / "linked", "through"));
    EXPECT_TRUE(fs::is_symlink(dir / "linked"));
    std::string bytes;
    safefile::ReadRegularFile(dir / "real" / "target", bytes);
    EXPECT_EQ(bytes, "through");

    fs::create_directory(dir / "folder");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink("loop", dir / "loop");
    for (const char *name : {"folder", "fifo", "loop"}) {
        std::string why;
        // A folder, a FIFO and an unresolvable link are each refused with a reason and left as
        // they were.
        EXPECT_FALSE(safefile::WriteFileAtomically(dir / name, "x", &why)) << name;
        EXPECT_FALSE(why.empty());
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
    // Nothing half-written is left beside them.
    int entries = 0;
    for (const auto &entry : fs::directory_iterator(dir.path())) {
        (void)entry;
        ++entries;
    }
    // Six entries: mine, real, linked, folder, fifo and loop, so no temporary is left from any
    // write, failed or not.
    EXPECT_EQ(entries, 6);
}

TEST(SafeFile, SetAsideKeepsTheBytesAndLeftoversOfDeadWritersGo)
{
    TempDir dir;
    WriteText(dir / "list", "{broken");
    const fs::path aside = safefile::SetAside(dir / "list");
    ASSERT_FALSE(aside.empty());
    EXPECT_FALSE(fs::exists(dir / "list"));
    // The set-aside copy keeps the bytes under a name starting with list.bad-, and a second
    // set-aside of the same name gets a new name.
    EXPECT_EQ(aside.filename().string().rfind("list.bad-", 0), 0u);
    std::string bytes;
    safefile::ReadRegularFile(aside, bytes);
    EXPECT_EQ(bytes, "{broken");
    WriteText(dir / "list", "again");
    EXPECT_NE(safefile::SetAside(dir / "list"), aside);

    const std::string dead = ".p.Json." + std::to_string(DeadPid()) + ".tmp-AbC123";
    // getppid is the test's parent, which is running; only the temporary whose embedded pid has
    // ended is removed, and a name with no pid is left.
    const std::string live = ".p.Json." + std::to_string(getppid()) + ".tmp-AbC123";
    WriteText(dir / dead, "half");
    WriteText(dir / live, "in flight");
    WriteText(dir / ".p.Json.tmp-AbC123", "not ours");
    safefile::RemoveStaleTemporaries(dir.path());
    EXPECT_FALSE(fs::exists(dir / dead));
    EXPECT_TRUE(fs::exists(dir / live));
    EXPECT_TRUE(fs::exists(dir / ".p.Json.tmp-AbC123"));
}

// A snapshot holds the file open instead of a copy of it: what the file held
// when taken comes back after the file was replaced, even after it was
// removed, and nothing is written when it still holds that.
TEST(FileSnapshot, PutsTheFileBackAsItStoodWhenTaken)
{
    TempDir dir;
    const fs::path file = dir / "profile.Json";
    const std::string was = "{\"Device\": [" + std::string(100000, ' ') + "]}";
    WriteText(file, was);
    CFileSnapshot snapshot;
    ASSERT_TRUE(snapshot.Take(file));
    EXPECT_EQ(snapshot.Path(), file);
    EXPECT_EQ(snapshot.Restore(), CFileSnapshot::Outcome::Unchanged);

    std::string now;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 0)
            ASSERT_TRUE(safefile::WriteFileAtomically(file, "{}"));
        else
            fs::remove(file);
        // Moving out and back shows that the held file survives a move.
        CFileSnapshot moved = std::move(snapshot); // as kept in a map
        snapshot = std::move(moved);
        EXPECT_EQ(snapshot.Restore(), CFileSnapshot::Outcome::Restored);
        ASSERT_EQ(safefile::ReadRegularFile(file, now), ReadStatus::kOk);
        EXPECT_EQ(now, was);
        EXPECT_EQ(snapshot.Restore(), CFileSnapshot::Outcome::Unchanged);
    }

    // Nothing to take: nothing is put back.
    fs::create_directory(dir / "folder");
    // A missing file, a folder and an empty path all fail to take, leave Path empty and restore as
    // Unknown.
    for (const fs::path &missing : {dir / "none", dir / "folder", fs::path()}) {
        CFileSnapshot none;
        EXPECT_FALSE(none.Take(missing)) << missing;
        EXPECT_TRUE(none.Path().empty());
        EXPECT_EQ(none.Restore(), CFileSnapshot::Outcome::Unknown);
    }
    snapshot.Clear();
    EXPECT_EQ(snapshot.Restore(), CFileSnapshot::Outcome::Unknown);
}

TEST(FolderLock, HeldAcrossProcessesReentrantWithinAThreadAndCancellable)
{
    TempDir dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        CFolderLock lock(dir.path());
        // The child reports through the pipe whether it got the lock, then holds it for 600 ms.
        const char held = lock.Held() ? '1' : '0';
        (void)!write(ready[1], &held, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        _exit(0);
    }
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, '1');
    {
        // A 50 ms wait ends long before the child lets go.
        CFolderLock busy(dir.path(), 50);
        EXPECT_FALSE(busy.Held());
        EXPECT_NE(busy.Error().find("another running copy"), std::string::npos) << busy.Error();
    }
    {
        CEvent cancel(CEvent::Reset::Manual, true);
        CFolderLock::SetCancelEvent(&cancel);
        const auto start = std::chrono::steady_clock::now();
        // The event is created with true, and the 5000 ms wait must end within 2 s; it is unset
        // right after so later locks are not cancelled.
        CFolderLock cancelled(dir.path(), 5000);
        CFolderLock::SetCancelEvent(nullptr);
        EXPECT_FALSE(cancelled.Held());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
    {
        // 5000 ms outlasts the child's 600 ms hold.
        CFolderLock waited(dir.path(), 5000);
        EXPECT_TRUE(waited.Held());
        // A second lock in the same thread succeeds even with no wait, but another thread of this
        // process cannot take it while this one holds it.
        CFolderLock again(dir.path(), 0);
        EXPECT_TRUE(again.Held());
        // Another thread of this process waits for the holder.
        bool otherHeld = true;
        std::thread([&] { otherHeld = CFolderLock(dir.path(), 50).Held(); }).join();
        EXPECT_FALSE(otherHeld);
    }
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
}
