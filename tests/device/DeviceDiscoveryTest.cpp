/*
 * Drives CDeviceDiscovery over an emulated HID back-end and records every message it posts to a
 * message queue. The fixture's Cycle runs one discovery pass on the test thread, then pumps the
 * queue, so each call returns exactly that pass's messages. The tests cover the order of arrival
 * and removal messages, a single first-pass product message, retries after failed listings, a
 * second identical device waiting for a free slot, and listings being skipped while every slot is
 * bound. A last test runs discovery on its own thread through Start and Stop.
 */
#include "device/DeviceDiscovery.h"
#include "device/DeviceMessages.h"
#include "device/EmulatedHidBackend.h"
#include "device/HidFixtures.h"
#include "platform/MessageQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <utility>

namespace {

using Message = std::pair<unsigned, WParam>;

// The emulated back-end, with a switch that makes listings fail and a count
// of them.
class CFlakyBackend : public CEmulatedHidBackend
{
public:
    // Every call is counted. While failures is positive, the call consumes one failure and reports
    // failure without listing anything.
    bool Enumerate(std::vector<std::string> &paths) override
    {
        ++listings;
        if (failures > 0) {
            --failures;
            return false;
        }
        return CEmulatedHidBackend::Enumerate(paths);
    }
    std::atomic<int> failures{0};
    std::atomic<int> listings{0};
};

// Plugs interface 1 of a vendor-0x320F device with the fixture descriptor, and returns the handle
// that Unplug and Paths take.
int PlugInterface1(CEmulatedHidBackend &backend, std::uint16_t productId)
{
    EmulatedInterfaceDesc desc;
    desc.vendorId = 0x320F;
    desc.productId = productId;
    desc.interfaceNumber = 1;
    desc.reportDescriptor = fixtures::kInterface1;
    return backend.Plug(desc);
}

// Discovery over the emulated back-end, driven cycle by cycle from the test
// thread (which is the UI thread of the message queue).
class DeviceDiscovery : public testing::Test
{
protected:
    // Every message is recorded. For arrivals and removals, the slot named by wParam must already
    // show the new state, which proves discovery updates slots before it posts.
    DeviceDiscovery()
        : m_window([this](unsigned msg, WParam wParam, LParam) -> LParam {
              m_messages.emplace_back(msg, wParam);
              if (msg == kMsgInterfaceArrived || msg == kMsgInterfaceRemoved) {
                  // The slot is already changed when the window hears of it.
                  const InterfaceRow &slot = m_slots.at(wParam);
                  EXPECT_EQ(slot.connected, msg == kMsgInterfaceArrived ? 1 : 0);
                  EXPECT_EQ(slot.devicePath.empty(), msg == kMsgInterfaceRemoved);
              }
              return 0;
          }),
          m_slots(catalogue::InterfaceSlots()), m_discovery(m_window, m_slots, m_backend)
    {
        m_window.ProcessPending(0); // this thread is the UI thread
    }

    // Messages are cleared first, so the result holds only what this one pass posted and the pump
    // delivered.
    std::vector<Message> Cycle()
    {
        m_messages.clear();
        m_discovery.Cycle(nullptr);
        m_window.ProcessPending(0);
        return m_messages;
    }

    // Members are built in declaration order, and m_discovery comes last because it takes the
    // window, slots and back-end built before it.
    std::shared_ptr<CFlakyBackend> m_backend = std::make_shared<CFlakyBackend>();
    std::vector<Message> m_messages;
    CMessageQueue m_window;
    std::vector<InterfaceRow> m_slots;
    CDeviceDiscovery m_discovery;
};

} // namespace

TEST_F(DeviceDiscovery, PlugUnplugAndReplugAWiredMouse)
{
    // Arrivals come for slot 5 then slot 4, followed by one product message marking the end of the
    // first pass.
    const int mouse = PlugInterface1(*m_backend, 0x7C1F);
    // Collections 3 (consumer) and 4 (vendor) match rows 5 and 4; the
    // keyboard and system-control collections match nothing.
    EXPECT_EQ(Cycle(),
              (std::vector<Message>{
                  {kMsgInterfaceArrived, 5}, {kMsgInterfaceArrived, 4}, {kUwmProductMsg, 0}}));
    // Paths lists the interface's collections in order, so index 3 is collection 4 and index 2 is
    // collection 3.
    EXPECT_EQ(m_slots[4].devicePath, m_backend->Paths(mouse)[3]);
    EXPECT_EQ(m_slots[5].devicePath, m_backend->Paths(mouse)[2]);
    EXPECT_EQ(Cycle(), std::vector<Message>{}); // nothing changed, first pass not repeated

    // Removals come in slot order 4 then 5, the reverse of the arrival order.
    m_backend->Unplug(mouse);
    EXPECT_EQ(Cycle(),
              (std::vector<Message>{{kMsgInterfaceRemoved, 4}, {kMsgInterfaceRemoved, 5}}));
    EXPECT_EQ(m_slots[4].connected, 0);

    // On replug the same slots are bound again, but no product message is sent, because the first
    // pass happens only once.
    PlugInterface1(*m_backend, 0x7C1F);
    EXPECT_EQ(Cycle(),
              (std::vector<Message>{{kMsgInterfaceArrived, 5}, {kMsgInterfaceArrived, 4}}));
}

TEST_F(DeviceDiscovery, ASecondIdenticalDeviceWaitsUntilTheFirstIsGone)
{
    const int first = PlugInterface1(*m_backend, 0x7C1F);
    Cycle();
    const int second = PlugInterface1(*m_backend, 0x7C1F);
    // Slots 4 and 5 are held by the first mouse, so the second posts nothing.
    EXPECT_EQ(Cycle(), std::vector<Message>{});
    // The receiver of the same mouse has slots of its own.
    PlugInterface1(*m_backend, 0x7C20);
    EXPECT_EQ(Cycle(),
              (std::vector<Message>{{kMsgInterfaceArrived, 7}, {kMsgInterfaceArrived, 6}}));

    m_backend->Unplug(first);
    // The freed slots are not refilled in the cycle that frees them; the second mouse binds them
    // on the next cycle.
    EXPECT_EQ(Cycle(),
              (std::vector<Message>{{kMsgInterfaceRemoved, 4}, {kMsgInterfaceRemoved, 5}}));
    EXPECT_EQ(Cycle(),
              (std::vector<Message>{{kMsgInterfaceArrived, 5}, {kMsgInterfaceArrived, 4}}));
    EXPECT_EQ(m_slots[4].devicePath, m_backend->Paths(second)[3]);
}

TEST_F(DeviceDiscovery, AFailedListingIsRetriedAndTheWindowStillShows)
{
    PlugInterface1(*m_backend, 0x7C1F);
    // Even when the first listing fails, the first pass still ends with the product message; the
    // second failure posts nothing, and the third listing binds the mouse.
    m_backend->failures = 2;
    EXPECT_EQ(Cycle(), (std::vector<Message>{{kUwmProductMsg, 0}}));
    EXPECT_EQ(Cycle(), std::vector<Message>{});
    EXPECT_EQ(Cycle(),
              (std::vector<Message>{{kMsgInterfaceArrived, 5}, {kMsgInterfaceArrived, 4}}));
}

TEST_F(DeviceDiscovery, WithEverySlotBoundOnlyTheProbesRun)
{
    for (std::uint16_t pid : {0x5016, 0x5088, 0x7C1F, 0x7C20, 0x1004})
        PlugInterface1(*m_backend, pid);
    EmulatedInterfaceDesc headset;
    headset.vendorId = 0x0C76;
    headset.productId = 0x1630;
    headset.interfaceNumber = 3;
    headset.reportDescriptor = fixtures::kHeadsetConsumer;
    const int headsetId = m_backend->Plug(headset);
    // Five interface-1 devices plus the headset fill all eleven slots: eleven arrivals, then the
    // product message.
    EXPECT_EQ(Cycle().size(), 11u + 1u); // every slot, then the first pass
    for (const InterfaceRow &slot : m_slots)
        EXPECT_EQ(slot.connected, 1);

    // Once every slot is bound, a pass does not list devices at all, yet the unplugged headset is
    // still noticed.
    const int listings = m_backend->listings;
    EXPECT_EQ(Cycle(), std::vector<Message>{});
    EXPECT_EQ(m_backend->listings, listings);
    m_backend->Unplug(headsetId);
    EXPECT_EQ(Cycle(), (std::vector<Message>{{kMsgInterfaceRemoved, 10}}));
}

TEST(DeviceDiscoveryThread, ReportsArrivalsAndFirstPassThenStopsPromptly)
{
    auto backend = std::make_shared<CEmulatedHidBackend>();
    PlugInterface1(*backend, 0x7C1F);
    std::vector<InterfaceRow> slots = catalogue::InterfaceSlots();
    std::vector<Message> messages;
    CMessageQueue window([&](unsigned msg, WParam wParam, LParam) -> LParam {
        messages.emplace_back(msg, wParam);
        return 0;
    });
    CDeviceDiscovery discovery(window, slots, backend);
    ASSERT_TRUE(discovery.Start());
    // RunUntil pumps the queue on this thread until three messages arrive or the 5000 limit
    // passes.
    EXPECT_TRUE(window.RunUntil([&] { return messages.size() >= 3; }, 5000));
    EXPECT_EQ(messages,
              (std::vector<Message>{
                  {kMsgInterfaceArrived, 5}, {kMsgInterfaceArrived, 4}, {kUwmProductMsg, 0}}));
    // Stop must end the discovery thread within its 1000 limit, after which Running reports false.
    EXPECT_TRUE(discovery.Stop(1000));
    EXPECT_FALSE(discovery.Running());
}
