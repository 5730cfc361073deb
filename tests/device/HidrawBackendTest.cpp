/*
 * Checks the hidraw back-end against a fake sysfs and dev tree built by CFakeSysfs. The tests
 * cover the listing of nodes as Windows-shaped paths, one per top-level collection, and the
 * description of a path. They also check that broken or missing nodes are skipped. Probe and Open
 * must reject paths outside the dev root, collections a node lacks, and a node number that now
 * belongs to another product. Node fills in a node description for these cases.
 */
#include "device/HidrawBackend.h"
#include "device/DeviceCatalogue.h"
#include "device/FakeSysfs.h"
#include "device/HidFixtures.h"

#include <gtest/gtest.h>

namespace {

// Only product 0x1630 gets vendor 0x0C76; the others keep NodeDesc's vendor id, which the expected
// paths show as vid_320f. A false writeMi leaves the interface number to HID_PHYS alone.
CFakeSysfs::NodeDesc Node(const std::string &name, std::uint16_t pid, int mi,
                          const std::vector<std::uint8_t> &descriptor, bool writeMi = true)
{
    CFakeSysfs::NodeDesc desc;
    desc.name = name;
    desc.productId = pid;
    desc.interfaceNumber = mi;
    desc.writeInterfaceNumber = writeMi;
    desc.descriptor = descriptor;
    if (pid == 0x1630)
        desc.vendorId = 0x0C76;
    return desc;
}

} // namespace

TEST(HidrawBackend, EnumeratesOneInterfacePerCollectionWithWindowsShapedPaths)
{
    CFakeSysfs sysfs;
    sysfs.AddNode(Node("hidraw10", 0x7C1F, 1, fixtures::kInterface1));
    sysfs.AddNode(Node("hidraw2", 0x7C1F, 0, fixtures::kBootMouse));
    // The headset's interface number only in HID_PHYS ("input3").
    sysfs.AddNode(Node("hidraw3", 0x1630, 3, fixtures::kHeadsetConsumer, false));
    CHidrawBackend backend(sysfs.Sys(), sysfs.Dev());

    std::vector<std::string> paths;
    // The headset's mi_03 in the expected paths shows that the back-end reads the interface number
    // from HID_PHYS when it isn't written elsewhere.
    ASSERT_TRUE(backend.Enumerate(paths));
    const std::string dev = sysfs.Dev().string();
    // Node order is numeric (hidraw2 before hidraw10); collections 1..n.
    const std::vector<std::string> expected = {
        dev + "/hidraw2#vid_320f&pid_7c1f&mi_00",
        dev + "/hidraw3#vid_0c76&pid_1630&mi_03",
        dev + "/hidraw10#vid_320f&pid_7c1f&mi_01&col01",
        dev + "/hidraw10#vid_320f&pid_7c1f&mi_01&col02",
        dev + "/hidraw10#vid_320f&pid_7c1f&mi_01&col03",
        dev + "/hidraw10#vid_320f&pid_7c1f&mi_01&col04",
    };
    // hidraw2 and hidraw3 each have one collection, so their paths end at mi_NN with no col
    // suffix. hidraw10's four collections get col01 to col04.
    EXPECT_EQ(paths, expected);

    HidInterfaceInfo info;
    ASSERT_TRUE(backend.Describe(expected[5], info));
    EXPECT_EQ(info.attributes.vendorId, 0x320F);
    EXPECT_EQ(info.attributes.productId, 0x7C1F);
    // Node never sets the version, so 0x0107 comes from the fake node's own description.
    EXPECT_EQ(info.attributes.versionNumber, 0x0107);
    EXPECT_EQ(info.interfaceNumber, 1);
    // expected[5] is col04, the vendor collection, with usage page 0xFF1C and 64-byte input
    // reports.
    EXPECT_EQ(info.collectionNumber, 4);
    EXPECT_EQ(info.collection.caps.usagePage, 0xFF1C);
    EXPECT_EQ(info.collection.caps.usage, 0x92);
    EXPECT_EQ(info.collection.caps.inputReportByteLength, 64);

    ASSERT_TRUE(backend.Describe(expected[1], info));
    EXPECT_EQ(info.interfaceNumber, 3);
    // A path with no col suffix is described as collection number 0.
    EXPECT_EQ(info.collectionNumber, 0);
    EXPECT_EQ(info.collection.caps.usagePage, 0x0C);

    // The paths carry what the catalogue matching reads.
    const auto fields = catalogue::ReadPathFields(expected[4]);
    EXPECT_EQ(fields.vendorId, 0x320F);
    EXPECT_EQ(fields.interfaceNumber, 1);
    EXPECT_EQ(fields.collectionNumber, 3);
}

TEST(HidrawBackend, MissingOrBrokenNodesAreSkippedAndAnEmptyMachineListsNothing)
{
    CFakeSysfs sysfs;
    CHidrawBackend backend(sysfs.Sys(), sysfs.Dev());
    std::vector<std::string> paths = {"stale"};
    // The stale entry is gone, so Enumerate replaces the list instead of appending to it.
    ASSERT_TRUE(backend.Enumerate(paths));
    EXPECT_TRUE(paths.empty());

    sysfs.AddNode(Node("hidraw0", 0x7C1F, 1, {0x05, 0x01, 0x27})); // broken descriptor
    sysfs.AddNode(Node("hidraw1", 0x7C1F, 0, fixtures::kBootMouse));
    ASSERT_TRUE(backend.Enumerate(paths));
    // hidraw0's descriptor ends inside a four-byte item, so it fails to parse and that node is
    // left out; only hidraw1 is listed.
    EXPECT_EQ(paths.size(), 1u);

    // No sysfs at all (a container without /sys/class/hidraw): nothing present.
    CHidrawBackend none(sysfs.Sys() / "missing", sysfs.Dev());
    // A sysfs root that doesn't exist still counts as success, with an empty list.
    EXPECT_TRUE(none.Enumerate(paths));
    EXPECT_TRUE(paths.empty());
}

TEST(HidrawBackend, ProbeAndOpenCheckTheNodeIsStillTheSameDevice)
{
    CFakeSysfs sysfs;
    sysfs.AddNode(Node("hidraw4", 0x7C1F, 1, fixtures::kInterface1));
    CHidrawBackend backend(sysfs.Sys(), sysfs.Dev());
    const std::string path = sysfs.Dev().string() + "/hidraw4#vid_320f&pid_7c1f&mi_01&col04";
    EXPECT_TRUE(backend.Probe(path));
    // A root given with a trailing slash is the same root.
    EXPECT_TRUE(CHidrawBackend(sysfs.Sys(), sysfs.Dev().string() + "/").Probe(path));
    HidInterfaceInfo info;
    EXPECT_NE(backend.Open(path, {}, info), nullptr);

    // A collection the node does not have, and paths outside the dev root.
    EXPECT_FALSE(
        backend.Describe(sysfs.Dev().string() + "/hidraw4#vid_320f&pid_7c1f&mi_01&col05", info));
    // hidraw4 has four collections, so a path without a col suffix names no collection it offers.
    EXPECT_FALSE(backend.Describe(sysfs.Dev().string() + "/hidraw4#vid_320f&pid_7c1f&mi_01", info));
    EXPECT_FALSE(backend.Probe("/etc/passwd#vid_320f&pid_7c1f&mi_01&col04"));
    // A path that leaves the dev root through ".." is rejected like any path outside it.
    EXPECT_FALSE(backend.Probe(sysfs.Dev().string() + "/../hidraw4#vid_320f&pid_7c1f&mi_01"));

    // Unplugged: the probe fails. The number comes back for another device:
    // the old path must not reach it.
    sysfs.RemoveNode("hidraw4");
    EXPECT_FALSE(backend.Probe(path));
    // The number hidraw4 comes back with product 0x5016. The old path names 7c1f, so Probe and
    // Open both refuse it.
    sysfs.AddNode(Node("hidraw4", 0x5016, 1, fixtures::kInterface1));
    EXPECT_FALSE(backend.Probe(path));
    EXPECT_EQ(backend.Open(path, {}, info), nullptr);
}
