// --check against the run on the same tree: the same end (0, or 1 naming the number the run
// stops with), no run ever turned away by a check, and nothing written, not even an overlay's
// copy of a file opened for writing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/board_tree.h"
#include "tests/support/run_pause.h"
#include "tests/support/run_program.h"
#include "tests/support/tree_snapshot.h"

namespace {

using namespace testing_support;

std::string Names(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) lines += "name" + std::to_string(1000 + i) + ".zip\r\n";
    return lines;
}

std::string EarlierList() {
    return std::string(400, 'o') + "\r\n";
}

// ListDir deep below the drive, so that its lookup keeps many folder handles.
constexpr const char* DeepListDir = "C:\\BBS\\A\\B\\C\\D\\E\\F\\G\\H\\TEXT";
constexpr const char* DeepList = "BBS/A/B/C/D/E/F/G/H/TEXT/FREEDL.TXT";

void WriteBoard(const BoardTree& board) {
    board.WriteSysPaths("C:\\BBS", DeepListDir, "C:\\BBS\\DATA", "BBS/SYSPATHS.CFG");
    board.MakeFolder("BBS/A/B/C/D/E/F/G/H/TEXT");
    board.WriteFile("BBS/A/B/C/D/E/F/G/H/TEXT/ZORBU.TXT", Names(20));
    board.WriteFile("BBS/ZORBU.CFG", "GAMES\r\n");
    board.WriteDatabase("BBS/DATA/GAMES.DAT", {"CHESS.ZIP"});
}

ProgramRun RunOf(const BoardTree& board, bool check, const std::string& program = ZorbuBinary()) {
    ProgramRun run;
    run.program = program;
    if (check) run.arguments = {"--check"};
    run.environment = board.Environment();
    run.workingFolder = board.Path("BBS");
    return run;
}

// The check's end, as the number a run would end with: 0, or the number its report names.
int ForeseenStatus(const ProgramResult& checked) {
    if (checked.exitStatus == 0) return 0;
    const std::string mark = "a run would stop with error ";
    const std::size_t at = checked.standardOutput.find(mark);
    if (checked.exitStatus != 1 || at == std::string::npos) return -1;
    return std::atoi(checked.standardOutput.c_str() + at + mark.size());
}

void ExpectAgreement(const BoardTree& board, std::optional<long> openFiles = {}) {
    ProgramRun check = RunOf(board, true);
    check.openFilesLimit = openFiles;
    ProgramRun run = RunOf(board, false);
    run.openFilesLimit = openFiles;
    const TreeSnapshot before = TakeSnapshot(board.Root());
    const ProgramResult checked = RunProgram(check);
    EXPECT_EQ(SnapshotDifferences(before, TakeSnapshot(board.Root())), "") << "the check wrote";
    const ProgramResult ran = RunProgram(run);
    ASSERT_TRUE(ran.exited && checked.exited);
    EXPECT_EQ(ForeseenStatus(checked), ran.exitStatus) << checked.standardOutput << "--- the run:\n"
                                                       << ran.standardOutput << ran.standardError;
}

// A lock taken by another program on the whole list, by its open file or by its process.
class ReadLock {
  public:
    ReadLock(const std::string& path, int command) : fd_(open(path.c_str(), O_RDONLY)) {
        struct flock lock {};
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        taken_ = fd_ >= 0 && fcntl(fd_, command, &lock) == 0;
    }
    ~ReadLock() {
        if (fd_ >= 0) close(fd_);
    }
    bool Taken() const { return taken_; }

  private:
    int fd_;
    bool taken_ = false;
};

}  // namespace

TEST(CheckAgrees, UnderLowOpenFileLimitsAndOverAnEarlierList) {
    for (const bool earlier : {false, true}) {
        for (long limit = 4; limit <= 10; ++limit) {
            SCOPED_TRACE("limit " + std::to_string(limit) + (earlier ? ", an earlier list" : ""));
            BoardTree board;
            WriteBoard(board);
            if (earlier) board.WriteFile(DeepList, EarlierList());
            ExpectAgreement(board, limit);
        }
    }
}

// A list written in place (a second hard link in its owner's folder) that another program
// holds a lock on: the run is refused with 5, and the check says so; a replaced list is not
// held by anyone's lock.
TEST(CheckAgrees, WithAReadersLockOnTheList) {
    struct Row {
        const char* comment;
        bool hardLinked;
        int command;
    };
    const Row rows[] = {
        {"a lock of an open file, on a list written in place", true, F_OFD_SETLK},
        {"a lock of a process, on a list written in place", true, F_SETLK},
        {"a lock of an open file, on a list replaced whole", false, F_OFD_SETLK},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.comment);
        BoardTree board;
        WriteBoard(board);
        board.WriteFile(DeepList, EarlierList());
        if (row.hardLinked) {
            ASSERT_EQ(link(board.Path(DeepList).c_str(), board.Path("published").c_str()), 0);
        }
        const ReadLock lock(board.Path(DeepList), row.command);
        ASSERT_TRUE(lock.Taken());
        const ProgramResult checked = RunProgram(RunOf(board, true));
        EXPECT_EQ(ForeseenStatus(checked), row.hardLinked ? 5 : 0) << checked.standardOutput;
        ExpectAgreement(board);
    }
}

// A database that is FREEDL.TXT itself (a link to it): the run reads the list as it was, which
// the check reads too.
TEST(CheckAgrees, WhenADatabaseIsTheListItself) {
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "an earlier list" : "no list yet");
        BoardTree board;
        WriteBoard(board);
        if (earlier) board.WriteFile(DeepList, EarlierList());
        std::filesystem::remove(board.Path("BBS/DATA/GAMES.DAT"));
        std::filesystem::create_symlink(board.Path(DeepList), board.Path("BBS/DATA/GAMES.DAT"));
        ExpectAgreement(board);
    }
}

// A check asks whether a list written in place is held, taking no hold: a run made while the
// check has the list open goes through.
TEST(CheckAgrees, ACheckNeverTurnsARunAway) {
    BoardTree board;
    TempTree scratch;
    WriteBoard(board);
    board.WriteFile(DeepList, EarlierList());
    ASSERT_EQ(link(board.Path(DeepList).c_str(), board.Path("published").c_str()), 0);
    RunPause pause(scratch);
    // The check waits, its create behind it, before it opens ZORBU.TXT.
    ProgramRun check = RunOf(board, true, ZORBU_FAULTY_BINARY);
    check.environment["ZORBU_PAUSE"] = pause.Path();
    check.environment["ZORBU_PAUSE_AT"] = "open:ZORBU.TXT";
    StartedProgram checking = StartProgram(check);
    ASSERT_TRUE(pause.Reached()) << "the check did not reach its pause";
    const ProgramResult ran = RunProgram(RunOf(board, false));
    pause.Release();
    const ProgramResult checked = FinishProgram(checking);
    EXPECT_EQ(ran.exitStatus, 0) << ran.standardOutput << ran.standardError;
    EXPECT_EQ(checked.exitStatus, 0) << checked.standardOutput;
}

namespace {

// A shell command in a mount namespace of its own.
ProgramRun InMountNamespace(const std::string& script, const std::string& zorbu) {
    ProgramRun run;
    run.program = "/usr/bin/unshare";
    run.arguments = {"-m", "--propagation", "private", "/bin/sh", "-c", script, "sh", zorbu};
    return run;
}

}  // namespace

// The board in an overlay's lower layer, as in a container image: a check copies nothing up,
// though SYSPATHS.CFG and the databases are opened for writing by a run, which does.
TEST(CheckAgrees, OnAnOverlayACheckCopiesNothingUp) {
    BoardTree layers;
    WriteBoard(layers);
    for (const char* folder : {"upper", "work"}) layers.MakeFolder(folder);
    layers.MapDrive('C', "merged");
    const std::string mount = "mount -t overlay overlay -o lowerdir='" + layers.Path("BBS/..") +
                              "',upperdir='" + layers.Path("upper") + "',workdir='" +
                              layers.Path("work") + "' '" + layers.Path("merged") + "'";
    {
        ProgramRun probe = InMountNamespace(mount, "");
        const ProgramResult mounted = RunProgram(probe);
        if (!mounted.exited || mounted.exitStatus != 0) GTEST_SKIP() << "no overlay to be had";
    }
    struct Case {
        const char* name;
        bool check;
        const char* fault;  // for zorbu_faulty; null: zorbu
    };
    const Case cases[] = {
        {"the check", true, nullptr},
        {"the run", false, nullptr},
        {"a check that cannot tell the file system: taken for an overlay", true, "fstatfs::1+:EIO"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const bool check = each.check;
        std::filesystem::remove_all(layers.Path("upper"));
        layers.MakeFolder("upper");
        ProgramRun run =
            InMountNamespace(mount + " && cd '" + layers.Path("merged/BBS") + "' && exec \"$1\"" +
                                 (check ? " --check" : ""),
                             each.fault == nullptr ? ZorbuBinary() : ZORBU_FAULTY_BINARY);
        run.environment = layers.Environment();
        if (each.fault != nullptr) run.environment["ZORBU_FAULT"] = each.fault;
        const ProgramResult result = RunProgram(run);
        EXPECT_EQ(result.exitStatus, 0) << result.standardOutput << result.standardError;
        const bool upperEmpty = std::filesystem::is_empty(layers.Path("upper"));
        EXPECT_EQ(upperEmpty, check) << "the upper layer after " << (check ? "a check" : "a run");
    }
}
