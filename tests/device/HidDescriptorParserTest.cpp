#include "device/HidDescriptorParser.h"
#include "device/HidFixtures.h"
#include "device/HidUsages.h"

#include <gtest/gtest.h>

namespace {

struct Expected
{
    std::uint16_t usagePage, usage, input, output, feature;
    std::vector<std::uint8_t> ids;
};

void ExpectCollections(const std::vector<std::uint8_t> &descriptor,
                       const std::vector<Expected> &expected)
{
    const auto collections = ParseReportDescriptor(descriptor);
    ASSERT_EQ(collections.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const HidCaps &caps = collections[i].caps;
        EXPECT_EQ(caps.usagePage, expected[i].usagePage);
        EXPECT_EQ(caps.usage, expected[i].usage);
        EXPECT_EQ(caps.inputReportByteLength, expected[i].input);
        EXPECT_EQ(caps.outputReportByteLength, expected[i].output);
        EXPECT_EQ(caps.featureReportByteLength, expected[i].feature);
        EXPECT_EQ(collections[i].reportIds, expected[i].ids);
    }
}

} // namespace

TEST(HidDescriptorParser, SplitsRealWorldDescriptorsIntoCollections)
{
    // Windows lengths: the largest report of a kind plus one byte for the id.
    ExpectCollections(fixtures::kInterface1, {{0x0001, 0x06, 9, 2, 0, {1}},
                                              {0x0001, 0x80, 2, 0, 0, {2}},
                                              {0x000C, 0x01, 3, 0, 0, {3}},
                                              {0xFF1C, 0x92, 64, 64, 0, {4}}});
    // Without report ids the length still counts the 0 byte in front.
    ExpectCollections(fixtures::kBootMouse, {{0x0001, 0x02, 4, 0, 0, {}}});
    ExpectCollections(fixtures::kHeadsetConsumer, {{0x000C, 0x01, 3, 64, 0, {}}});
}

TEST(HidDescriptorParser, LargestReportOfAKindGivesTheLength)
{
    // One vendor collection with two input reports: id 5 of 7 bytes, id 6 of
    // 31 bytes; and a feature report id 7 of 2 bytes.
    const std::vector<std::uint8_t> descriptor = {
        0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75,
        0x08, 0x85, 0x05, 0x95, 0x07, 0x09, 0x01, 0x81, 0x02, 0x85, 0x06, 0x95, 0x1F,
        0x09, 0x01, 0x81, 0x02, 0x85, 0x07, 0x95, 0x02, 0x09, 0x01, 0xB1, 0x02, 0xC0};
    ExpectCollections(descriptor, {{0xFF00, 0x01, 32, 0, 3, {5, 6, 7}}});
}

TEST(HidDescriptorParser, MalformedInputGivesNothingAndNeverReadsPastTheEnd)
{
    const std::vector<std::vector<std::uint8_t>> broken = {
        {},
        {0x05},                         // item cut after its prefix
        {0x05, 0x01, 0x09, 0x02, 0x27}, // four-byte item with no data
        {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0xC0, 0xFE, 0x10, 0x00}, // long item cut off
        {0x81, 0x02, 0xC0, 0xC0}, // main items outside any collection
    };
    for (const auto &descriptor : broken)
        EXPECT_TRUE(ParseReportDescriptor(descriptor).empty());

    // A huge report count is bounded instead of growing the report length.
    const std::vector<std::uint8_t> huge = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x20,
                                            0x97, 0xFF, 0xFF, 0xFF, 0x7F, 0x81, 0x02, 0xC0};
    const auto collections = ParseReportDescriptor(huge);
    ASSERT_EQ(collections.size(), 1u);
    EXPECT_LE(collections[0].caps.inputReportByteLength, 4097);
}

TEST(HidUsages, UnpacksTheButtonUsagesOfAnInputReport)
{
    const auto interface1 = ParseReportDescriptor(fixtures::kInterface1);
    ASSERT_EQ(interface1.size(), 4u);
    const HidCollection &consumer = interface1[2];
    const HidCollection &keyboard = interface1[0];
    const auto mouse = ParseReportDescriptor(fixtures::kBootMouse);
    ASSERT_EQ(mouse.size(), 1u);

    struct Case
    {
        const HidCollection *collection;
        std::vector<std::uint8_t> report;
        std::vector<std::uint32_t> usages;
    };
    const std::vector<Case> cases = {
        // The notification codes the devices send on their consumer interface.
        {&consumer, {0x03, 0x01, 0x04}, {0x0401}},
        {&consumer, {0x03, 0x23, 0x11}, {0x1123}},
        {&consumer, {0x03, 0x00, 0x00}, {}}, // nothing pressed
        {&consumer, {0x04, 0x01, 0x04}, {}}, // another report id
        {&consumer, {0x03, 0x01}, {0x0001}}, // short report: missing bits are 0
        // Keyboard: left Shift (bit 1) and the keys A and B in the array.
        {&keyboard, {0x01, 0x02, 0x00, 0x04, 0x05, 0, 0, 0, 0}, {0xE1, 0x04, 0x05}},
        // Mouse without report ids: a 0 byte stands in front; buttons 1 and 3.
        {&mouse[0], {0x00, 0x05, 0x10, 0xF0}, {1, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.report));
        EXPECT_EQ(UnpackInputUsages(*c.collection, c.report.data(), c.report.size()), c.usages);
    }
}
