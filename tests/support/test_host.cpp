// Which build the end-to-end tests drive, read once from ZORBU_TEST_HOST.
#include "tests/support/test_host.h"

#include <cstdlib>
#include <string_view>

namespace testing_support {

bool WindowsTestHost() {
    static const bool windows = [] {
        const char* host = std::getenv("ZORBU_TEST_HOST");
        return host != nullptr && std::string_view(host) == "windows";
    }();
    return windows;
}

bool ListReplacedWhole() {
    return !WindowsTestHost();
}

}  // namespace testing_support
