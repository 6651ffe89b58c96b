// The console with no controlling terminal (a service, cron, CI): the same driver runs to the
// same end, and standard output receives the stop line alone.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/board_tree.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_tree.h"

namespace {

using namespace testing_support;

struct HeadlessCase {
    const char* picture;
    const char* ending;
    int status;
    bool stopLine;
};

TEST(HeadlessTest, WithoutATerminalEachEndKeepsItsStatusAndOnlyTheStopLineIsWritten) {
    const HeadlessCase cases[] = {
        {"picture", "normal", 0, false},
        {"picture", "runerror", 5, true},
        {"range", "normal", 201, true},
    };
    for (const HeadlessCase& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " " + c.ending);
        TempTree state;
        ProgramRun run;
        run.program = ZORBU_SCREEN_DRIVER;
        run.arguments = {c.picture, c.ending, state.Root()};
        // A terminal type is set; there is still no terminal to open.
        run.environment = {{"TERM", "xterm"}, {"LC_ALL", "C.UTF-8"}};
        run.timeoutSeconds = 60;
        const ProgramResult result = RunProgram(run);
        ASSERT_TRUE(result.exited) << "signal " << result.signal;
        EXPECT_EQ(result.exitStatus, c.status);
        if (c.stopLine) {
            EXPECT_TRUE(IsStopLine(result.standardOutput, c.status)) << result.standardOutput;
            // The reason goes to standard error, never beside the stop line.
            EXPECT_EQ(
                result.standardError.rfind("zorbu: error " + std::to_string(c.status) + " (", 0),
                0u)
                << result.standardError;
        } else {
            EXPECT_EQ(result.standardOutput, "");
            EXPECT_EQ(result.standardError, "");
        }
    }
}

}  // namespace
