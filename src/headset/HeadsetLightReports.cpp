/*
 * Fills the twelve light reports of one frame from the zone state, walking channel, then bank,
 * then half. Each report carries the report id, bank and selector in bytes 0-2, then from byte 4
 * the scaled channel values of LEDs 0-6 or 7-12; byte 3 and the bytes after the LEDs stay zero.
 */
#include "headset/HeadsetLightReports.h"

namespace headsetlight {

namespace {

constexpr std::array<std::uint8_t, 2> kBanks = {0x22, 0x44};
// Selector of the first half per channel; the second half is 3 further on.
constexpr std::array<std::uint8_t, 3> kFirstHalf = {0xAA, 0xAB, 0xAC};
constexpr int kFirstHalfLeds = 7;

std::uint8_t ChannelOf(const ZoneLight &light, int channel)
{
    return channel == 0 ? light.red : channel == 1 ? light.green : light.blue;
}

} // namespace

Frame BuildFrame(const CZoneState &zones)
{
    Frame frame{};
    int n = 0;
    for (int channel = 0; channel < 3; ++channel) {
        for (std::uint8_t bank : kBanks) {
            for (int half = 0; half < 2; ++half) {
                Report &r = frame[n++];
                r[0] = kReportId;
                r[1] = bank;
                // The second half's selector is 3 past the first: green's second half is 0xAB + 3
                // = 0xAE.
                r[2] = static_cast<std::uint8_t>(kFirstHalf[channel] + 3 * half);
                const int first = half == 0 ? 0 : kFirstHalfLeds;
                const int count = half == 0 ? kFirstHalfLeds : kLeds - kFirstHalfLeds;
                for (int i = 0; i < count; ++i) {
                    const ZoneLight light = zones.Zone(first + i);
                    r[4 + i] = Scaled(ChannelOf(light, channel), light.level);
                }
            }
        }
    }
    return frame;
}

} // namespace headsetlight
