// CheckIo and RunError: the stop line on standard output and the exit status.
#include "fileio/check_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <limits>
#include <regex>
#include <string>

#include "tests/fileio/drive_c.h"

namespace {

// Runs the statement in a death-test child with standard output sent to a file.
#define EXPECT_STOP(statement, status, capture)                                          \
    EXPECT_EXIT(                                                                         \
        {                                                                                \
            const int out = open((capture).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644); \
            dup2(out, 1);                                                                \
            statement;                                                                   \
        },                                                                               \
        testing::ExitedWithCode(status), "")

}  // namespace

// Runs the stopping calls in death-test children and checks both the exit status and the line they
// print. EXPECT_EXIT matches only standard error, so EXPECT_STOP points the child's standard
// output at a capture file, which the parent reads after the child has ended. The same capture
// file can serve several stops because it is truncated on opening, but it must be read before the
// next stop. The stop line ends in a site of two four-digit hex groups, the first for the source
// file and the second for the line.
TEST(CheckIo, ReturnsWhenNothingFailed) {
    IoStatus = DosError::None;
    CheckIo();
    EXPECT_EQ(IoStatus, DosError::None);
}

TEST(RunError, WritesTheStopLineAndEndsWithTheNumber) {
    struct Case {
        std::uint16_t number;
        int status;
        std::string digits;
    };
    // An exit status holds eight bits, so 300 ends as 300 - 256 = 44, and the printed digits
    // follow the status, "044", not the number passed in.
    const Case cases[] = {{3, 3, "003"}, {101, 101, "101"}, {201, 201, "201"}, {300, 44, "044"}};
    const std::string capture = DriveC().Path("stop.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        EXPECT_STOP(RunError(c.number), c.status, capture);
        const std::string line = testing_support::ReadHostFile(capture);
        EXPECT_TRUE(std::regex_match(
            line, std::regex("Runtime error " + c.digits + " at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n")))
            << line;
    }
}

TEST(CheckIo, StopsWithTheNumberInIoStatusAndItsOwnSite) {
    const std::string capture = DriveC().Path("check.txt");
    // The two lambdas have the same body on purpose: only the line of the CheckIo call differs, so
    // they must not be merged into one helper. IoStatus is set in the child and does not change in
    // the parent.
    const auto checkHere = [] {
        IoStatus = DosError::PathNotFound;
        CheckIo();
    };
    const auto checkThere = [] {
        IoStatus = DosError::PathNotFound;
        CheckIo();
    };
    EXPECT_STOP(checkHere(), 3, capture);
    const std::string first = testing_support::ReadHostFile(capture);
    EXPECT_STOP(checkThere(), 3, capture);
    const std::string second = testing_support::ReadHostFile(capture);
    ASSERT_EQ(first.substr(0, 21), "Runtime error 003 at ");
    // The prefix has 21 characters, so the file group is at 21 to 24, the colon at 25 and the line
    // group at 26 to 29.
    EXPECT_EQ(first.substr(21, 4), second.substr(21, 4)) << "same file";
    EXPECT_NE(first.substr(26, 4), second.substr(26, 4)) << "another line";
}

// Any allocation that finds no memory, wherever it is made, is a stop with 8 and its line.
TEST(StopOnFailedAllocation, AFailedAllocationStopsWith8) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator reports a request this large itself";
#endif
    const std::string capture = DriveC().Path("memory.txt");
    const auto allocateTooMuch = [] {
        StopOnFailedAllocation();
        // The volatile size keeps the compiler from working out the request in advance and
        // dropping the allocation; a quarter of the address range cannot be met.
        volatile std::size_t size = std::numeric_limits<std::size_t>::max() / 4;
        ::operator delete(::operator new(size));  // the stop comes first
    };
    EXPECT_STOP(allocateTooMuch(), 8, capture);
    const std::string line = testing_support::ReadHostFile(capture);
    EXPECT_TRUE(
        std::regex_match(line, std::regex("Runtime error 008 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n")))
        << line;
}

TEST(CheckSite, NamesTheFileByItsPathInTheRepository) {
    // __builtin_FILE gives the path as the compiler received it, which may be absolute. The site
    // must still equal the one for the relative path, or the file group would change with the
    // build folder.
    const CheckSite here{__builtin_FILE(), 0x1234};
    EXPECT_EQ(std::string(FormatCheckSite(here).text).substr(4), ":1234");
    const std::string relative = "tests/fileio/check_io_test.cpp";
    EXPECT_EQ(std::string(FormatCheckSite(here).text),
              std::string(FormatCheckSite({relative.c_str(), 0x1234}).text));
}
