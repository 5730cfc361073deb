/*
 * Runs the command-line tool in-process and checks its exit status, standard output and error
 * text. Each run goes through RunVornelctl with fresh string streams. The hid and list tests point
 * the hidraw backend at a fake sysfs tree through two environment variables. They clear the
 * backend with SetHidBackend(nullptr) so its next use is rebuilt from that tree. The monitor test
 * installs an emulated backend and runs the command on a second thread, reading its output through
 * a locked buffer until an event interrupts it. Each test undoes its environment and backend
 * changes so later tests start from the same state.
 */
#include "cli/Vornelctl.h"
#include "cli/UdevRules.h"
#include "device/EmulatedHidBackend.h"
#include "device/FakeSysfs.h"
#include "device/HidFixtures.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <json/json.h>
#include <mutex>
#include <sstream>

using namespace std::chrono;

namespace {

// Exit status plus everything the command wrote to each stream.
struct CliRun
{
    int status;
    std::string out;
    std::string err;
};

// Fresh streams per call, so one run's output never leaks into the next.
CliRun Vornelctl(const std::vector<std::string> &args)
{
    std::ostringstream out, err;
    const int status = RunVornelctl(args, out, err);
    return {status, out.str(), err.str()};
}

// An output stream another thread may read while the command writes it.
class CLockedBuffer : public std::stringbuf
{
public:
    // Copies under the lock so the reading thread never sees the string while the writing thread
    // is mid-append.
    std::string Snapshot()
    {
        std::lock_guard guard(m_lock);
        return str();
    }

protected:
    std::streamsize xsputn(const char *s, std::streamsize n) override
    {
        std::lock_guard guard(m_lock);
        return std::stringbuf::xsputn(s, n);
    }
    int overflow(int c) override
    {
        std::lock_guard guard(m_lock);
        return std::stringbuf::overflow(c);
    }

private:
    // A plain mutex would deadlock when that nested call locks again on the same thread.
    std::recursive_mutex m_lock; // xsputn may call overflow
};

// Polls every 10 ms for up to five seconds and returns false on timeout, so a stuck condition
// fails an EXPECT instead of hanging the test.
bool WaitFor(const std::function<bool()> &done)
{
    const auto until = steady_clock::now() + seconds(5);
    while (!done()) {
        if (steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(milliseconds(10));
    }
    return true;
}

// The search resumes one past each match, so overlapping hits count: "aa" occurs twice in "aaa".
int Count(const std::string &text, const std::string &what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(Vornelctl, GlobalOptionsAndUsageErrors)
{
    struct Case
    {
        std::vector<std::string> args;
        int status;
        std::string err; // part of the one-line message
    };
    // Status 0 for help and 2 for every usage error. The empty expected text in the help case
    // matches any error output, since find("") returns 0.
    const std::vector<Case> cases = {
        {{"--help"}, 0, ""},
        {{}, 2, "no command given"},
        {{"--verbose", "hid"}, 2, "unknown option '--verbose'"},
        {{"frobnicate"}, 2, "unknown command 'frobnicate'"},
        {{"--data-dir"}, 2, "--data-dir needs a folder"},
        {{"--data-dir="}, 2, "--data-dir needs a folder"},
        {{"--demo=mouse,toaster", "hid"}, 2, "unknown demo device 'toaster'"},
        {{"--demo=", "hid"}, 2, "unknown demo device ''"},
        {{"hid", "extra"}, 2, "hid takes no arguments"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const CliRun run = Vornelctl(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        // Every failing case must print exactly one newline, so its message is a single line.
        if (c.status != 0)
            EXPECT_EQ(Count(run.err, "\n"), 1) << "one line a person can act on";
    }

    CliOptions options;
    bool help = false;
    std::string error;
    const std::vector<std::string> args = {"--demo=mouse-wireless,headset",
                                           "--demo-reset",
                                           "--trace-frames",
                                           "--json",
                                           "--data-dir",
                                           "/tmp/x",
                                           "list",
                                           "--json"};
    // The 6 is the index of "list": "--data-dir" and "/tmp/x" count as two entries, and the
    // trailing "--json" is left for the command.
    EXPECT_EQ(ParseGlobalOptions(args, options, help, error), 6);
    EXPECT_TRUE(options.demo && options.demoReset && options.traceFrames && options.json);
    // The comma-separated demo list splits in order.
    EXPECT_EQ(options.demoDevices, (std::vector<std::string>{"mouse-wireless", "headset"}));
    EXPECT_EQ(options.dataDir, "/tmp/x");
}

TEST(Vornelctl, HidListsTheCollectionsOfAFakeSysfsTree)
{
    CFakeSysfs sysfs;
    CFakeSysfs::NodeDesc mouse;
    mouse.name = "hidraw7";
    mouse.descriptor = fixtures::kInterface1;
    sysfs.AddNode(mouse);
    // The final 1 overwrites any value a previous test left.
    setenv("VORNEL_SYSFS_ROOT", sysfs.Sys().c_str(), 1);
    setenv("VORNEL_DEV_ROOT", sysfs.Dev().c_str(), 1);
    SetHidBackend(nullptr); // the next use builds hidraw from the environment

    const CliRun run = Vornelctl({"hid"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string node = sysfs.Dev().string() + "/hidraw7#vid_320f&pid_7c1f&mi_01";
    // One line per collection of the single node. The last column is its row, "-" when it has
    // none, which the JSON form gives as null.
    EXPECT_EQ(run.out, node + "&col01 320f 7c1f 01 01 0001 0006 -\n" +     //
                           node + "&col02 320f 7c1f 01 02 0001 0080 -\n" + //
                           node + "&col03 320f 7c1f 01 03 000c 0001 5\n" + //
                           node + "&col04 320f 7c1f 01 04 ff1c 0092 4\n");

    const CliRun json = Vornelctl({"--json", "hid"});
    ASSERT_EQ(json.status, 0);
    Json::Value list;
    ASSERT_TRUE(Json::Reader().parse(json.out, list));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[3]["path"].asString(), node + "&col04");
    EXPECT_EQ(list[3]["row"].asInt(), 4);
    EXPECT_EQ(list[3]["input_length"].asInt(), 64);
    EXPECT_TRUE(list[0]["row"].isNull());

    // Unset before resetting the backend, so it is not rebuilt from a tree that is about to be
    // deleted.
    unsetenv("VORNEL_SYSFS_ROOT");
    unsetenv("VORNEL_DEV_ROOT");
    SetHidBackend(nullptr);
}

TEST(Vornelctl, MonitorPrintsEverySlotBoundAndFreedUntilInterrupted)
{
    // Installed directly, so no environment variable is needed here.
    auto backend = std::make_shared<CEmulatedHidBackend>();
    SetHidBackend(backend);
    EmulatedInterfaceDesc desc;
    desc.vendorId = 0x320F;
    desc.productId = 0x7C1F;
    desc.interfaceNumber = 1;
    desc.reportDescriptor = fixtures::kInterface1;
    const int mouse = backend->Plug(desc);
    const auto paths = backend->Paths(mouse);

    CLockedBuffer out;
    std::ostream outStream(&out);
    std::ostringstream err;
    CEvent interrupt(CEvent::Reset::Manual);
    // Runs on its own thread, so this one can plug and unplug while the command blocks. The
    // manual-reset event stays set once raised.
    auto monitor = std::async(
        std::launch::async, [&] { return RunVornelctl({"monitor"}, outStream, err, &interrupt); });
    // Both bound lines must appear before the unplug, so the freed lines are known to come after
    // them.
    EXPECT_TRUE(WaitFor([&] { return Count(out.Snapshot(), "+ ") == 2; }));
    backend->Unplug(mouse);
    EXPECT_TRUE(WaitFor([&] { return Count(out.Snapshot(), "- ") == 2; }));
    interrupt.Set();
    // A bounded wait, so a monitor that ignores the interrupt fails the test rather than blocking
    // it.
    ASSERT_EQ(monitor.wait_for(seconds(5)), std::future_status::ready);
    EXPECT_EQ(monitor.get(), 0);
    // Slots bind secondary (paths[2]) then primary (paths[3]) and are freed in reverse order.
    EXPECT_EQ(out.Snapshot(), "+ 5 mouse wired secondary " + paths[2] + "\n" +   //
                                  "+ 4 mouse wired primary " + paths[3] + "\n" + //
                                  "- 4 mouse wired primary " + paths[3] + "\n" + //
                                  "- 5 mouse wired secondary " + paths[2] + "\n");
    SetHidBackend(nullptr);
}

TEST(Vornelctl, ShippedUdevRuleIsTheOneMadeFromTheCatalogue)
{
    // VORNEL_SOURCE_DIR is a compile-time path to the source tree, so the test compares against
    // the file as shipped.
    std::ifstream file(VORNEL_SOURCE_DIR "/packaging/70-vornel.rules");
    ASSERT_TRUE(file.good());
    std::stringstream shipped;
    shipped << file.rdbuf();
    EXPECT_EQ(shipped.str(), UdevRulesText())
        << "regenerate it: vornelctl udev-rules > packaging/70-vornel.rules";
    const CliRun run = Vornelctl({"udev-rules"});
    EXPECT_EQ(run.out, UdevRulesText());
    // Every supported vendor and product id, and only those, get access.
    EXPECT_EQ(Count(run.out, "TAG+=\"uaccess\""), 6);
    EXPECT_NE(run.out.find("ATTRS{idVendor}==\"0c76\", ATTRS{idProduct}==\"1630\""),
              std::string::npos);
}

TEST(Vornelctl, ListSaysWhenNothingIsConnected)
{
    CFakeSysfs sysfs; // no hidraw node at all
    setenv("VORNEL_SYSFS_ROOT", sysfs.Sys().c_str(), 1);
    setenv("VORNEL_DEV_ROOT", sysfs.Dev().c_str(), 1);
    SetHidBackend(nullptr);
    const CliRun run = Vornelctl({"list"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("no supported device is connected"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("udev-rules"), std::string::npos) << run.err;
    // JSON mode prints an empty array instead of the human-readable hint.
    EXPECT_EQ(Vornelctl({"--json", "list"}).out, "[]\n");
    // Asking for a device that is absent exits with 3, distinct from the usage-error status 2.
    EXPECT_EQ(Vornelctl({"get", "mouse"}).status, 3);
    unsetenv("VORNEL_SYSFS_ROOT");
    unsetenv("VORNEL_DEV_ROOT");
    SetHidBackend(nullptr);
}
