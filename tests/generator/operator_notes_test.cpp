// What the operator is told on standard error, on the real binary in a real tree: the reason
// for each stop beside an unchanged stop line and unchanged files, the warnings of a run that
// ends with 0, nothing at all on a sound run, and names shown escaped.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/board_records.h"
#include "fixtures/sample_board.h"
#include "tests/support/board_tree.h"
#include "tests/support/test_host.h"
#include "tests/support/tree_snapshot.h"

namespace {

using namespace testing_support;

// The sample tree: SYSPATHS.CFG, ZORBU.TXT, ZORBU.CFG and two databases under C:\BBS.
void WriteSample(const BoardTree& board) {
    fixtures::WriteSampleBoard(board.Root());
}

// A plain substring test, so the expectations below can pin the facts of a message without its
// full wording.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Text without a line feed comes back whole, because find then gives npos and substr takes
// everything.
std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// One way to make a run stop, shared by two tests: one makes the run and reads its reason, the
// other asks a check to foretell the same stop. Both lay out the sample tree, call setup, then
// call environment, so a case describes only what departs from a sound board.
struct StopCase {
    std::string comment;
    std::function<void(const BoardTree&)> setup;
    // The environment the run gets, from the host's usual one.
    std::function<void(const BoardTree&, std::map<std::string, std::string>&)> environment;
    // The status of the run itself; a check that foretells this stop ends with 1 instead.
    int status;
    std::string dosName;  // as the stop line's reason names it
    // The verb before the DOS name in the reason, which tells a file that could not be opened from
    // one that failed later while being read or written.
    std::string operation;
    // The reason on a POSIX host, with the tree's root written as {root}; the Windows host
    // gives the system's own words.
    std::string posixReason;
    // Set only by the full-disk case, and doubling as its mark: the run test leaves the case out
    // on Windows, and the check test leaves it out everywhere.
    std::optional<long> fileSizeLimit = {};
};

// Fills in the tree's root, which is known only once a board exists. Each pass searches again from
// the start of the text, so the root itself must not contain {root}, or the loop would never end.
std::string WithRoot(std::string text, const std::string& root) {
    const std::string mark = "{root}";
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
        text.replace(at, mark.size(), root);
    }
    return text;
}

// The statuses used here must agree with NotesMeaning, which turns each into the words a check
// prints.
std::vector<StopCase> StopCases() {
    // For cases that need no change to the environment. It captures nothing and is copied into
    // each case, so the returned table does not depend on this local.
    const auto same = [](const BoardTree&, std::map<std::string, std::string>&) {};
    return {
        {"ListDir names no folder",
         [](const BoardTree& board) {
             // The folder is renamed, not removed, so ListDir fails for its name alone and the
             // reason must say which name bbs lacks.
             std::filesystem::rename(board.Path("bbs/text"), board.Path("bbs/txt"));
         },
         same, 3, "C:\\BBS\\TEXT\\FREEDL.TXT", "creating",
         "{root}/bbs has no folder TEXT (C: is {root} from DOSDRIVE_C)"},
        {"DOSDRIVE_C one level too high", [](const BoardTree&) {},
         [](const BoardTree& board, std::map<std::string, std::string>& environment) {
             // C: now leads to the folder that holds the tree, so the walk already fails at BBS,
             // the first component, and not at TEXT.
             environment["DOSDRIVE_C"] = board.Path("..");
         },
         3, "C:\\BBS\\TEXT\\FREEDL.TXT", "creating", "has no folder BBS"},
        {"the drive of ListDir is not mapped", [](const BoardTree&) {},
         [](const BoardTree& board, std::map<std::string, std::string>& environment) {
             // SYSPATHS.CFG is still found through the working folder, so the run gets as far as
             // creating the list before it needs the missing drive. The mapping of D: gives the
             // reason a drive to name as mapped.
             environment.erase("DOSDRIVE_C");
             environment["DOSDRIVE_D"] = board.Root();
         },
         3, "C:\\BBS\\TEXT\\FREEDL.TXT", "creating",
         "drive C: is not mapped (mapped: D: is {root} from DOSDRIVE_D"},
        {"a read-only database",
         [](const BoardTree& board) { board.MakeReadOnly("bbs/data/games.dat"); }, same, 5,
         "C:\\BBS\\DATA\\GAMES.DAT", "opening",
         "{root}/bbs/data/games.dat: it is read-only (no write permission bit)"},
        {"a short SYSPATHS.CFG",
         [](const BoardTree& board) {
             // The first 212 bytes of a sound record: the file opens as usual and the stop comes
             // from the read, which wants 360.
             board.WriteFile("bbs/syspaths.cfg",
                             fixtures::SysPathsRecord("C:\\BBS", "C:\\BBS\\TEXT", "C:\\BBS\\DATA")
                                 .substr(0, 212));
         },
         same, 100, "C:\\BBS\\SYSPATHS.CFG", "reading", "it holds 212 bytes, a record is 360"},
        {"a full disk",
         [](const BoardTree& board) {
             // Forty names of 12 characters make 560 bytes of list with their line ends, more than
             // twice the limit of 256. EFBIG is the error a POSIX system gives a write past that
             // limit.
             std::vector<std::string> names(40, "abcdefgh.zip");
             board.WriteDatabase("bbs/data/games.dat", names);
         },
         same, 101, "C:\\BBS\\TEXT\\FREEDL.TXT", "writing", std::strerror(EFBIG), 256},
    };
}

// Covers the statuses StopCases uses, with 101 falling to the default. A case with a new status
// needs its own entry here, or it would be expected to read "disk write error".
std::string_view NotesMeaning(int status) {
    switch (status) {
        case 3:
            return "path not found";
        case 5:
            return "access denied";
        case 100:
            return "disk read error";
        default:
            return "disk write error";
    }
}

// Ends at the open bracket: the run test compares the number and what follows the bracket, while
// the words inside it are compared in the check test.
std::string StopReasonPrefix(const StopCase& c) {
    return "zorbu: error " + std::to_string(c.status) + " (";
}

// A check of the board, run from its BBS folder.
ProgramResult RunCheck(const BoardTree& board,
                       const std::map<std::string, std::string>& environment) {
    ProgramRun run;
    run.program = ZorbuBinary();
    run.arguments = {"--check"};
    // The caller's environment and not the board's usual one, since several cases break the drive
    // mapping on purpose.
    run.environment = environment;
    run.workingFolder = board.Path("bbs");
    return RunProgram(run);
}

}  // namespace

TEST(OperatorNotes, EachStopSaysWhyBesideTheSameStopLineAndFiles) {
    for (const StopCase& c : StopCases()) {
        SCOPED_TRACE(c.comment);
        // Without the limit the forty names would simply be written, and no stop would come.
        if (c.fileSizeLimit && WindowsTestHost()) continue;  // no file-size limit to set there
        BoardTree board;
        WriteSample(board);
        c.setup(board);
        auto environment = board.Environment();
        c.environment(board, environment);
        // Taken after setup, so the damage done on purpose is part of the starting state and only
        // the run's own changes count.
        const TreeSnapshot before = TakeDriveSnapshot(board.Root());
        const auto result = board.Run(environment, "bbs", c.fileSizeLimit);
        EXPECT_EQ(result.exitStatus, c.status);
        EXPECT_TRUE(IsStopLine(result.standardOutput, c.status)) << result.standardOutput;
        // The reason for the stop has to be the first thing the operator reads; what comes after
        // it is not looked at here.
        const std::string reason = FirstLine(result.standardError);
        EXPECT_EQ(reason.rfind(StopReasonPrefix(c), 0), 0u) << reason;
        // The closing bracket ties the operation to the end of the status's meaning, and the colon
        // ends the DOS name, so a longer path would not match.
        EXPECT_TRUE(Contains(reason, ") " + c.operation + " " + c.dosName + ": ")) << reason;
        // On Windows the reason carries the system's own message, so only the part common to both
        // hosts is compared there.
        if (!WindowsTestHost()) {
            EXPECT_TRUE(Contains(reason, WithRoot(c.posixReason, board.Root()))) << reason;
        }
        EXPECT_FALSE(HostFileExists(board.Path("bbs/text/FREEDL.TXT")))
            << "a stop leaves no list where there was none";
        // The list is left out of the comparison because the line above has already judged it; the
        // rest of the tree must be as it was.
        EXPECT_EQ(
            SnapshotDifferences(before, TakeDriveSnapshot(board.Root()), {"bbs/text/FREEDL.TXT"}),
            "");
    }
}

// The same table seen from the other side: the check has to reach the run's verdict, down to
// status, operation and DOS name, without making the run.
TEST(OperatorNotes, CheckNamesTheStopARunWouldMakeAndChangesNothing) {
    for (const StopCase& c : StopCases()) {
        SCOPED_TRACE(c.comment);
        // A full disk shows only when the list is written, and a check writes nothing.
        if (c.fileSizeLimit) continue;
        BoardTree board;
        WriteSample(board);
        c.setup(board);
        auto environment = board.Environment();
        c.environment(board, environment);
        const TreeSnapshot before = TakeDriveSnapshot(board.Root());
        const auto result = RunCheck(board, environment);
        // 1 says that a run would stop; the status of that stop stands only in the text.
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_TRUE(Contains(result.standardOutput, "check: a run would stop with error " +
                                                        std::to_string(c.status) + " (" +
                                                        std::string(NotesMeaning(c.status)) + ") " +
                                                        c.operation + " " + c.dosName + ": "))
            << result.standardOutput;
        // No path is left out here, unlike after a real run: a check may not even create the list.
        EXPECT_EQ(SnapshotDifferences(before, TakeDriveSnapshot(board.Root())), "");
    }
}

// A check that finds nothing wrong still mentions the database it passes over, and reports on
// standard output, with standard error left empty.
TEST(OperatorNotes, CheckOnTheSampleTreeEndsWith0AndLeavesTheOldList) {
    BoardTree board;
    WriteSample(board);
    // Differs from the five names a run would write, so a check that wrote the list would show in
    // the snapshots.
    board.WriteFile("bbs/text/FREEDL.TXT", "OLD.ZIP\r\n");
    const TreeSnapshot before = TakeDriveSnapshot(board.Root());
    const auto result = RunCheck(board, board.Environment());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_TRUE(Contains(result.standardOutput,
                         "check: a run would end with 0 and write a list of 5 names"))
        << result.standardOutput;
    EXPECT_TRUE(Contains(result.standardOutput, "OLD, is passed over: C:\\BBS\\DATA\\OLD.DAT"))
        << result.standardOutput;
    // Host paths are compared on POSIX only, where the drive comes from DOSDRIVE_C and can be
    // spelled out from the board's root.
    if (!WindowsTestHost()) {
        EXPECT_TRUE(Contains(result.standardOutput,
                             "check: drive C: is " + board.Root() + " from DOSDRIVE_C\n"))
            << result.standardOutput;
        EXPECT_TRUE(Contains(result.standardOutput, "check: ListDir: C:\\BBS\\TEXT: " +
                                                        board.Path("bbs/text") + " exists"))
            << result.standardOutput;
    }
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(SnapshotDifferences(before, TakeDriveSnapshot(board.Root())), "");
}

// The sample names one database that does not exist, so silence here also means that an ordinary
// gap in ZORBU.CFG is no cause for a warning.
TEST(OperatorNotes, ASoundRunWritesNothingOnStandardError) {
    BoardTree board;
    WriteSample(board);
    const auto result = board.Run();
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(ReadHostFile(board.Path("bbs/text/FREEDL.TXT")), fixtures::SampleBoardList());
}

TEST(OperatorNotes, AnEscapeByteInANameReachesStandardErrorAsText) {
    BoardTree board;
    WriteSample(board);
    // No such folder exists, so the run stops with 3 and has to print the name. The raw byte 0x1b
    // followed by [2J is a terminal's clear-screen sequence.
    board.WriteSysPaths("C:\\BBS", "C:\\BBS\\T\x1b[2JX", "C:\\BBS\\DATA");
    const auto result = board.Run();
    EXPECT_EQ(result.exitStatus, 3);
    // The doubled backslash makes this the visible text \x1b, four characters in place of the one
    // byte.
    EXPECT_TRUE(Contains(result.standardError, "C:\\BBS\\T\\x1b[2JX\\FREEDL.TXT"))
        << result.standardError;
    // Looks through all of standard error, not just the reason, for a raw escape byte.
    EXPECT_FALSE(Contains(result.standardError, "\x1b"));
}

// A missing database or a missing SYSPATHS.CFG does not change the status, so standard error is
// the one place where the operator can learn of them. Each block builds its own board, and the
// middle one marks the limit: a single missing database is not worth a warning.
TEST(OperatorNotes, ARunThatEndsWith0WarnsOfWhatLooksWrong) {
    {
        SCOPED_TRACE("DatabaseDir names no folder: every database is missing");
        BoardTree board;
        WriteSample(board);
        // DATTA is a misspelled folder, so all three lines of ZORBU.CFG miss at once, which points
        // to DatabaseDir and not to the databases.
        board.WriteSysPaths("C:\\BBS", "C:\\BBS\\TEXT", "C:\\BBS\\DATTA");
        const auto result = board.Run();
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.standardOutput, "");
        EXPECT_TRUE(Contains(result.standardError,
                             "zorbu: warning: ZORBU.CFG names 3 databases and none was found"))
            << result.standardError;
        EXPECT_TRUE(Contains(result.standardError, "C:\\BBS\\DATTA\\GAMES.DAT"));
        if (!WindowsTestHost()) {
            // Beyond the DOS path, the note says how far the walk got on the host: bbs was
            // reached, and DATTA is not in it.
            EXPECT_TRUE(Contains(result.standardError, board.Path("bbs") + " has no folder DATTA"))
                << result.standardError;
        }
    }
    {
        SCOPED_TRACE("one database missing of three is normal");
        BoardTree board;
        WriteSample(board);
        const auto result = board.Run();
        EXPECT_EQ(result.standardError, "");
    }
    {
        SCOPED_TRACE("SYSPATHS.CFG not found: every place searched, in order");
        BoardTree board;
        // Nothing but an empty folder to run in, so the search goes through all its places and
        // finds no SYSPATHS.CFG.
        board.MakeFolder("bbs");
        auto environment = board.Environment();
        // The entry lies under the board's root, which is C:, so the notes can give it as C:\bin.
        // The folder is never made, and its absence is part of what they report.
        environment["PATH"] = board.Path("bin");
        const auto result = board.Run(environment);
        EXPECT_EQ(result.exitStatus, 0);
        const std::string& notes = result.standardError;
        // The position of each line in the notes stands for the order of the search: the current
        // folder, the same folder again as .\, then the PATH entry.
        const std::size_t first = notes.find("zorbu:   SYSPATHS.CFG: ");
        const std::size_t second = notes.find("zorbu:   .\\SYSPATHS.CFG (the current folder again");
        const std::size_t third = notes.find("zorbu:   C:\\bin\\SYSPATHS.CFG: ");
        EXPECT_NE(first, std::string::npos) << notes;
        EXPECT_LT(first, second) << notes;
        if (!WindowsTestHost()) {
            EXPECT_TRUE(Contains(notes, board.Path("bbs") + " has no file SYSPATHS.CFG (C: is " +
                                            board.Root() + " from DOSDRIVE_C)"))
                << notes;
            EXPECT_TRUE(Contains(notes, board.Root() + " has no folder bin")) << notes;
        }
        EXPECT_LT(second, third) << notes;
    }
}

// Four ways a drive variable can be unusable: relative, empty, a file in place of a folder, and a
// lower-case letter. DOSDRIVE_C stays as it was, so the run itself is sound and ends with 0 while
// it warns.
TEST(OperatorNotes, UnusableDriveVariablesAreNamedWhateverTheRunDoes) {
    if (WindowsTestHost()) GTEST_SKIP() << "Windows keeps its own drives";
    BoardTree board;
    WriteSample(board);
    auto environment = board.Environment();
    environment["DOSDRIVE_D"] = "srv/bbs";
    environment["DOSDRIVE_E"] = "";
    // An absolute path that exists but is a file, which shows that being there is not enough.
    environment["DOSDRIVE_F"] = board.Path("bbs/syspaths.cfg");
    // Its value would do as a folder; the name alone rules it out, because environment names on
    // POSIX differ by case and this is not DOSDRIVE_C.
    environment["DOSDRIVE_c"] = "/";
    const auto result = board.Run(environment);
    EXPECT_EQ(result.exitStatus, 0);
    const std::string& notes = result.standardError;
    EXPECT_TRUE(Contains(notes, "zorbu: warning: DOSDRIVE_D=srv/bbs is not used: it is relative"))
        << notes;
    EXPECT_TRUE(Contains(notes, "zorbu: warning: DOSDRIVE_E= is not used: it is empty")) << notes;
    EXPECT_TRUE(Contains(
        notes, "DOSDRIVE_F=" + board.Path("bbs/syspaths.cfg") + " is not used: it is not a folder"))
        << notes;
    EXPECT_TRUE(Contains(notes, "DOSDRIVE_c=/ is not used: its name is not DOSDRIVE_ and a letter"))
        << notes;
}

// A folder that can be entered but not listed defeats a lookup that ignores case. Three lookups
// meet the same obstacle, and the operator is to hear of it once.
TEST(OperatorNotes, AFolderThatCannotBeReadIsNamedOnce) {
    if (WindowsTestHost()) GTEST_SKIP() << "POSIX permissions";
    // Permission bits do not hold root back, so under root the run has to take on another user
    // through setpriv; without that program nothing could be shown.
    if (geteuid() == 0 && access("/usr/bin/setpriv", X_OK) != 0) {
        GTEST_SKIP() << "root reads every folder, and setpriv is missing";
    }
    BoardTree board;
    WriteSample(board);
    // Databases named in another case than the files: each lookup has to list the folder.
    board.WriteFile("bbs/zorbu.cfg", "Games\r\nUtils\r\nOld\r\n");
    ProgramRun run;
    run.program = ZorbuBinary();
    if (geteuid() == 0) {
        // The tree becomes the user the run takes on.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(board.Root())) {
            // lchown changes a link itself and not the file it leads to, which keeps the change
            // inside the tree.
            EXPECT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0);
        }
        // The iterator gives what is below the root but not the root itself, so that needs its own
        // call.
        EXPECT_EQ(chown(board.Root().c_str(), 65534, 65534), 0);
        run.program = "/usr/bin/setpriv";
        // setpriv takes on the user and group given, drops the supplementary groups and then
        // starts the program named last.
        run.arguments = {"--reuid=65534", "--regid=65534", "--clear-groups", ZorbuBinary()};
    }
    // Without the read bit the folder's names cannot be listed, and opendir fails with EACCES; the
    // execute bit still lets a file be opened by its exact name.
    chmod(board.Path("bbs/data").c_str(), 0311);  // searchable, not listable
    run.environment = board.Environment();
    run.workingFolder = board.Path("bbs");
    const auto result = RunProgram(run);
    // Not being able to list the folder is a warning, not a stop.
    EXPECT_EQ(result.exitStatus, 0) << result.standardOutput;
    const std::string warning = "zorbu: warning: cannot read folder " + board.Path("bbs/data") +
                                ": " + std::strerror(EACCES);
    const std::size_t at = result.standardError.find(warning);
    EXPECT_NE(at, std::string::npos) << result.standardError;
    // Searches again from one past the first hit, so any second copy of the warning is found.
    EXPECT_EQ(result.standardError.find(warning, at + 1), std::string::npos) << "said twice";
}

TEST(OperatorNotes, CheckReportsTheLinesARunCuts) {
    BoardTree board;
    WriteSample(board);
    board.WriteFile("bbs/text/zorbu.txt", "a.zip\n" + std::string(300, 'x') + "\nb.zip\n");
    const auto result = RunCheck(board, board.Environment());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_TRUE(Contains(result.standardOutput,
                         "check: line 2 of C:\\BBS\\TEXT\\ZORBU.TXT is longer than 255 "
                         "characters: a run keeps its first 255\n"))
        << result.standardOutput;
    EXPECT_TRUE(Contains(result.standardOutput, "check: 1 line cut at 255\n"));
    // Three names from ZORBU.TXT and three from the sample's databases: the cut line still counts
    // as a name.
    EXPECT_TRUE(Contains(result.standardOutput, "write a list of 6 names"));
}

// A tab at the end of a line is easy to miss in an editor and is not trimmed as a blank would be.
// The run keeps to its rules and the notes point to the line, in a real run and in a check alike.
TEST(OperatorNotes, ANameHoldingAControlByteIsToldInEveryRun) {
    BoardTree board;
    WriteSample(board);
    board.WriteFile("bbs/text/zorbu.txt", "readme.1st\r\n\r\ntab.zip\t\r\n");
    // The tab becomes part of the database name, so the sample's utils.dat does not match and its
    // names are absent from the list below.
    board.WriteFile("bbs/zorbu.cfg", "GAMES\r\nutils\t\r\n");
    // Taken before the run, when there is no FREEDL.TXT; the check block compares with it too.
    const TreeSnapshot before = TakeDriveSnapshot(board.Root());
    {
        SCOPED_TRACE("a run");
        const auto result = board.Run();
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.standardOutput, "");
        // The run is the same: the name is written as it is, the database is not found.
        EXPECT_EQ(ReadHostFile(board.Path("bbs/text/FREEDL.TXT")),
                  "README.1ST\r\nTAB.ZIP\t\r\nCHESS.ZIP\r\nBLOCKS.ZIP\r\n");
        const std::string& notes = result.standardError;
        const std::size_t text = notes.find("zorbu: warning: line 3 of C:\\BBS\\TEXT\\ZORBU.TXT");
        // Has to be an ASSERT: with npos the substr below would throw.
        ASSERT_NE(text, std::string::npos) << notes;
        EXPECT_TRUE(Contains(FirstLine(notes.substr(text)), "tab.zip\\x09")) << notes;
        const std::size_t cfg = notes.find("zorbu: warning: line 2 of C:\\BBS\\ZORBU.CFG");
        ASSERT_NE(cfg, std::string::npos) << notes;
        EXPECT_TRUE(Contains(FirstLine(notes.substr(cfg)), "utils\\x09")) << notes;
        // The tab may reach the list but not the notes, where it appears only as \x09.
        EXPECT_FALSE(Contains(notes, "\t"));
    }
    {
        SCOPED_TRACE("a check reports the same lines and writes nothing");
        // Removes the list the run above has written, so the tree is back at the snapshot and any
        // difference comes from the check.
        std::filesystem::remove(board.Path("bbs/text/FREEDL.TXT"));
        const auto result = RunCheck(board, board.Environment());
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_TRUE(Contains(result.standardOutput, "check: line 3 of C:\\BBS\\TEXT\\ZORBU.TXT"))
            << result.standardOutput;
        EXPECT_TRUE(Contains(result.standardOutput, "check: line 2 of C:\\BBS\\ZORBU.CFG, \""))
            << result.standardOutput;
        // The same warning a run gives goes to standard error as well, beside the report on
        // standard output.
        EXPECT_TRUE(Contains(result.standardError, "zorbu: warning: line 2 of C:\\BBS\\ZORBU.CFG"));
        EXPECT_EQ(SnapshotDifferences(before, TakeDriveSnapshot(board.Root())), "");
    }
}

// The check's closing counts are the run's: every line warned of, the ones the notes only count
// too, and each database found or passed over.
TEST(OperatorNotes, CheckCountsWhatTheRunWarnsOf) {
    BoardTree board;
    WriteSample(board);
    std::string lines;
    // Twenty lines, each with a different name and a trailing tab, so that there are more warnings
    // than a run writes out one by one.
    for (int i = 0; i < 20; ++i) lines += "tab" + std::to_string(i) + ".zip\t\r\n";
    board.WriteFile("bbs/text/zorbu.txt", lines);
    board.WriteFile("bbs/zorbu.cfg", "GAMES\r\nNONE\r\n");
    const auto run = board.Run();
    EXPECT_EQ(run.exitStatus, 0);
    // Of the twenty lines, sixteen are told singly and the other four only counted.
    EXPECT_TRUE(Contains(run.standardError, "zorbu: warning: and 4 more lines like these\n"))
        << run.standardError;
    const auto check = RunCheck(board, board.Environment());
    EXPECT_EQ(check.exitStatus, 0);
    // The total includes those four: the check must not count just the warnings that were printed.
    EXPECT_TRUE(
        Contains(check.standardOutput, "check: 20 lines with a name no DOS file name holds\n"))
        << check.standardOutput;
    // GAMES is in the sample tree and NONE is not, one for each side of the count.
    EXPECT_TRUE(Contains(check.standardOutput, "check: 1 databases found, 1 passed over\n"))
        << check.standardOutput;
}

// The report ties each DOS path to the file behind it on the host, so an operator can see which
// ZORBU.TXT is in force when there are two.
TEST(OperatorNotes, CheckNamesEveryFileARunReadsWithItsHostFile) {
    BoardTree board;
    WriteSample(board);
    // A stale list in the working folder hides ListDir's.
    board.WriteFile("bbs/zorbu.txt", "stale.zip\r\n");
    const auto result = RunCheck(board, board.Environment());
    EXPECT_EQ(result.exitStatus, 0);
    const std::string& report = result.standardOutput;
    // The label before the path marks the file in use; the one in ListDir is looked for by its
    // path alone, since it is reported in another way.
    const std::size_t used = report.find("check: ZORBU.TXT: C:\\BBS\\ZORBU.TXT: ");
    const std::size_t hidden = report.find("C:\\BBS\\TEXT\\ZORBU.TXT: ");
    EXPECT_NE(used, std::string::npos) << report;
    EXPECT_NE(hidden, std::string::npos) << report;
    EXPECT_TRUE(Contains(report, "check: ZORBU.CFG: C:\\BBS\\ZORBU.CFG: ")) << report;
    EXPECT_TRUE(Contains(report, "check: database: C:\\BBS\\DATA\\GAMES.DAT: ")) << report;
    EXPECT_TRUE(Contains(report, "check: database: C:\\BBS\\DATA\\UTILS.DAT: ")) << report;
    if (!WindowsTestHost()) {
        // Only the line found above is searched, because both host paths occur in the report and a
        // match anywhere would not show which file goes with which DOS path.
        EXPECT_TRUE(Contains(FirstLine(report.substr(used)), board.Path("bbs/zorbu.txt")))
            << report;
        EXPECT_TRUE(Contains(FirstLine(report.substr(hidden)), board.Path("bbs/text/zorbu.txt")))
            << report;
        for (const char* file :
             {"bbs/syspaths.cfg", "bbs/zorbu.cfg", "bbs/data/games.dat", "bbs/data/utils.dat"}) {
            // The line feed right after "exists" leaves no room for a note on the drive behind the
            // path.
            EXPECT_TRUE(Contains(report, ": " + board.Path(file) + " exists\n")) << file;
        }
        // The drives are listed once, at the top, not on every line.
        EXPECT_FALSE(Contains(report, "(C: is ")) << report;
    }
    EXPECT_EQ(result.standardError, "");

    // Where ListDir is the working folder the two are one file: nothing is hidden.
    board.WriteSysPaths("C:\\BBS", "C:\\BBS", "C:\\BBS\\DATA");
    // The same tree checked again after the record changed: both places of the search now lead to
    // bbs/zorbu.txt, and naming it as hidden by itself would mislead.
    const auto same = RunCheck(board, board.Environment());
    EXPECT_EQ(same.exitStatus, 0);
    EXPECT_TRUE(Contains(same.standardOutput, "check: ZORBU.TXT: C:\\BBS\\ZORBU.TXT: "))
        << same.standardOutput;
    EXPECT_FALSE(Contains(same.standardOutput, "hidden")) << same.standardOutput;
}

// On a host that keeps Games.dat and games.dat apart, one DOS name can fit several files. The two
// reports show both rules of choice: an exact match wins, and without one the first name in byte
// order does.
TEST(OperatorNotes, CheckNamesCaseTwinsAsSpelledOnTheHost) {
    if (WindowsTestHost()) GTEST_SKIP() << "the system's own lookup ignores case";
    BoardTree board;
    WriteSample(board);
    // ZORBU.CFG says GAMES: no exact match, so the first in byte order is taken.
    board.WriteFile("bbs/data/Games.dat", ReadHostFile(board.Path("bbs/data/games.dat")));
    board.MakeFolder("bbs/data/gAMES.DAT");  // a folder of that name is no twin
    // Stands beside the sample's zorbu.cfg and matches the DOS name exactly, so it is the one
    // read.
    board.WriteFile("bbs/ZORBU.CFG", "GAMES\r\n");
    const auto result = RunCheck(board, board.Environment());
    EXPECT_EQ(result.exitStatus, 0);
    const std::string& report = result.standardOutput;
    EXPECT_TRUE(Contains(report,
                         "check: C:\\BBS\\DATA\\GAMES.DAT has case twins on the host, which "
                         "DOS cannot tell apart: a run reads Games.dat, not games.dat\n"))
        << report;
    EXPECT_TRUE(Contains(report,
                         "check: C:\\BBS\\ZORBU.CFG has case twins on the host, which DOS "
                         "cannot tell apart: a run reads ZORBU.CFG, not zorbu.cfg\n"))
        << report;
    // SYSPATHS.CFG has a single file on the host, so the note must not turn up for it.
    EXPECT_FALSE(Contains(report, "C:\\BBS\\SYSPATHS.CFG has case twins")) << report;
}

// The reasons for what the operator could not guess, checked by the facts they give: who was
// refused what, where a link leads, what a place searched is.
TEST(OperatorNotes, ReasonsSayWhatTheHostHasThere) {
    if (WindowsTestHost()) GTEST_SKIP() << "POSIX links, FIFOs and accounts";
    struct Case {
        std::string comment;
        std::function<void(const BoardTree&)> setup;
        std::function<void(const BoardTree&, std::map<std::string, std::string>&)> environment;
        int status;
        // Fragments and not whole messages, so the wording may change while the paths and kinds of
        // file must stay. All of a case's facts have to be found.
        std::vector<std::string> facts;  // each in the notes, {root} the tree's root
        // The phrase a less exact reason would use, such as "has no folder" where there is a link;
        // it may not occur anywhere on standard error.
        std::string notSaid;
    };
    const auto same = [](const BoardTree&, std::map<std::string, std::string>&) {};
    // The target is stored as given and need not exist. A relative one such as gone.cfg is taken
    // from the folder the link is in.
    const auto link = [](const BoardTree& board, const std::string& path, const char* target) {
        std::filesystem::create_symlink(target, board.Path(path));
    };
    // Takes away the sample's own file first; otherwise the run could find that one under the same
    // DOS name and never meet what the case puts there.
    const auto noSysPaths = [](const BoardTree& board) {
        std::filesystem::remove(board.Path("bbs/syspaths.cfg"));
    };
    // The setups marked [&] refer to the helper lambdas above, so this table has to stay inside
    // the test and cannot be returned as StopCases returns its own.
    const std::vector<Case> cases = {
        {"a database folder that is a link leading nowhere",
         [&](const BoardTree& board) {
             // DatabaseDir says FILEDB and the link is FileDB: the reason has to give the host's
             // spelling. As with other missing databases, the run still ends with 0.
             board.WriteSysPaths("C:\\BBS", "C:\\BBS\\TEXT", "C:\\BBS\\FILEDB");
             link(board, "bbs/FileDB", "/nonexistent");
         },
         same,
         0,
         {"{root}/bbs/FileDB", "/nonexistent", "link"},
         "has no folder"},
        {"ZORBU.CFG a link leading nowhere",
         [&](const BoardTree& board) {
             // With the sample's file gone, the link is the only entry that fits ZORBU.CFG. Its
             // missing target gives the status of a missing file, 2.
             std::filesystem::remove(board.Path("bbs/zorbu.cfg"));
             link(board, "bbs/Zorbu.cfg", "gone.cfg");
         },
         same,
         2,
         {"{root}/bbs/Zorbu.cfg", "gone.cfg", "link"},
         "has no file"},
        {"SYSPATHS.CFG a folder",
         [&](const BoardTree& board) {
             noSysPaths(board);
             // A folder does not count as the file, so the search goes on as if nothing were there
             // and the run ends with 0, but the notes say what was found.
             board.MakeFolder("bbs/SysPaths.cfg");
         },
         same,
         0,
         {"SYSPATHS.CFG: {root}/bbs/SysPaths.cfg is a folder"},
         "exists"},
        {"SYSPATHS.CFG a FIFO",
         [&](const BoardTree& board) {
             noSysPaths(board);
             // Opening a FIFO can block until another process opens its other end, so the run has
             // to refuse it by its kind, with 5, and not speak of the access asked.
             EXPECT_EQ(mkfifo(board.Path("bbs/SYSPATHS.CFG").c_str(), 0644), 0);
         },
         same,
         5,
         {"{root}/bbs/SYSPATHS.CFG", "FIFO"},
         "reading and writing"},
        {"the current folder tried twice, and a PATH entry through a link",
         [&](const BoardTree& board) {
             noSysPaths(board);
             board.MakeFolder("tools");
             // PATH names bin, a link to tools. The notes give the DOS path by the folder really
             // reached, C:\tools, and name the link beside it.
             link(board, "bin", "tools");
         },
         [](const BoardTree& board, std::map<std::string, std::string>& environment) {
             environment["PATH"] = board.Path("bin");
         },
         0,
         {".\\SYSPATHS.CFG (the current folder", "C:\\tools\\SYSPATHS.CFG",
          "{root}/bin, which leads to {root}/tools"},
         "C:\\bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        BoardTree board;
        WriteSample(board);
        // The links and folders come first and the environment second, the same order as for
        // StopCases.
        c.setup(board);
        auto environment = board.Environment();
        c.environment(board, environment);
        const auto result = board.Run(environment);
        EXPECT_EQ(result.exitStatus, c.status);
        for (const std::string& fact : c.facts) {
            EXPECT_TRUE(Contains(result.standardError, WithRoot(fact, board.Root())))
                << fact << "\n"
                << result.standardError;
        }
        EXPECT_FALSE(Contains(result.standardError, c.notSaid)) << result.standardError;
    }
}

// "Permission denied" alone leaves the operator guessing when the file can plainly be read. The
// reason therefore has to give the account, the access asked for and the access it has.
TEST(OperatorNotes, ARefusedOpenSaysTheAccessAskedAndWhoWasRefused) {
    if (WindowsTestHost()) GTEST_SKIP() << "POSIX accounts";
    // Only root may give files to another account and start a program as one, so both conditions
    // are needed.
    if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) {
        GTEST_SKIP() << "needs root and setpriv to run as uid 65534";
    }
    BoardTree board;
    WriteSample(board);
    // The board is the account's, but SYSPATHS.CFG stays root's: it may read it, not write it.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(board.Root())) {
        EXPECT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0);
    }
    EXPECT_EQ(chown(board.Root().c_str(), 65534, 65534), 0);
    // Must follow the loop above, which has just given this file away with the others.
    EXPECT_EQ(chown(board.Path("bbs/syspaths.cfg").c_str(), 0, 0), 0);
    // 0644 leaves other accounts the read bit alone. The run opens SYSPATHS.CFG for reading and
    // writing, so this is enough to refuse it.
    EXPECT_EQ(chmod(board.Path("bbs/syspaths.cfg").c_str(), 0644), 0);
    ProgramRun run;
    run.program = "/usr/bin/setpriv";
    run.arguments = {"--reuid=65534", "--regid=65534", "--clear-groups", ZorbuBinary()};
    run.environment = board.Environment();
    run.workingFolder = board.Path("bbs");
    const auto result = RunProgram(run);
    EXPECT_EQ(result.exitStatus, 5);
    EXPECT_TRUE(IsStopLine(result.standardOutput, 5)) << result.standardOutput;
    // All five facts must be in the one line that gives the reason, not spread over later notes.
    const std::string reason = FirstLine(result.standardError);
    for (const std::string& fact :
         {board.Path("bbs/syspaths.cfg"), std::string(std::strerror(EACCES)),
          std::string("reading and writing"), std::string("65534"), std::string("only read")}) {
        EXPECT_TRUE(Contains(reason, fact)) << fact << "\n" << reason;
    }
}
