// The arguments answered instead of the job, on the real binary: they write their text, end
// with 0 and leave the tree byte for byte as it was; any other argument is ignored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/sample_board.h"
#include "tests/support/board_tree.h"
#include "tests/support/tree_snapshot.h"

namespace {

using namespace testing_support;

ProgramResult RunWith(const BoardTree& board, const std::vector<std::string>& arguments) {
    ProgramRun run;
    run.program = ZorbuBinary();
    run.arguments = arguments;
    run.environment = board.Environment();
    run.workingFolder = board.Path("bbs");
    return RunProgram(run);
}

}  // namespace

TEST(Arguments, HelpAndVersionAnswerAndTouchNothing) {
    struct Case {
        std::vector<std::string> arguments;
        std::string starts;
        std::string comment;
    };
    const Case cases[] = {
        {{"--help"}, "Usage: zorbu", "--help"},
        {{"-h"}, "Usage: zorbu", "-h"},
        {{"/?"}, "Usage: zorbu", "the DOS habit"},
        {{"--version"}, "zorbu 1.01\n", "--version"},
        {{"extra", "--version", "--help"}, "zorbu 1.01\n", "the first answered one wins"},
        {{"--help", "--check"}, "Usage: zorbu", "help before a check"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        BoardTree board;
        fixtures::WriteSampleBoard(board.Root());
        board.WriteFile("bbs/text/FREEDL.TXT", "OLD.ZIP\r\n");
        const TreeSnapshot before = TakeDriveSnapshot(board.Root());
        const auto result = RunWith(board, c.arguments);
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.standardOutput.rfind(c.starts, 0), 0u) << result.standardOutput;
        EXPECT_EQ(result.standardError, "");
        EXPECT_EQ(SnapshotDifferences(before, TakeDriveSnapshot(board.Root())), "");
    }
}

TEST(Arguments, AnyOtherArgumentIsIgnored) {
    BoardTree board;
    fixtures::WriteSampleBoard(board.Root());
    const auto result = RunWith(board, {"-v", "help", "--chek"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(ReadHostFile(board.Path("bbs/text/FREEDL.TXT")), fixtures::SampleBoardList());
}
