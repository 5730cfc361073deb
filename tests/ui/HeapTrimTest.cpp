// Memory freed by heavy work goes back to the system once the window has
// settled: building a page asks for it, and so does core code on any thread
// (profile reads and saves), through the handler the window installs.
#include "UiTestSupport.h"

#include "platform/HeapTrim.h"
#include "ui/HeapTrimTimer.h"
#include "ui/LazyLayoutUI.h"
#include "ui/SkinResources.h"

#include <QPixmap>
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

// The sanitizers' allocators keep freed memory by design: there the test
// checks the requests and the timer, not what the system gets back.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SANITIZED_HEAP 1
#endif
#endif

namespace {

long RssAnonKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("RssAnon:", 0) == 0)
            return std::atol(line.c_str() + 8);
    return 0;
}

// Waits for the settle timer to run once more than `before`.
bool TrimmedSince(int before)
{
    return QTest::qWaitFor([before] { return CHeapTrimTimer::Instance().Trims() > before; },
                           CHeapTrimTimer::kSettleMs * 10);
}

TEST(HeapTrim, RequestsFromPagesAndOtherThreadsEndInOneTrimThatReturnsFreedMemory)
{
    CHeapTrimTimer::Install();
    CHeapTrimTimer &timer = CHeapTrimTimer::Instance();

    // A page built on first use asks for a trim.
    const int atStart = timer.Trims();
    CLazyLayoutUI page;
    (void)page.Content();
    EXPECT_TRUE(timer.Pending());
    ASSERT_TRUE(TrimmedSince(atStart));

    // Megabytes of small blocks freed below a live one stay with the
    // allocator: it cannot shrink the heap past the block still in use.
    std::vector<void *> blocks;
    for (int i = 0; i < 8192; ++i) {
        blocks.push_back(std::malloc(4096));
        for (int page = 0; page < 4096; page += 512)
            static_cast<char *>(blocks.back())[page] = char(i);
    }
    void *pin = std::malloc(64);
    for (void *block : blocks)
        std::free(block);
    [[maybe_unused]] const long held = RssAnonKiB();

    // Core code asks from its own threads; a burst of requests is one trim.
    const int before = timer.Trims();
    std::thread profileWork([] {
        for (int i = 0; i < 5; ++i)
            heaptrim::Request();
    });
    profileWork.join();
    QTest::qWait(0);
    EXPECT_TRUE(timer.Pending());
    ASSERT_TRUE(TrimmedSince(before));
    QTest::qWait(CHeapTrimTimer::kSettleMs / 3);
    EXPECT_EQ(timer.Trims(), before + 1);
    EXPECT_FALSE(timer.Pending());
#if !defined(SANITIZED_HEAP)
    EXPECT_LT(RssAnonKiB(), held - 16 * 1024) << "held " << held << " KiB";
#endif
    std::free(pin);
}

// A large skin picture nothing shows any more (a hidden page's device) goes
// at the trim and is made again when next asked for; one still shown, and
// the small pictures, stay cached.
TEST(HeapTrim, LargePicturesNothingShowsLeaveTheSkinCacheAtTheTrim)
{
    UseProgramSkin();
    CSkinResources &skin = CSkinResources::Instance();
    const QSize big(800, 330);
    const QPixmap shown = skin.Pixmap("device_pic/keyboard.svg", big);
    const qint64 shownKey = shown.cacheKey();
    const qint64 hiddenKey = skin.Pixmap("device_pic/mouse.svg", big).cacheKey();
    const qint64 smallKey = skin.Pixmap("common/arrow_up.svg", QSize(16, 16)).cacheKey();
    ASSERT_FALSE(shown.isNull());

    const int before = CHeapTrimTimer::Instance().Trims();
    CHeapTrimTimer::Request();
    ASSERT_TRUE(TrimmedSince(before));
    EXPECT_EQ(skin.Pixmap("device_pic/keyboard.svg", big).cacheKey(), shownKey);
    const QPixmap again = skin.Pixmap("device_pic/mouse.svg", big);
    EXPECT_FALSE(again.isNull());
    EXPECT_NE(again.cacheKey(), hiddenKey);
    EXPECT_EQ(skin.Pixmap("common/arrow_up.svg", QSize(16, 16)).cacheKey(), smallKey);
}

} // namespace
