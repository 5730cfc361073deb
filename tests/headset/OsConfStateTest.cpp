// The audio library's state file when two programs (the window and
// vornelctl) hold the library at once: every write stays whole.
#include "headset/sdk/OsConfState.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

// Every line of the file is one of the values the writers set, whole.
bool FileIsWhole(const std::filesystem::path &file, std::string &bad)
{
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const std::size_t tab = line.rfind('\t');
        const std::string value = tab == std::string::npos ? line : line.substr(tab + 1);
        if (value.size() != 200 || value.find_first_not_of(value[0]) != std::string::npos) {
            bad = line.substr(0, 80);
            return false;
        }
    }
    return true;
}

ino_t Inode(const std::filesystem::path &file)
{
    struct stat st
    {
    };
    return stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

TEST(OsConfState, TwoHoldersWritingAtOnceLeaveAWholeFileAndNoTemporaries)
{
    TempDir dir;
    const std::filesystem::path file = dir.path() / "HD" / "osConfLib.state";
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::string seen;
    std::thread reader([&] {
        while (!done) {
            std::string bad;
            if (!FileIsWhole(file, bad) && torn++ == 0)
                seen = bad;
        }
    });
    auto writer = [&](char fill) {
        COsConfState state;
        state.Load(file);
        // Sixty values of 200 characters: a file of 13 KB.
        for (int n = 0; n < 300; ++n)
            state.Set("headset", "eq" + std::to_string(n % 60),
                      std::string(200, char(fill + n % 2)));
    };
    std::thread a(writer, 'a'), b(writer, 'x');
    a.join();
    b.join();
    done = true;
    reader.join();
    EXPECT_EQ(torn, 0) << seen;
    std::string bad;
    EXPECT_TRUE(FileIsWhole(file, bad)) << bad;
    for (const auto &entry : std::filesystem::directory_iterator(file.parent_path()))
        EXPECT_EQ(entry.path().filename(), "osConfLib.state");

    // A value set again as it stands is not written again.
    COsConfState state;
    state.Load(file);
    const std::optional<std::string> eq0 = state.Get("headset", "eq0");
    ASSERT_TRUE(eq0.has_value());
    const ino_t before = Inode(file);
    EXPECT_TRUE(state.Set("headset", "eq0", *eq0));
    EXPECT_EQ(Inode(file), before);
    EXPECT_TRUE(state.Set("headset", "eq0", std::string(200, 'q')));
    EXPECT_NE(Inode(file), before);
    COsConfState again;
    again.Load(file);
    EXPECT_EQ(again.Get("headset", "eq0"), std::string(200, 'q'));
}
