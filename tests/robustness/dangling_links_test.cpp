// A symbolic link that leads nowhere, where a run looks for a file, is told as a link with its
// target, whether the lookup asked the host for the name (the program's first lookups) or a
// kept listing gave it (once change notices are asked for: at once in zorbu_faulty).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures/sample_board.h"
#include "tests/support/board_tree.h"
#include "tests/support/run_program.h"

namespace {

using namespace testing_support;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

ProgramResult RunOn(const BoardTree& board, const std::string& program) {
    ProgramRun run;
    run.program = program;
    run.environment = board.Environment();
    run.workingFolder = board.Path("bbs");
    return RunProgram(run);
}

}  // namespace

TEST(DanglingLinks, AreToldAsLinksWithTheirTargets) {
    struct Case {
        std::string comment;
        std::string link;  // below the tree, in place of the file
        std::string replaced;
        int status;
    };
    const Case cases[] = {
        {"every database a link leading nowhere", "bbs/data/Games.dat", "bbs/data/games.dat", 0},
        {"ZORBU.CFG a link leading nowhere", "bbs/Zorbu.cfg", "bbs/zorbu.cfg", 2},
    };
    for (const Case& c : cases) {
        for (const std::string& program : {ZorbuBinary(), std::string(ZORBU_FAULTY_BINARY)}) {
            SCOPED_TRACE(c.comment + ", " + program);
            BoardTree board;
            fixtures::WriteSampleBoard(board.Root());
            std::filesystem::remove(board.Path("bbs/data/utils.dat"));
            std::filesystem::remove(board.Path(c.replaced));
            std::filesystem::create_symlink("/nonexistent/gone", board.Path(c.link));
            const auto result = RunOn(board, program);
            EXPECT_EQ(result.exitStatus, c.status);
            const std::string& notes = result.standardError;
            EXPECT_TRUE(Contains(notes, board.Path(c.link) + " is a symbolic link to ")) << notes;
            EXPECT_TRUE(Contains(notes, "/nonexistent/gone")) << notes;
            EXPECT_FALSE(Contains(notes, " exists")) << notes;
            EXPECT_FALSE(Contains(notes, "No such file")) << notes;
        }
    }
}

// A link whose target cannot be read (a device error) is not taken for a missing file: the open
// through it is a stop with the host's reason.
TEST(DanglingLinks, ALinkThatCannotBeReadIsAStopWithTheHostsReason) {
    BoardTree board;
    fixtures::WriteSampleBoard(board.Root());
    std::filesystem::rename(board.Path("bbs/zorbu.cfg"), board.Path("bbs/zorbu-kept.cfg"));
    std::filesystem::create_symlink("zorbu-kept.cfg", board.Path("bbs/zorbu.cfg"));
    ProgramRun run;
    run.program = ZORBU_FAULTY_BINARY;
    run.environment = board.Environment();
    run.environment["ZORBU_FAULT"] = "readlinkat:zorbu.cfg:1:EIO";
    run.workingFolder = board.Path("bbs");
    const ProgramResult result = RunProgram(run);
    EXPECT_EQ(result.exitStatus, 161);
    EXPECT_TRUE(IsStopLine(result.standardOutput, 161)) << result.standardOutput;
    EXPECT_TRUE(Contains(result.standardError, "opening C:\\BBS\\ZORBU.CFG"))
        << result.standardError;
    EXPECT_TRUE(Contains(result.standardError, "Input/output error")) << result.standardError;
}
