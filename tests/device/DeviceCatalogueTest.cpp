/*
 * Checks the static device catalogue: its family, page and interface rows and their cross-links,
 * lookups by vendor, product, type code and variant, interface equality, and parsing of vid, pid,
 * mi and col fields from HID paths. It also checks the two-stage PreMatch/FullMatch binding of
 * paths to interface slots. Slots are a working copy of the interface rows from InterfaceSlots. A
 * successful FullMatch marks its slot connected and stores the path, so later matches see that
 * slot as taken.
 */
#include "device/DeviceCatalogue.h"

#include <gtest/gtest.h>

using namespace catalogue;

TEST(DeviceCatalogue, RowsAreConsistent)
{
    // There are four families, each with a page row, and eleven interface rows.
    ASSERT_EQ(DeviceRowCount(), 4);
    ASSERT_EQ(PageRowCount(), DeviceRowCount());
    ASSERT_EQ(InterfaceRowCount(), 11);
    for (int i = 0; i < InterfaceRowCount(); ++i) {
        const InterfaceRow &row = Interface(i);
        // Catalogue rows start unbound: not connected and with no device path.
        EXPECT_EQ(row.connected, 0) << i;
        EXPECT_TRUE(row.devicePath.empty()) << i;
        // Every interface belongs to a family that has a catalogue and a page row.
        EXPECT_GE(DeviceRowOfType(row.typeCode), 0) << i;
        // Paired rows point at each other, share a role and differ only in product id.
        if (row.paired) {
            const InterfaceRow &sibling = Interface(row.siblingIndex);
            EXPECT_EQ(sibling.paired, 1) << i;
            EXPECT_EQ(sibling.siblingIndex, i) << i;
            EXPECT_EQ(sibling.role, row.role) << i;
            EXPECT_NE(sibling.productId, row.productId) << i;
        }
    }
    // Each family's primary interface is found with its variant as the role.
    for (int i = 0; i < DeviceRowCount(); ++i) {
        const DeviceCatalogueRow &row = DeviceRow(i);
        // The family's variant is passed in the role position; it must find the interface whose
        // role is primary.
        const int iface = FindInterfaceRow(row.vendorId, row.productId, row.typeCode, row.variant);
        ASSERT_GE(iface, 0) << row.familyName;
        EXPECT_EQ(Interface(iface).role, kRolePrimary);
    }
}

TEST(DeviceCatalogue, Lookups)
{
    // A lookup needs vendor, product, type code and variant all to agree, so variant 1 misses the
    // first row.
    EXPECT_EQ(FindDeviceRow(0x320F, 0x7C1F, 2, 0), 0);
    EXPECT_EQ(FindDeviceRow(0x320F, 0x5016, 1, 0), 1);
    EXPECT_EQ(FindDeviceRow(0x320F, 0x1004, 3, 0), 2);
    EXPECT_EQ(FindDeviceRow(0x0C76, 0x1630, 7, 0), 3);
    EXPECT_EQ(FindDeviceRow(0x320F, 0x7C20, 6, 0), -1); // wireless codes have no row
    EXPECT_EQ(FindDeviceRow(0x320F, 0x7C1F, 2, 1), -1);
    EXPECT_EQ(FindInterfaceRow(0x320F, 0x5088, 9, 255), 3);
    EXPECT_EQ(FindInterfaceRow(0x1234, 0x5678, 1, 0), -1);
    // DeviceRowOfType maps a type code to its family row; type 5 belongs to no family.
    EXPECT_EQ(DeviceRowOfType(kTypeMouseWireless), 0);
    EXPECT_EQ(DeviceRowOfType(kTypeKeyboardWireless), 1);
    EXPECT_EQ(DeviceRowOfType(5), -1);
    EXPECT_STREQ(Page(1).pageLayout, "XML\\DeviceXml\\keyboarddevice.xml");
    EXPECT_EQ(Page(0).lightCount, 15);
    EXPECT_EQ(Page(0).keyCount, 11);
}

TEST(DeviceCatalogue, InterfaceEqualityIgnoresRunTimeFields)
{
    InterfaceRow a = Interface(4);
    InterfaceRow b = Interface(4);
    // Connection state, path, pairing and sibling index are run-time fields and do not affect
    // SameInterface; usage does.
    b.connected = 1;
    b.devicePath = "/dev/hidraw1";
    b.paired = 0;
    b.siblingIndex = 9;
    EXPECT_TRUE(a.SameInterface(b));
    b.usage = 1;
    EXPECT_FALSE(a.SameInterface(b));
    EXPECT_FALSE(Interface(4).SameInterface(Interface(6))); // same role, other product
}

TEST(DeviceCatalogue, PathFields)
{
    struct Case
    {
        const char *path;
        PathFields expected;
    } cases[] = {
        {"\\\\?\\hid#vid_320f&pid_7c1f&mi_01&col04#7&1a&0&0003#{4d1e55b2}", {0x320F, 0x7C1F, 1, 4}},
        {"/dev/hidraw3#VID_320F&PID_5088&MI_01&COL03", {0x320F, 0x5088, 1, 3}},
        {"/dev/hidraw7#vid_0c76&pid_1630&mi_03", {0x0C76, 0x1630, 3, 0}},
        {"/dev/hidraw0", {0, 0, 0, 0}},
        {"/dev/hidraw2#vid_320f&pid_1004&mi_01&col0a", {0x320F, 0x1004, 1, 10}},
    };
    // Field names are matched without regard to case, and col is read as hex (col0a gives 10). A
    // missing col gives collection 0, and a path with no fields gives all zeros.
    for (const Case &c : cases) {
        const PathFields f = ReadPathFields(c.path);
        EXPECT_EQ(f.vendorId, c.expected.vendorId) << c.path;
        EXPECT_EQ(f.productId, c.expected.productId) << c.path;
        EXPECT_EQ(f.interfaceNumber, c.expected.interfaceNumber) << c.path;
        EXPECT_EQ(f.collectionNumber, c.expected.collectionNumber) << c.path;
    }
}

TEST(DeviceCatalogue, MatchingBindsOnlyTheRightCollections)
{
    // Each test works on its own copy of the slots, so bindings do not carry over between tests.
    std::vector<InterfaceRow> slots = InterfaceSlots();
    const std::string vendor = "/dev/hidraw1#vid_320f&pid_7c1f&mi_01&col04";
    const std::string consumer = "/dev/hidraw1#vid_320f&pid_7c1f&mi_01&col03";
    const std::string keyboardCollection = "/dev/hidraw1#vid_320f&pid_7c1f&mi_01&col01";

    // Collection 1 of interface 1 is in no row; with the usages of the
    // vendor collection it still does not bind anywhere.
    EXPECT_FALSE(PreMatch(ReadPathFields(keyboardCollection), slots));
    // Even the right usage page and usage cannot bind a collection that no row describes.
    EXPECT_EQ(FullMatch(keyboardCollection, ReadPathFields(keyboardCollection), 0x320F, 0x7C1F,
                        0xFF1C, 0x92, slots),
              -1);

    // The right path with the wrong usage page never binds.
    ASSERT_TRUE(PreMatch(ReadPathFields(vendor), slots));
    // The path fits slot 4, but FullMatch also compares usage page and usage, so 0x0001/0x06 is
    // rejected.
    EXPECT_EQ(FullMatch(vendor, ReadPathFields(vendor), 0x320F, 0x7C1F, 0x0001, 0x06, slots), -1);

    // The vendor collection (page 0xFF1C, usage 0x92) binds slot 4, and the consumer collection
    // (0x0C, 0x01) binds slot 5.
    EXPECT_EQ(FullMatch(vendor, ReadPathFields(vendor), 0x320F, 0x7C1F, 0xFF1C, 0x92, slots), 4);
    EXPECT_EQ(FullMatch(consumer, ReadPathFields(consumer), 0x320F, 0x7C1F, 0x0C, 0x01, slots), 5);
    EXPECT_EQ(slots[4].connected, 1);
    EXPECT_EQ(slots[4].devicePath, vendor);

    // A second identical device finds no free slot.
    const std::string second = "/dev/hidraw5#vid_320f&pid_7c1f&mi_01&col04";
    // PreMatch only considers free slots, so once slot 4 is bound the same path fails before any
    // usage is read.
    EXPECT_FALSE(PreMatch(ReadPathFields(second), slots));
    EXPECT_EQ(FullMatch(second, ReadPathFields(second), 0x320F, 0x7C1F, 0xFF1C, 0x92, slots), -1);
}

TEST(DeviceCatalogue, PathWithoutCollectionMatchesOnlyTheHeadset)
{
    std::vector<InterfaceRow> slots = InterfaceSlots();
    const std::string headset = "/dev/hidraw4#vid_0c76&pid_1630&mi_03";
    ASSERT_TRUE(PreMatch(ReadPathFields(headset), slots));
    // The headset's path has no col field, and its row expects collection 0, so it binds slot 10.
    EXPECT_EQ(FullMatch(headset, ReadPathFields(headset), 0x0C76, 0x1630, 0x0C, 0x01, slots), 10);

    // The mouse's interface 1 with a single collection has collection 0: no row.
    const std::string single = "/dev/hidraw9#vid_320f&pid_7c1f&mi_01";
    EXPECT_FALSE(PreMatch(ReadPathFields(single), slots));
}
