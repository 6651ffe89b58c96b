// Started with standard input, output or error closed (a daemon, some cron setups), a run
// leaves every file exactly as the same run with them open: no file it opens takes their
// numbers, so no stop line is ever written into SYSPATHS.CFG or FREEDL.TXT.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/board_tree.h"
#include "tests/support/run_program.h"
#include "tests/support/tree_snapshot.h"

namespace {

using namespace testing_support;

enum class BoardSetup { Sound, ShortSysPaths, ReadOnlyDatabase };

// Names spelled on disk in another case than asked, so the run also reads folders, with the
// descriptor it holds back for that.
void WriteBoard(const BoardTree& board, BoardSetup setup) {
    board.WriteStandardSysPaths();
    if (setup == BoardSetup::ShortSysPaths)
        board.WriteFile("bbs/syspaths.cfg", std::string(212, ' '));
    board.WriteFile("bbs/text/zorbu.txt", "readme.1st\r\nwelcome.zip\r\n");
    board.WriteFile("bbs/zorbu.cfg", "GAMES\r\n");
    board.WriteDatabase("bbs/data/games.dat", {"chess.zip", "blocks.zip"});
    if (setup == BoardSetup::ReadOnlyDatabase) board.MakeReadOnly("bbs/data/games.dat");
}

ProgramResult RunWithClosed(const BoardTree& board, const std::vector<int>& closed) {
    ProgramRun run;
    run.program = ZorbuBinary();
    run.environment = board.Environment();
    run.workingFolder = board.Path("bbs");
    run.closedDescriptors = closed;
    return RunProgram(run);
}

}  // namespace

TEST(ClosedStandardFiles, ARunLeavesEveryFileAsWithThemOpen) {
    struct Row {
        BoardSetup setup;
        std::vector<int> closed;
        int status;
        const char* comment;
    };
    const Row rows[] = {
        {BoardSetup::ShortSysPaths, {0, 1}, 100, "SYSPATHS.CFG would take 1 and get the stop line"},
        {BoardSetup::ReadOnlyDatabase, {0, 1}, 5, "FREEDL.TXT would take 1 and hold the stop line"},
        {BoardSetup::ReadOnlyDatabase, {1}, 5, "output alone"},
        {BoardSetup::ReadOnlyDatabase, {0, 1, 2}, 5, "all three"},
        {BoardSetup::ReadOnlyDatabase, {2}, 5, "error alone: the stop line still reaches output"},
        {BoardSetup::Sound, {0, 1, 2}, 0, "a run that ends well"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.comment);
        BoardTree open;
        BoardTree closed;
        WriteBoard(open, row.setup);
        WriteBoard(closed, row.setup);
        const ProgramResult normal = RunWithClosed(open, {});
        const ProgramResult result = RunWithClosed(closed, row.closed);
        ASSERT_TRUE(normal.exited && result.exited);
        EXPECT_EQ(normal.exitStatus, row.status);
        EXPECT_EQ(result.exitStatus, row.status);
        const bool outputOpen =
            std::find(row.closed.begin(), row.closed.end(), 1) == row.closed.end();
        if (outputOpen && row.status != 0) {
            EXPECT_TRUE(IsStopLine(result.standardOutput, row.status)) << result.standardOutput;
        }
        EXPECT_EQ(SnapshotDifferences(TakeSnapshot(open.Root()), TakeSnapshot(closed.Root())), "");
    }
}
