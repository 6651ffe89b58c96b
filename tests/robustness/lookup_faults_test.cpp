// What a run tells and finds when the host cannot give all a lookup asks beside its walk, on
// zorbu_faulty: a note that cannot be made whole is said with what is known, never wrong, and a
// PATH entry whose links cannot be resolved is searched as written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "fixtures/sample_board.h"
#include "tests/support/board_tree.h"
#include "tests/support/run_program.h"

namespace {

using namespace testing_support;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

ProgramRun FaultyRun(const BoardTree& board, const std::string& fault,
                     const std::string& workingFolder = "bbs") {
    ProgramRun run;
    run.program = ZORBU_FAULTY_BINARY;
    run.environment = board.Environment();
    run.environment["ZORBU_FAULT"] = fault;
    run.workingFolder = board.Path(workingFolder);
    return run;
}

}  // namespace

// The open reads the target of a link that leads nowhere; read again for the notes, it cannot
// be: the stop says what the host said of the name, and names no link and no target.
TEST(LookupFaults, ALinkWhoseTargetCannotBeReadIsToldByTheHostsReason) {
    BoardTree board;
    fixtures::WriteSampleBoard(board.Root());
    std::filesystem::remove(board.Path("bbs/zorbu.cfg"));
    std::filesystem::create_symlink("/nonexistent/gone", board.Path("bbs/Zorbu.cfg"));
    const ProgramResult result = RunProgram(FaultyRun(board, "readlinkat:Zorbu.cfg:2+:EIO"));
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_TRUE(IsStopLine(result.standardOutput, 2)) << result.standardOutput;
    const std::string& notes = result.standardError;
    EXPECT_TRUE(Contains(notes, board.Path("bbs/Zorbu.cfg") + ": No such file")) << notes;
    EXPECT_FALSE(Contains(notes, "symbolic link")) << notes;
    EXPECT_FALSE(Contains(notes, "/nonexistent")) << notes;
}

// SYSPATHS.CFG may be read but not written by the account, and whether it may read it cannot
// be asked: the stop says the account may not write it, and nothing of its reading.
TEST(LookupFaults, AnAccountWhoseReadingCannotBeAskedIsToldOnlyWhatWasRefused) {
    if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) {
        GTEST_SKIP() << "needs root and setpriv to run as uid 65534";
    }
    BoardTree board;
    fixtures::WriteSampleBoard(board.Root());
    for (const auto& entry : std::filesystem::recursive_directory_iterator(board.Root())) {
        EXPECT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0);
    }
    EXPECT_EQ(chown(board.Root().c_str(), 65534, 65534), 0);
    EXPECT_EQ(chown(board.Path("bbs/syspaths.cfg").c_str(), 0, 0), 0);
    EXPECT_EQ(chmod(board.Path("bbs/syspaths.cfg").c_str(), 0644), 0);
    ProgramRun run = FaultyRun(board, "faccessat:syspaths.cfg:1+:EIO");
    run.arguments = {"--reuid=65534", "--regid=65534", "--clear-groups", run.program};
    run.program = "/usr/bin/setpriv";
    const ProgramResult result = RunProgram(run);
    EXPECT_EQ(result.exitStatus, 5);
    const std::string reason = result.standardError.substr(0, result.standardError.find('\n'));
    EXPECT_TRUE(Contains(reason, "(uid 65534) may not write it")) << reason;
    EXPECT_FALSE(Contains(reason, "read it")) << reason;
}

// A PATH entry through a link, whose links cannot be resolved, keeps its own spelling: the
// search along it still follows the link to SYSPATHS.CFG.
TEST(LookupFaults, APathEntryWhoseLinksCannotBeResolvedIsSearchedAsWritten) {
    BoardTree board;
    fixtures::WriteSampleBoard(board.Root());
    board.MakeFolder("elsewhere");
    std::filesystem::create_symlink(board.Path("bbs"), board.Path("via"));
    ProgramRun run = FaultyRun(board, "realpath:via:1:EIO", "elsewhere");
    run.environment["PATH"] = board.Path("via") + ":/usr/bin";
    const ProgramResult result = RunProgram(run);
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(ReadHostFile(board.Path("bbs/text/FREEDL.TXT")), fixtures::SampleBoardList());
}
