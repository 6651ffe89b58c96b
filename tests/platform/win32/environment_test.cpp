// The environment on Windows as a DOS program sees it: names upper-cased as SET keeps them,
// values as they are, and the system's per-drive entries left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host_services.h"
#include "platform/win32/windows_api.h"

TEST(EnvironmentBlock, UpperCasesNamesAndLeavesOutTheDriveEntries) {
    // Set before the block's first use, which copies the environment once.
    SetEnvironmentVariableA("Path", "C:\\dos;c:\\bbs");
    SetEnvironmentVariableA("zorbu_Mixed", "Lower Value");
    SetEnvironmentVariableA("=Q:", "Q:\\somewhere");
    std::vector<std::string> entries;
    for (const char* const* entry = platform::EnvironmentBlock(); *entry != nullptr; ++entry) {
        entries.emplace_back(*entry);
    }
    const auto has = [&](const std::string& wanted) {
        for (const std::string& entry : entries) {
            if (entry == wanted) return true;
        }
        return false;
    };
    EXPECT_TRUE(has("PATH=C:\\dos;c:\\bbs"));
    EXPECT_TRUE(has("ZORBU_MIXED=Lower Value"));
    for (const std::string& entry : entries) {
        SCOPED_TRACE(entry);
        EXPECT_NE(entry.front(), '=');
        const std::string name = entry.substr(0, entry.find('='));
        EXPECT_EQ(name.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
    }
}
