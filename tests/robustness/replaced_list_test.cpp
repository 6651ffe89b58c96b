// FREEDL.TXT replaced whole at the end of a run: every other end leaves the list as it was
// (or none) and no new name in ListDir; the new list keeps the old one's mode, owner and group;
// runs side by side each publish a whole list; a list that a replace would change more than
// its bytes (a second hard link) is written in place and held. Moments inside a run are met
// through zorbu_faulty's pause after the list's first block.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/board_tree.h"
#include "tests/support/run_pause.h"
#include "tests/support/run_program.h"
#include "tests/support/tmux_session.h"
#include "tests/support/tree_snapshot.h"

namespace {

using namespace testing_support;

std::string FaultyBinary() {
    return ZORBU_FAULTY_BINARY;
}

// Names enough for several blocks before the databases are read.
std::string ExtraLines(char first, int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) {
        const std::string digits = std::to_string(i);
        lines += first + std::string(7 - digits.size(), '0') + digits + ".ZIP\r\n";
    }
    return lines;
}

// An earlier list of more than one block, ending in the middle of nothing.
std::string EarlierList() {
    return ExtraLines('O', 30);
}

void WriteBoard(const BoardTree& board) {
    board.WriteStandardSysPaths();
    board.WriteFile("bbs/text/zorbu.txt", ExtraLines('A', 40));
    board.WriteFile("bbs/zorbu.cfg", "GAMES\r\n");
    board.WriteDatabase("bbs/data/games.dat", {"chess.zip"});
}

std::string TheList(const BoardTree& board) {
    return board.Path("bbs/text/FREEDL.TXT");
}

std::string WholeList() {
    return ExtraLines('A', 40) + "CHESS.ZIP\r\n";
}

ProgramRun RunOf(const BoardTree& board, const std::string& program = ZorbuBinary()) {
    ProgramRun run;
    run.program = program;
    run.environment = board.Environment();
    run.workingFolder = board.Path("bbs");
    return run;
}

ProgramRun PausedRun(const BoardTree& board, const RunPause& pause) {
    ProgramRun run = RunOf(board, FaultyBinary());
    run.environment["ZORBU_PAUSE"] = pause.Path();
    return run;
}

struct StopRow {
    const char* comment;
    std::function<void(const BoardTree&)> setup;
    std::optional<long> fileSizeLimit;
    int signal;  // sent at the pause after the first block; 0: none
    int status;  // the exit status, for a run not ended by a signal
};

std::vector<StopRow> StopRows() {
    return {
        {"a short database",
         [](const BoardTree& b) {
             b.WriteFile("bbs/data/games.dat", ReadHostFile(b.Path("bbs/data/games.dat")) + "x");
         },
         {},
         0,
         100},
        {"ZORBU.CFG missing, after ZORBU.TXT's names",
         [](const BoardTree& b) { std::filesystem::remove(b.Path("bbs/zorbu.cfg")); },
         {},
         0,
         2},
        {"a read-only database",
         [](const BoardTree& b) { b.MakeReadOnly("bbs/data/games.dat"); },
         {},
         0,
         5},
        {"a full disk, through a file-size limit", [](const BoardTree&) {}, 200, 0, 101},
        {"SIGTERM after the first block", [](const BoardTree&) {}, {}, SIGTERM, 0},
        {"SIGHUP after the first block", [](const BoardTree&) {}, {}, SIGHUP, 0},
    };
}

}  // namespace

TEST(ReplacedList, EveryStopLeavesTheListAsItWasAndNoNewName) {
    for (const StopRow& row : StopRows()) {
        for (const bool earlier : {true, false}) {
            SCOPED_TRACE(std::string(row.comment) + (earlier ? ", over an earlier list" : ""));
            BoardTree board;
            TempTree scratch;
            WriteBoard(board);
            row.setup(board);
            if (earlier) board.WriteFile("bbs/text/FREEDL.TXT", EarlierList());
            const TreeSnapshot before = TakeSnapshot(board.Root());
            RunPause pause(scratch);
            ProgramRun run = row.signal != 0 ? PausedRun(board, pause) : RunOf(board);
            run.fileSizeLimit = row.fileSizeLimit;
            StartedProgram started = StartProgram(run);
            if (row.signal != 0) {
                EXPECT_TRUE(pause.Reached()) << "the run did not reach its first block";
                kill(started.pid, row.signal);
            }
            const ProgramResult result = FinishProgram(started);
            if (row.signal != 0) {
                EXPECT_EQ(result.signal, row.signal);
            } else {
                ASSERT_TRUE(result.exited) << "signal " << result.signal;
                EXPECT_EQ(result.exitStatus, row.status);
                EXPECT_TRUE(IsStopLine(result.standardOutput, row.status)) << result.standardOutput;
            }
            EXPECT_EQ(SnapshotDifferences(before, TakeSnapshot(board.Root())), "");
        }
    }
}

TEST(ReplacedList, TheNewListKeepsModeOwnerAndGroupAndAReaderKeepsTheOld) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    BoardTree board;
    WriteBoard(board);
    const std::string list = TheList(board);
    board.WriteFile("bbs/text/FREEDL.TXT", EarlierList());
    ASSERT_EQ(chown(list.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(list.c_str(), 0640), 0);
    struct stat old {};
    ASSERT_EQ(stat(list.c_str(), &old), 0);
    const int reader = open(list.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);

    const ProgramResult result = RunProgram(RunOf(board));
    EXPECT_EQ(result.exitStatus, 0) << result.standardOutput << result.standardError;
    struct stat now {};
    ASSERT_EQ(stat(list.c_str(), &now), 0);
    EXPECT_NE(now.st_ino, old.st_ino) << "the list was written in place";
    EXPECT_EQ(now.st_mode & 07777, 0640u);
    EXPECT_EQ(now.st_uid, 65534u);
    EXPECT_EQ(now.st_gid, 65534u);
    EXPECT_TRUE(ReadHostFile(list) == WholeList());

    std::string seen(4096, '\0');
    const ssize_t got = read(reader, seen.data(), seen.size());
    close(reader);
    ASSERT_GE(got, 0);
    seen.resize(static_cast<std::size_t>(got));
    EXPECT_TRUE(seen == EarlierList()) << "a reader of the old list saw it change";
}

TEST(ReplacedList, TheHostsSpellingIsKeptAndAStaleTemporaryRemoved) {
    BoardTree board;
    WriteBoard(board);
    board.WriteFile("bbs/text/freedl.txt", EarlierList());
    // Left by a run killed between its link and its rename; a living process's is its own.
    board.WriteFile("bbs/text/.zorbu-list:999999999", "stale");
    const std::string living = ".zorbu-list:" + std::to_string(getpid());
    board.WriteFile("bbs/text/" + living, "in use");
    const ProgramResult result = RunProgram(RunOf(board));
    EXPECT_EQ(result.exitStatus, 0);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(board.Path("bbs/text")))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"freedl.txt", "zorbu.txt", living}));
    EXPECT_TRUE(ReadHostFile(board.Path("bbs/text/freedl.txt")) == WholeList());
}

// The list turned into a folder while the run writes: the rename at the close fails, and the
// run stops there with its number, leaving the folder and no new name.
TEST(ReplacedList, AFailedRenameIsAStopAtTheClose) {
    BoardTree board;
    TempTree scratch;
    WriteBoard(board);
    RunPause pause(scratch);
    StartedProgram started = StartProgram(PausedRun(board, pause));
    ASSERT_TRUE(pause.Reached());
    board.MakeFolder("bbs/text/FREEDL.TXT/inside");
    const TreeSnapshot before = TakeSnapshot(board.Root());
    pause.Release();
    const ProgramResult result = FinishProgram(started);
    EXPECT_EQ(result.exitStatus, 5);
    EXPECT_TRUE(IsStopLine(result.standardOutput, 5)) << result.standardOutput;
    EXPECT_NE(result.standardError.find("closing C:\\BBS\\TEXT\\FREEDL.TXT"), std::string::npos)
        << result.standardError;
    EXPECT_EQ(SnapshotDifferences(before, TakeSnapshot(board.Root())), "");
}

// A second name of the list in a folder only its owner writes is the sysop's own: the list is
// written in place, held while it is written.
TEST(ReplacedList, AHardLinkedListIsWrittenInPlaceAndHeld) {
    BoardTree board;
    TempTree scratch;
    WriteBoard(board);
    const std::string list = TheList(board);
    board.WriteFile("bbs/text/FREEDL.TXT", EarlierList());
    ASSERT_EQ(link(list.c_str(), board.Path("published.txt").c_str()), 0);
    struct stat old {};
    ASSERT_EQ(stat(list.c_str(), &old), 0);

    RunPause pause(scratch);
    StartedProgram first = StartProgram(PausedRun(board, pause));
    ASSERT_TRUE(pause.Reached());
    const std::string held = ReadHostFile(list);
    ProgramRun check = RunOf(board);
    check.arguments = {"--check"};
    const ProgramResult checked = RunProgram(check);
    const ProgramResult second = RunProgram(RunOf(board));
    const std::string afterSecond = ReadHostFile(list);
    pause.Release();
    const ProgramResult firstResult = FinishProgram(first);

    EXPECT_EQ(second.exitStatus, 5);
    EXPECT_TRUE(IsStopLine(second.standardOutput, 5)) << second.standardOutput;
    EXPECT_NE(second.standardError.find("holds a lock on it"), std::string::npos)
        << second.standardError;
    EXPECT_TRUE(afterSecond == held) << "the second run changed the first run's list";
    EXPECT_EQ(held.size(), 128u) << "written in place: the first block is in the list";
    EXPECT_EQ(checked.exitStatus, 1) << checked.standardOutput;
    EXPECT_NE(checked.standardOutput.find("error 5"), std::string::npos) << checked.standardOutput;
    EXPECT_EQ(firstResult.exitStatus, 0);
    struct stat now {};
    ASSERT_EQ(stat(list.c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, old.st_ino);
    EXPECT_TRUE(ReadHostFile(board.Path("published.txt")) == WholeList());
}

// A list written in place (a second hard link of it) whose lock or cut fails with a device
// error is a stop before any byte of it changes; a file system that keeps no locks leaves it
// unheld and written.
TEST(ReplacedList, AListWrittenInPlaceStopsWhenItsLockOrCutFails) {
    struct Row {
        const char* fault;
        int status;
    };
    const Row rows[] = {
        {"ftruncate:FREEDL.TXT:1:EIO", 160},
        {"lock:FREEDL.TXT:1:EIO", 160},
        {"lock:FREEDL.TXT:1:ENOLCK", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        BoardTree board;
        WriteBoard(board);
        const std::string list = TheList(board);
        board.WriteFile("bbs/text/FREEDL.TXT", EarlierList());
        ASSERT_EQ(link(list.c_str(), board.Path("published.txt").c_str()), 0);
        const TreeSnapshot before = TakeSnapshot(board.Root());
        ProgramRun run = RunOf(board, FaultyBinary());
        run.environment["ZORBU_FAULT"] = row.fault;
        const ProgramResult result = RunProgram(run);
        EXPECT_EQ(result.exitStatus, row.status);
        if (row.status == 0) {
            EXPECT_TRUE(ReadHostFile(board.Path("published.txt")) == WholeList());
            continue;
        }
        EXPECT_TRUE(IsStopLine(result.standardOutput, row.status)) << result.standardOutput;
        EXPECT_NE(result.standardError.find("FREEDL.TXT"), std::string::npos)
            << result.standardError;
        EXPECT_NE(result.standardError.find(std::strerror(EIO)), std::string::npos)
            << result.standardError;
        EXPECT_EQ(SnapshotDifferences(before, TakeSnapshot(board.Root())), "");
    }
}

// Runs side by side, each with its own names, all into one ListDir: none waits or is turned
// away, and the list is one run's whole list.
TEST(ReplacedList, RunsStartedTogetherAllEndWith0AndLeaveOneWholeList) {
    for (const int count : {2, 3, 10}) {
        for (const bool earlier : {false, true}) {
            SCOPED_TRACE(std::to_string(count) + " runs" + (earlier ? " over a list" : ""));
            BoardTree board;
            board.WriteFile("bbs/zorbu.cfg", "");
            std::set<std::string> lists;
            std::vector<ProgramRun> runs;
            for (int i = 0; i < count; ++i) {
                const std::string folder = "bbs/run" + std::to_string(i);
                board.WriteSysPaths("C:\\BBS", "C:\\BBS\\TEXT", "C:\\BBS\\DATA",
                                    folder + "/syspaths.cfg");
                const char first = static_cast<char>('A' + i);
                board.WriteFile(folder + "/zorbu.txt", ExtraLines(first, 3000));
                lists.insert(ExtraLines(first, 3000));
                ProgramRun run = RunOf(board);
                run.workingFolder = board.Path(folder);
                runs.push_back(run);
            }
            board.MakeFolder("bbs/text");
            board.MakeFolder("bbs/data");
            if (earlier) board.WriteFile("bbs/text/FREEDL.TXT", EarlierList());
            std::vector<StartedProgram> started;
            for (const ProgramRun& run : runs) started.push_back(StartProgram(run));
            for (StartedProgram& program : started) {
                const ProgramResult result = FinishProgram(program);
                EXPECT_TRUE(result.exited && result.exitStatus == 0)
                    << result.exitStatus << " " << result.standardOutput << result.standardError;
            }
            EXPECT_EQ(lists.count(ReadHostFile(TheList(board))), 1u) << "not one run's list";
            std::set<std::string> names;
            for (const auto& entry : std::filesystem::directory_iterator(board.Path("bbs/text")))
                names.insert(entry.path().filename().string());
            EXPECT_EQ(names, std::set<std::string>{"FREEDL.TXT"});
        }
    }
}

// The break key in a real terminal after the first block: the run ends with 255 at its next
// screen write, and the list is as it was.
TEST(ReplacedList, TheBreakKeyLeavesTheListAsItWas) {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    // The shell passes the break over, so that only the run acts on it.
    constexpr const char* Wrapper =
        "trap '' INT\n"
        "cd \"$1\" || exit 99\n"
        "\"$2\" >\"$STATE/stdout\"\n"
        "echo $? >\"$STATE/status\"; echo status >\"$NOTICE\"\n";
    for (const bool earlier : {true, false}) {
        SCOPED_TRACE(earlier ? "over an earlier list" : "no earlier list");
        BoardTree board;
        TempTree state;
        WriteBoard(board);
        if (earlier) board.WriteFile("bbs/text/FREEDL.TXT", EarlierList());
        const TreeSnapshot before = TakeSnapshot(board.Root());
        RunPause pause(state);
        PaneRun pane;
        pane.environment = PausedRun(board, pause).environment;
        pane.environment["TERM"] = "screen";
        pane.environment["STATE"] = state.Root();
        pane.command = {"/bin/sh", "-c", Wrapper, "wrapper", board.Path("bbs"), FaultyBinary()};
        TmuxSession session(pane);
        ASSERT_TRUE(pause.Reached()) << session.Dump();
        session.SendKeys({"C-c"});
        // One more request to the tmux server: by its answer the server has written the key to
        // the terminal, whose line discipline raised SIGINT at that write, so the run meets the
        // break before it can go on from the pause.
        session.CaptureText();
        pause.Release();
        ASSERT_TRUE(session.WaitForNotice("status")) << session.Dump();
        EXPECT_EQ(std::stoi(ReadHostFile(state.Path("status"))), 255);
        EXPECT_EQ(SnapshotDifferences(before, TakeSnapshot(board.Root())), "");
    }
}

namespace {

// The run in a mount namespace of its own with /proc hidden, so that no unnamed file can be
// linked and the named temporary is used.
ProgramRun WithoutProc(ProgramRun run) {
    run.arguments.insert(run.arguments.begin(),
                         {"-m", "--propagation", "private", "/bin/sh", "-c",
                          "mount -t tmpfs none /proc && exec \"$0\" \"$@\"", run.program});
    run.program = "/usr/bin/unshare";
    return run;
}

bool MountNamespacesAvailable() {
    ProgramRun probe;
    probe.program = "/usr/bin/true";
    const ProgramResult result = RunProgram(WithoutProc(probe));
    return result.exited && result.exitStatus == 0;
}

std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

}  // namespace

TEST(ReplacedList, WithoutProcTheNamedTemporaryServesAndIsNeverLeft) {
    if (!MountNamespacesAvailable()) GTEST_SKIP() << "no private mount namespace to be had";
    {
        SCOPED_TRACE("a whole run, then a stop");
        BoardTree board;
        WriteBoard(board);
        board.WriteFile("bbs/text/FREEDL.TXT", EarlierList());
        EXPECT_EQ(RunProgram(WithoutProc(RunOf(board))).exitStatus, 0);
        EXPECT_TRUE(ReadHostFile(TheList(board)) == WholeList());
        board.WriteFile("bbs/data/games.dat", "short");
        const TreeSnapshot before = TakeSnapshot(board.Root());
        EXPECT_EQ(RunProgram(WithoutProc(RunOf(board))).exitStatus, 100);
        EXPECT_EQ(SnapshotDifferences(before, TakeSnapshot(board.Root())), "");
    }
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE("an ending signal after the first block: " + std::to_string(signal));
        BoardTree board;
        TempTree scratch;
        WriteBoard(board);
        board.WriteFile("bbs/text/FREEDL.TXT", EarlierList());
        const TreeSnapshot before = TakeSnapshot(board.Root());
        RunPause pause(scratch);
        StartedProgram started = StartProgram(WithoutProc(PausedRun(board, pause)));
        ASSERT_TRUE(pause.Reached());
        const std::string temporary = ".zorbu-list:" + std::to_string(started.pid);
        EXPECT_EQ(NamesIn(board.Path("bbs/text")),
                  (std::set<std::string>{"FREEDL.TXT", "zorbu.txt", temporary}));
        kill(started.pid, signal);
        EXPECT_EQ(FinishProgram(started).signal, signal);
        EXPECT_EQ(SnapshotDifferences(before, TakeSnapshot(board.Root())), "");
    }
    {
        SCOPED_TRACE("runs side by side");
        BoardTree board;
        WriteBoard(board);
        std::vector<StartedProgram> started;
        for (int i = 0; i < 3; ++i) started.push_back(StartProgram(WithoutProc(RunOf(board))));
        for (StartedProgram& program : started) EXPECT_EQ(FinishProgram(program).exitStatus, 0);
        EXPECT_TRUE(ReadHostFile(TheList(board)) == WholeList());
        EXPECT_EQ(NamesIn(board.Path("bbs/text")),
                  (std::set<std::string>{"FREEDL.TXT", "zorbu.txt"}));
    }
}

namespace {

// An access ACL granting the host's account (uid 65534) read access, in the kernel's form.
bool GrantReadToNobody(const std::string& path) {
    struct Entry {
        std::uint16_t tag;
        std::uint16_t permissions;
        std::uint32_t id;
    };
    const std::uint32_t version = 2;
    const Entry entries[] = {
        {0x01, 6, 0xFFFFFFFF},  // the owner
        {0x02, 4, 65534},       // one named user
        {0x04, 4, 0xFFFFFFFF},  // the group
        {0x10, 4, 0xFFFFFFFF},  // the mask
        {0x20, 4, 0xFFFFFFFF},  // others
    };
    std::string blob(reinterpret_cast<const char*>(&version), sizeof version);
    blob.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return setxattr(path.c_str(), "system.posix_acl_access", blob.data(), blob.size(), 0) == 0;
}

ino_t InodeOf(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

}  // namespace

// An access ACL, or a file mounted over the list's name, would not survive a replace: there
// the list is written in place.
TEST(ReplacedList, AListWithAnAclOrMountedOverIsWrittenInPlace) {
    {
        SCOPED_TRACE("an access ACL");
        BoardTree board;
        WriteBoard(board);
        board.WriteFile("bbs/text/FREEDL.TXT", EarlierList());
        if (!GrantReadToNobody(TheList(board))) GTEST_SKIP() << "no ACLs on this file system";
        const ino_t before = InodeOf(TheList(board));
        EXPECT_EQ(RunProgram(RunOf(board)).exitStatus, 0);
        EXPECT_EQ(InodeOf(TheList(board)), before);
        EXPECT_GT(getxattr(TheList(board).c_str(), "system.posix_acl_access", nullptr, 0), 0);
        EXPECT_TRUE(ReadHostFile(TheList(board)) == WholeList());
    }
    if (!MountNamespacesAvailable()) GTEST_SKIP() << "no private mount namespace to be had";
    {
        SCOPED_TRACE("a file bind-mounted over the list");
        BoardTree board;
        WriteBoard(board);
        board.WriteFile("bbs/text/FREEDL.TXT", EarlierList());
        board.WriteFile("published.txt", EarlierList());
        ProgramRun run = RunOf(board);
        run.arguments = {"-m",
                         "--propagation",
                         "private",
                         "/bin/sh",
                         "-c",
                         "mount --bind \"$2\" \"$3\" && exec \"$1\"",
                         "sh",
                         run.program,
                         board.Path("published.txt"),
                         TheList(board)};
        run.program = "/usr/bin/unshare";
        const ProgramResult result = RunProgram(run);
        EXPECT_EQ(result.exitStatus, 0) << result.standardOutput << result.standardError;
        EXPECT_TRUE(ReadHostFile(board.Path("published.txt")) == WholeList());
        EXPECT_TRUE(ReadHostFile(TheList(board)) == EarlierList()) << "the name under the mount";
    }
    {
        SCOPED_TRACE("a file of another file system mounted over the list, with no statx");
        BoardTree board;
        WriteBoard(board);
        board.WriteFile("bbs/text/FREEDL.TXT", EarlierList());
        board.MakeFolder("other");
        ProgramRun run = RunOf(board, FaultyBinary());
        run.environment["ZORBU_FAULT"] = "statx:FREEDL.TXT:1+:ENOSYS";
        // The list as the mount shows it is copied out before the namespace ends.
        const char* script =
            "mount -t tmpfs none \"$2\" && echo old >\"$2/list\" &&"
            " mount --bind \"$2/list\" \"$3\" && \"$1\"; status=$?;"
            " cat \"$3\" >\"$4\"; exit $status";
        run.arguments = {"-m",
                         "--propagation",
                         "private",
                         "/bin/sh",
                         "-c",
                         script,
                         "sh",
                         run.program,
                         board.Path("other"),
                         TheList(board),
                         board.Path("seen.txt")};
        run.program = "/usr/bin/unshare";
        const ProgramResult result = RunProgram(run);
        EXPECT_EQ(result.exitStatus, 0) << result.standardOutput << result.standardError;
        EXPECT_TRUE(ReadHostFile(board.Path("seen.txt")) == WholeList());
        EXPECT_TRUE(ReadHostFile(TheList(board)) == EarlierList()) << "the name under the mount";
    }
}

namespace {

enum class Outcome { Replaced, InPlace, Stop };

// A fault met while the earlier list is examined or the new one given what it had.
struct ExaminationRow {
    const char* fault;
    bool otherOwner;  // the earlier list is uid 65534's, so that the new one must be given it
    Outcome outcome;
    int status;
};

}  // namespace

// A list whose attributes cannot be asked, or whose new file cannot be given its owner or mode
// for a device error, is a stop that leaves it as it was; one that the new file cannot be given
// for good (the host refuses) is written in place, keeping its inode, owner and mode.
TEST(ReplacedList, AListThatCannotBeExaminedIsAStopAndOneWhoseOwnerOrModeCannotBeGivenInPlace) {
    const ExaminationRow rows[] = {
        {"fgetxattr:FREEDL.TXT:1:EIO", false, Outcome::Stop, 160},
        {"fgetxattr:FREEDL.TXT:1:EOPNOTSUPP", false, Outcome::Replaced, 0},
        {"statx:FREEDL.TXT:1:ENOSYS", false, Outcome::Replaced, 0},
        {"fchmod:FREEDL.TXT:1:EPERM", false, Outcome::InPlace, 0},
        {"fchmod:FREEDL.TXT:1:EIO", false, Outcome::Stop, 160},
        {"fchown:FREEDL.TXT:1:EPERM", true, Outcome::InPlace, 0},
        {"fchown:FREEDL.TXT:1:EIO", true, Outcome::Stop, 160},
    };
    for (const ExaminationRow& row : rows) {
        SCOPED_TRACE(row.fault);
        if (row.otherOwner && geteuid() != 0) continue;  // giving a file away needs root
        BoardTree board;
        WriteBoard(board);
        const std::string list = TheList(board);
        board.WriteFile("bbs/text/FREEDL.TXT", EarlierList());
        ASSERT_EQ(chmod(list.c_str(), 0644), 0);
        if (row.otherOwner) {
            ASSERT_EQ(chown(list.c_str(), 65534, 65534), 0);
        }
        struct stat old {};
        ASSERT_EQ(stat(list.c_str(), &old), 0);
        const TreeSnapshot before = TakeSnapshot(board.Root());
        ProgramRun run = RunOf(board, FaultyBinary());
        run.environment["ZORBU_FAULT"] = row.fault;
        const ProgramResult result = RunProgram(run);
        EXPECT_EQ(result.exitStatus, row.status) << result.standardError;
        if (row.outcome == Outcome::Stop) {
            EXPECT_TRUE(IsStopLine(result.standardOutput, row.status)) << result.standardOutput;
            EXPECT_NE(result.standardError.find("creating C:\\BBS\\TEXT\\FREEDL.TXT"),
                      std::string::npos)
                << result.standardError;
            EXPECT_NE(result.standardError.find(std::strerror(EIO)), std::string::npos)
                << result.standardError;
            EXPECT_EQ(SnapshotDifferences(before, TakeSnapshot(board.Root())), "");
            continue;
        }
        EXPECT_EQ(result.standardError, "");
        struct stat now {};
        ASSERT_EQ(stat(list.c_str(), &now), 0);
        EXPECT_EQ(now.st_ino == old.st_ino, row.outcome == Outcome::InPlace);
        EXPECT_EQ(now.st_mode & 07777, 0644u);
        EXPECT_EQ(now.st_uid, old.st_uid);
        EXPECT_TRUE(ReadHostFile(list) == WholeList());
        EXPECT_EQ(NamesIn(board.Path("bbs/text")),
                  (std::set<std::string>{"FREEDL.TXT", "zorbu.txt"}));
    }
}

// A check asks whether the list's folder takes a new file as a run's make would answer: a
// refusal is a list written in place, a device error the stop the run would meet.
TEST(ReplacedList, TheCheckForeseesTheFoldersAnswerAsARunMeetsIt) {
    struct Row {
        const char* fault;
        int status;
        const char* said;  // in the report
    };
    const Row rows[] = {
        {"faccessat:text:1:EACCES", 0,
         "FREEDL.TXT would be written in place: its folder takes no new file"},
        {"faccessat:text:1:EIO", 1, "a run would stop with error 160 (write fault) creating"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        BoardTree board;
        WriteBoard(board);
        board.WriteFile("bbs/text/FREEDL.TXT", EarlierList());
        const TreeSnapshot before = TakeSnapshot(board.Root());
        ProgramRun check = RunOf(board, FaultyBinary());
        check.arguments = {"--check"};
        check.environment["ZORBU_FAULT"] = row.fault;
        const ProgramResult result = RunProgram(check);
        EXPECT_EQ(result.exitStatus, row.status);
        EXPECT_NE(result.standardOutput.find(row.said), std::string::npos) << result.standardOutput;
        EXPECT_EQ(SnapshotDifferences(before, TakeSnapshot(board.Root())), "");
    }
}

// The sweep of names left by killed runs is housekeeping: a process that may not be asked
// (another user's) is taken as living, a name that cannot be removed stays, and either way the
// run writes its list.
TEST(ReplacedList, AStaleTemporaryThatCannotBeSweptStaysAndTheRunGoesOn) {
    // The second open of ListDir to be read is the sweep's (the first, the lookup's listing).
    const char* const faults[] = {"askprocess::1:EPERM", "unlink:text:1:EACCES",
                                  "openat:text:2:EIO"};
    for (const char* fault : faults) {
        SCOPED_TRACE(fault);
        BoardTree board;
        WriteBoard(board);
        board.WriteFile("bbs/text/.zorbu-list:999999999", "stale");
        ProgramRun run = RunOf(board, FaultyBinary());
        run.environment["ZORBU_FAULT"] = fault;
        const ProgramResult result = RunProgram(run);
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.standardError, "");
        EXPECT_TRUE(ReadHostFile(TheList(board)) == WholeList());
        EXPECT_EQ(NamesIn(board.Path("bbs/text")),
                  (std::set<std::string>{"FREEDL.TXT", "zorbu.txt", ".zorbu-list:999999999"}));
    }
}

// A stop whose new list's temporary name cannot be removed tells the operator the name left,
// after the stop's reason; the next run removes it. The name is left at the close, where the
// rename fails (the list turned into a folder at the pause), or, without /proc, at a stop.
TEST(ReplacedList, ATemporaryNameLeftAtAStopIsToldAndTheNextRunRemovesIt) {
    {
        SCOPED_TRACE("the rename at the close fails");
        BoardTree board;
        TempTree scratch;
        WriteBoard(board);
        RunPause pause(scratch);
        ProgramRun run = PausedRun(board, pause);
        run.environment["ZORBU_FAULT"] = "unlink:text:1:EIO";
        StartedProgram started = StartProgram(run);
        ASSERT_TRUE(pause.Reached());
        board.MakeFolder("bbs/text/FREEDL.TXT/inside");
        const std::string temporary = ".zorbu-list:" + std::to_string(started.pid);
        pause.Release();
        const ProgramResult result = FinishProgram(started);
        EXPECT_EQ(result.exitStatus, 5);
        const std::string told = "zorbu: warning: cannot remove " + board.Path("bbs/text/") +
                                 temporary +
                                 ", the unfinished new list's name: " + std::strerror(EIO) +
                                 "; the next run removes it where it can\n";
        EXPECT_NE(result.standardError.find("zorbu: error 5"), std::string::npos)
            << result.standardError;
        EXPECT_NE(result.standardError.find(told), std::string::npos) << result.standardError;
        EXPECT_EQ(NamesIn(board.Path("bbs/text")),
                  (std::set<std::string>{"FREEDL.TXT", "zorbu.txt", temporary}));
        std::filesystem::remove_all(TheList(board));
        EXPECT_EQ(RunProgram(RunOf(board)).exitStatus, 0);
        EXPECT_EQ(NamesIn(board.Path("bbs/text")),
                  (std::set<std::string>{"FREEDL.TXT", "zorbu.txt"}));
    }
    if (!MountNamespacesAvailable()) GTEST_SKIP() << "no private mount namespace to be had";
    SCOPED_TRACE("a stop without /proc");
    BoardTree board;
    WriteBoard(board);
    board.WriteFile("bbs/text/FREEDL.TXT", EarlierList());
    board.WriteFile("bbs/data/games.dat", "short");
    ProgramRun run = RunOf(board, FaultyBinary());
    run.environment["ZORBU_FAULT"] = "unlink:text:1:EIO";
    StartedProgram started = StartProgram(WithoutProc(run));
    const std::string temporary = ".zorbu-list:" + std::to_string(started.pid);
    const ProgramResult result = FinishProgram(started);
    EXPECT_EQ(result.exitStatus, 100);
    EXPECT_TRUE(IsStopLine(result.standardOutput, 100)) << result.standardOutput;
    const std::string told = "zorbu: warning: cannot remove " + board.Path("bbs/text/") +
                             temporary + ", the unfinished new list's name: " + std::strerror(EIO);
    const std::size_t warning = result.standardError.find(told);
    EXPECT_NE(warning, std::string::npos) << result.standardError;
    EXPECT_LT(result.standardError.find("zorbu: error 100"), warning) << result.standardError;
    EXPECT_EQ(NamesIn(board.Path("bbs/text")),
              (std::set<std::string>{"FREEDL.TXT", "zorbu.txt", temporary}));
    EXPECT_TRUE(ReadHostFile(TheList(board)) == EarlierList());

    board.WriteDatabase("bbs/data/games.dat", {"chess.zip"});
    EXPECT_EQ(RunProgram(RunOf(board)).exitStatus, 0);
    EXPECT_EQ(NamesIn(board.Path("bbs/text")), (std::set<std::string>{"FREEDL.TXT", "zorbu.txt"}));
}
