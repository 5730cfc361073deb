// A device's report descriptor, as the kernel hands it over.
#include "device/HidDescriptorParser.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    auto collections = ParseReportDescriptor(std::span(data, size));
    volatile std::size_t sink = collections.size();
    (void)sink;
    return 0;
}
