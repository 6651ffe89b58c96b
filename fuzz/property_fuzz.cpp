// The one fuzz main: each target is this file built with its name in ZORBU_FUZZ_TARGET, and
// feeds libFuzzer's input to that property; a failed or throwing property aborts, so libFuzzer
// keeps the input as a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "tests/properties/properties.h"

namespace {

const properties::Target& ThisTarget() {
    static const properties::Target* const target = properties::FindTarget(ZORBU_FUZZ_TARGET);
    if (target == nullptr) {
        std::fprintf(stderr, "no property for the fuzz target %s\n", ZORBU_FUZZ_TARGET);
        std::abort();
    }
    return *target;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string failure;
    try {
        failure =
            ThisTarget().property(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::exception& thrown) {
        failure = thrown.what();  // a file the property could not set up, say
    }
    if (!failure.empty()) {
        std::fprintf(stderr, "property failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
