/*
 * Defines the rigs and the fixture that run each HidChannel test on both back-ends, then two tests
 * of the emulated back-end alone. CRig gives a test a shared back-end, the path of a collection, a
 * way to queue input reports, and the reports the device received. CEmulatedRig plugs an emulated
 * interface and records writes through its onWrite callback. CHidrawRig builds a fake sysfs node
 * and mounts a CFuseHidNode of the same name in the fake dev folder, so the hidraw back-end opens
 * the served file. The fixture picks the rig from the test parameter and skips the hidraw run when
 * FUSE can't be opened or mounted.
 */
#include "device/EmulatedHidBackend.h"
#include "device/FakeSysfs.h"
#include "device/FuseHidNode.h"
#include "device/HidDevice.h"
#include "device/HidFixtures.h"
#include "device/HidrawBackend.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <sstream>
#include <unistd.h>

// The same I/O behaviour on both back-ends: the emulated one, and the hidraw
// one reading and writing a node that a FUSE filesystem of the test serves.

using namespace std::chrono;
using Report = std::vector<std::uint8_t>;

namespace {

// A device with the maker's interface 1 (keyboard, system, consumer and
// vendor collections, report ids 1 to 4) behind one back-end.
class CRig
{
public:
    virtual ~CRig() = default;
    virtual std::string Path(int collection) const = 0; // 1..4
    virtual void QueueInput(Report report) = 0;
    virtual std::vector<Report> Written() const = 0;
    // Shared by every CHidDevice a test opens on this rig.
    std::shared_ptr<IHidBackend> backend;
};

class CEmulatedRig : public CRig
{
public:
    CEmulatedRig()
    {
        auto emulated = std::make_shared<CEmulatedHidBackend>();
        EmulatedInterfaceDesc desc;
        desc.vendorId = 0x320F;
        desc.productId = 0x7C1F;
        desc.interfaceNumber = 1;
        desc.reportDescriptor = fixtures::kInterface1;
        desc.onWrite = [this](std::span<const std::uint8_t> report) {
            // Writes are recorded under m_lock, which Written also takes, so a test can read them
            // while a device is writing.
            std::lock_guard guard(m_lock);
            m_written.emplace_back(report.begin(), report.end());
        };
        m_id = emulated->Plug(desc);
        m_emulated = emulated;
        backend = emulated;
    }
    std::string Path(int collection) const override
    {
        // Collection n is element n-1 of the plugged interface's paths; at() throws for a number
        // outside them.
        return m_emulated->Paths(m_id).at(static_cast<std::size_t>(collection - 1));
    }
    void QueueInput(Report report) override { m_emulated->QueueInput(m_id, report); }
    std::vector<Report> Written() const override
    {
        std::lock_guard guard(m_lock);
        return m_written;
    }
    void Unplug() { m_emulated->Unplug(m_id); }

private:
    std::shared_ptr<CEmulatedHidBackend> m_emulated;
    int m_id = 0;
    mutable std::mutex m_lock;
    std::vector<Report> m_written;
};

class CHidrawRig : public CRig
{
public:
    CHidrawRig()
    {
        CFakeSysfs::NodeDesc desc;
        desc.name = "hidraw5";
        desc.descriptor = fixtures::kInterface1;
        m_sysfs.AddNode(desc, false);
        // Mounted in the fake dev folder under the sysfs node's name, so the back-end's
        // Dev()/hidraw5 is the served file.
        m_node = std::make_unique<CFuseHidNode>(m_sysfs.Dev(), "hidraw5");
        backend = std::make_shared<CHidrawBackend>(m_sysfs.Sys(), m_sysfs.Dev());
    }
    bool Mounted() const { return m_node->Mounted(); }
    std::string Path(int collection) const override
    {
        // Builds the path the hidraw back-end lists for this node; collection 4 gives
        // ".../hidraw5#vid_320f&pid_7c1f&mi_01&col04". Only one-digit collections fit the fixed
        // "col0" prefix.
        return m_sysfs.Dev().string() + "/hidraw5#vid_320f&pid_7c1f&mi_01&col0" +
               std::to_string(collection);
    }
    void QueueInput(Report report) override { m_node->QueueInput(std::move(report)); }
    std::vector<Report> Written() const override { return m_node->Written(); }

private:
    CFakeSysfs m_sysfs;
    std::unique_ptr<CFuseHidNode> m_node;
};

Report VendorReport(std::uint8_t fill)
{
    // 64 bytes, the vendor collection's report length, with report id 4 in byte 0 and fill
    // everywhere else.
    Report report(64, fill);
    report[0] = 0x04;
    return report;
}

class HidChannel : public testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        if (GetParam() == "emulated") {
            m_rig = std::make_unique<CEmulatedRig>();
            return;
        }
        if (const std::string why = CFuseHidNode::Unavailable(); !why.empty())
            GTEST_SKIP() << "the hidraw back-end test serves a fake node through FUSE: " << why;
        auto rig = std::make_unique<CHidrawRig>();
        // The rig can be built without a mount, so the mount is checked before any test uses the
        // node.
        if (!rig->Mounted())
            GTEST_SKIP() << "the hidraw back-end test could not mount its FUSE node";
        m_rig = std::move(rig);
    }

    std::unique_ptr<CRig> m_rig;
};

} // namespace

TEST_P(HidChannel, TimedOutReadReturnsZeroAndTheNextReadStartsClean)
{
    CHidDevice device(m_rig->backend);
    // Collection 4 is the vendor collection with 64-byte input reports.
    ASSERT_TRUE(device.Open(m_rig->Path(4), true, true, true, false));
    EXPECT_EQ(device.Caps().inputReportByteLength, 64);
    Report buffer(64);
    // Count starts at 99, so the check below shows that a timed-out read sets it to 0.
    std::size_t count = 99;
    const auto start = steady_clock::now();
    EXPECT_EQ(device.ReadReport(buffer.data(), buffer.size(), count, 1000), 0);
    const auto waited = duration_cast<milliseconds>(steady_clock::now() - start).count();
    EXPECT_EQ(count, 0u);
    EXPECT_GE(waited, 950); // the device never answered: the whole time-out passed
    EXPECT_LT(waited, 5000);

    m_rig->QueueInput(VendorReport(0x5A));
    // After the time-out the same channel still delivers the next queued report in full: result 1,
    // all 64 bytes.
    ASSERT_EQ(device.ReadReport(buffer.data(), buffer.size(), count, 1000), 1);
    EXPECT_EQ(count, 64u);
    EXPECT_EQ(buffer, VendorReport(0x5A));
}

TEST_P(HidChannel, CloseFromAnotherThreadEndsAReadWithoutLimit)
{
    CHidDevice device(m_rig->backend);
    ASSERT_TRUE(device.Open(m_rig->Path(3), true, true, true, false));
    auto reader = std::async(std::launch::async, [&device] {
        std::uint8_t buffer[3];
        std::size_t count = 0;
        return device.ReadReport(buffer, sizeof buffer, count, CHidDevice::kInfinite);
    });
    // The reader is still blocked after 200 ms, because no report is queued and the wait has no
    // limit.
    EXPECT_EQ(reader.wait_for(milliseconds(200)), std::future_status::timeout);
    // Closing from this thread must wake the blocked reader, which then returns 0.
    device.Close();
    ASSERT_EQ(reader.wait_for(seconds(5)), std::future_status::ready);
    EXPECT_EQ(reader.get(), 0);
    EXPECT_FALSE(device.IsOpen());

    // The object opens again and reads normally.
    ASSERT_TRUE(device.Open(m_rig->Path(3), true, true, true, false));
    // A consumer report with id 3; bytes 0x01 0x04 give usage 0x0401, low byte first.
    m_rig->QueueInput({0x03, 0x01, 0x04});
    std::uint8_t buffer[3];
    std::size_t count = 0;
    ASSERT_EQ(device.ReadReport(buffer, sizeof buffer, count, 1000), 1);
    EXPECT_EQ(device.FirstInputUsage(buffer, count), 0x0401u);
}

TEST_P(HidChannel, ReportsOfAnotherCollectionAreNotDelivered)
{
    CHidDevice vendor(m_rig->backend);
    CHidDevice consumer(m_rig->backend);
    ASSERT_TRUE(vendor.Open(m_rig->Path(4), true, true, true, false));
    ASSERT_TRUE(consumer.Open(m_rig->Path(3), true, true, true, false));
    EXPECT_EQ(consumer.CollectionNumber(), 3);
    EXPECT_EQ(consumer.InterfaceNumber(), 1);

    const Report keyboard = {0x01, 0x00, 0x00, 0x04, 0, 0, 0, 0, 0};
    const Report code = {0x03, 0x23, 0x11};
    if (GetParam() == "emulated") {
        // Each open channel gets its own copy of what the device sends.
        m_rig->QueueInput(keyboard);
        m_rig->QueueInput(code);
        m_rig->QueueInput(VendorReport(0x11));
    } else {
        // One fake node file serves every descriptor of the test in turn, so
        // each reader is given the whole stream.
        for (int reader = 0; reader < 2; ++reader) {
            m_rig->QueueInput(keyboard);
            m_rig->QueueInput(code);
            m_rig->QueueInput(VendorReport(0x11));
        }
    }
    Report buffer(64);
    std::size_t count = 0;
    // The vendor channel passes over the keyboard and consumer reports and returns its id-4 one.
    // On hidraw this takes the first three queued reports.
    ASSERT_EQ(vendor.ReadReport(buffer.data(), buffer.size(), count, 1000), 1);
    EXPECT_EQ(buffer, VendorReport(0x11));
    // On hidraw the consumer channel passes over the second keyboard report and returns the id-3
    // one.
    ASSERT_EQ(consumer.ReadReport(buffer.data(), buffer.size(), count, 1000), 1);
    EXPECT_EQ(Report(buffer.begin(), buffer.begin() + static_cast<long>(count)), code);
    // No id-3 report is left (on hidraw only a vendor report remains), so the read waits 200 ms
    // and returns 0.
    EXPECT_EQ(consumer.ReadReport(buffer.data(), buffer.size(), count, 200), 0);
}

TEST_P(HidChannel, A64ByteReportWrittenArrivesWhole)
{
    CHidDevice device(m_rig->backend);
    ASSERT_TRUE(device.Open(m_rig->Path(4), true, true, true, false));
    EXPECT_EQ(device.Caps().outputReportByteLength, 64);
    // Report id 4 followed by the bytes 1 to 63, so any split, shift or padding would show.
    Report frame = VendorReport(0);
    for (std::size_t i = 1; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint8_t>(i);
    std::size_t count = 0;
    ASSERT_EQ(device.WriteReport(frame.data(), frame.size(), count, 1000), 1);
    EXPECT_EQ(count, 64u);
    // Exactly one report reached the device, byte for byte the frame that was written.
    EXPECT_EQ(m_rig->Written(), std::vector<Report>{frame});
}

// Each TEST_P runs once per back-end name; SetUp reads the name with GetParam().
INSTANTIATE_TEST_SUITE_P(Backends, HidChannel, testing::Values("emulated", "hidraw"));

TEST(EmulatedHidBackend, UnplugEndsWaitingReadsAndThePathsVanish)
{
    CEmulatedRig rig;
    CHidDevice device(rig.backend);
    const std::string path = rig.Path(3);
    ASSERT_TRUE(device.Open(path, true, true, true, false));
    EXPECT_TRUE(device.ProbePresent(path));
    auto reader = std::async(std::launch::async, [&device] {
        std::uint8_t buffer[3];
        std::size_t count = 0;
        return device.ReadReport(buffer, sizeof buffer, count, CHidDevice::kInfinite);
    });
    EXPECT_EQ(reader.wait_for(milliseconds(100)), std::future_status::timeout);
    // Unplugging must end the reader that waits with no limit, with result 0.
    rig.Unplug();
    ASSERT_EQ(reader.wait_for(seconds(5)), std::future_status::ready);
    EXPECT_EQ(reader.get(), 0);
    EXPECT_FALSE(device.ProbePresent(path));
    // Enumerate still succeeds after the unplug, but it lists no paths.
    EXPECT_TRUE(device.Enumerate());
    EXPECT_EQ(device.PathCount(), 0u);
    EXPECT_FALSE(device.Open(path, true, true, true, false));
}

TEST(HidFrameTrace, EveryReportWrittenAndReadGoesToStderrWhenAskedFor)
{
    const std::uint8_t frame[] = {0x04, 0xA1, 0x00, 0x0F};
    // The trace line is the direction character, then each byte as two lowercase hex digits,
    // separated by spaces.
    EXPECT_EQ(FormatHidFrame('>', frame, sizeof frame), "> 04 a1 00 0f");

    CEmulatedRig rig;
    CHidDevice device(rig.backend);
    ASSERT_TRUE(device.Open(rig.Path(3), true, true, true, false));
    TempDir dir;
    const std::string log = (dir / "stderr").string();
    // The real stderr descriptor is kept, so dup2 can restore it after stderr has been written to
    // the log file.
    const int saved = dup(STDERR_FILENO);
    ASSERT_NE(std::freopen(log.c_str(), "w", stderr), nullptr);
    std::size_t count = 0;
    device.WriteReport(frame, 2, count, 1000); // not traced: the switch is off
    SetHidFrameTrace(true);
    device.WriteReport(frame, sizeof frame, count, 1000);
    // The queued report is read below while tracing is on, giving the "<" line.
    rig.QueueInput({0x03, 0x01, 0x04});
    std::uint8_t buffer[3];
    device.ReadReport(buffer, sizeof buffer, count, 1000);
    SetHidFrameTrace(false);
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    // Only the traced write and the traced read appear, one line each; the two-byte write made
    // earlier is absent.
    EXPECT_EQ(text.str(), "> 04 a1 00 0f\n< 03 01 04\n");
}
