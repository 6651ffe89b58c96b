// The arguments answered instead of the job, on the real binary: they write their text, end
// with 0 and leave the tree byte for byte as it was; an option not of ours is refused with 64
// and touches nothing; a word or a DOS switch is ignored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/sample_board.h"
#include "tests/support/board_tree.h"
#include "tests/support/tree_snapshot.h"

namespace {

using namespace testing_support;

// Starts the real binary from the board's bbs folder with the board's own environment, so that
// relative lookups and drive mappings resolve inside the temporary tree.
ProgramResult RunWith(const BoardTree& board, const std::vector<std::string>& arguments) {
    ProgramRun run;
    run.program = ZorbuBinary();
    run.arguments = arguments;
    run.environment = board.Environment();
    run.workingFolder = board.Path("bbs");
    return RunProgram(run);
}

}  // namespace

// Every case names an option that is answered before the job begins, so the same three proofs fit
// them all: status 0, text on standard output alone, and an unchanged tree.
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
        {{"--help", "--bogus"}, "Usage: zorbu", "help before an unknown option"},
    };
    // A new board for each case keeps a list written by one failing case out of the next one's
    // snapshot.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        BoardTree board;
        fixtures::WriteSampleBoard(board.Root());
        // An earlier list with other contents than the sample gives: had the job run after all,
        // the snapshots would differ here.
        board.WriteFile("bbs/text/FREEDL.TXT", "OLD.ZIP\r\n");
        const TreeSnapshot before = TakeDriveSnapshot(board.Root());
        const auto result = RunWith(board, c.arguments);
        EXPECT_EQ(result.exitStatus, 0);
        // rfind with position 0 can match only at the very start, so this is a prefix test and
        // leaves the rest of the usage text free to change.
        EXPECT_EQ(result.standardOutput.rfind(c.starts, 0), 0u) << result.standardOutput;
        EXPECT_EQ(result.standardError, "");
        EXPECT_EQ(SnapshotDifferences(before, TakeDriveSnapshot(board.Root())), "");
    }
}

TEST(Arguments, UnknownOptionsAreRefusedAndTouchNothing) {
    struct Case {
        std::vector<std::string> arguments;
        // The option as the message shows it, which differs from the argument when that holds a
        // control byte: the single byte 0x1b comes out as the four characters \x1b.
        std::string refused;
        std::string comment;
    };
    const Case cases[] = {
        {{"--chek"}, "--chek", "a mistyped --check"},
        {{"-n"}, "-n", "a short option"},
        {{"extra", "--dry-run"}, "--dry-run", "after a word"},
        {{"--bogus", "--help"}, "--bogus", "the first refused one wins"},
        {{"/Q", "--check=yes"}, "--check=yes", "after a DOS switch"},
        {{"-"}, "-", "a lone dash"},
        {{"-\x1b[2J"}, "-\\x1b[2J", "shown as bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        BoardTree board;
        fixtures::WriteSampleBoard(board.Root());
        board.WriteFile("bbs/text/FREEDL.TXT", "OLD.ZIP\r\n");
        const TreeSnapshot before = TakeDriveSnapshot(board.Root());
        const auto result = RunWith(board, c.arguments);
        EXPECT_EQ(result.exitStatus, 64);
        EXPECT_EQ(result.standardOutput, "");
        // The blank after the option closes the match: a message naming --chekx would not pass for
        // --chek.
        EXPECT_EQ(result.standardError.rfind("zorbu: unknown option " + c.refused + " ", 0), 0u)
            << result.standardError;
        // The usage has to begin a line of its own after the refusal, hence the line feed in the
        // text searched for.
        EXPECT_NE(result.standardError.find("\nUsage: zorbu ["), std::string::npos);
        EXPECT_EQ(SnapshotDifferences(before, TakeDriveSnapshot(board.Root())), "");
    }
}

TEST(Arguments, WordsAndDosSwitchesAreIgnored) {
    BoardTree board;
    fixtures::WriteSampleBoard(board.Root());
    // "help" without dashes is a plain word, so the job runs and gives the full sample list.
    const auto result = RunWith(board, {"FOO", "/Q", "help"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(ReadHostFile(board.Path("bbs/text/FREEDL.TXT")), fixtures::SampleBoardList());
}
