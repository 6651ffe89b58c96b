// CheckIo and RunError: the stop line on standard output and the exit status.
#include "fileio/check_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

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
    EXPECT_EQ(first.substr(21, 4), second.substr(21, 4)) << "same file";
    EXPECT_NE(first.substr(26, 4), second.substr(26, 4)) << "another line";
}

TEST(CheckSite, NamesTheFileByItsPathInTheRepository) {
    const CheckSite here{__builtin_FILE(), 0x1234};
    EXPECT_EQ(std::string(FormatCheckSite(here).text).substr(4), ":1234");
    const std::string relative = "tests/fileio/check_io_test.cpp";
    EXPECT_EQ(std::string(FormatCheckSite(here).text),
              std::string(FormatCheckSite({relative.c_str(), 0x1234}).text));
}
