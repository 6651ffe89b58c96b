// Host failures that no real disk gives on demand, injected into zorbu_faulty: each ends the
// run with its DOS number and stop line, leaves FREEDL.TXT as it was before the run (or none),
// changes no other file, and puts the terminal back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/board_tree.h"
#include "tests/support/run_program.h"
#include "tests/support/tmux_session.h"
#include "tests/support/tree_snapshot.h"

namespace {

using namespace testing_support;

// Output block size the expected faults are reckoned with: FREEDL.TXT is handed over in pieces of
// 128 bytes, and only the last may be shorter. The list's length is rounded down to a multiple of
// this to aim a fault at that last piece.
constexpr std::size_t BlockSize = 128;
// With FileNameOffset this turns a record number into a byte offset in GAMES.DAT. Both must agree
// with the layout WriteDatabase gives its files, or the read faults land on other bytes than the
// rows' comments say.
constexpr std::size_t RecordSize = 582;
constexpr std::size_t FileNameOffset = 382;
constexpr int ExtraCount = 10;   // lines of ZORBU.TXT, 13 bytes each
// 400 records of 582 bytes are 232,800 bytes, and three blocks of 64 KiB are 196,608. The faults
// at record 301, near byte 174,600, thus lie in the third block, well after names have been
// copied.
constexpr int GamesCount = 400;  // records of GAMES.DAT, past three 64 KiB read-ahead blocks
constexpr std::size_t ExtraBytes = std::size_t{ExtraCount} * 13;

// Pads with zeros on the left: Numbered("GAME", 7, 4) gives GAME0007. The number must not have
// more digits than asked for, as the subtraction is unsigned and would wrap to a huge count of
// zeros. The callers stay within it: below 10 with 2 digits, below 400 with 4, below 30 with 5.
std::string Numbered(const char* stem, int number, int digits) {
    std::string text = std::to_string(number);
    return stem + std::string(static_cast<std::size_t>(digits) - text.size(), '0') + text;
}

// FREEDL.TXT in full: ZORBU.TXT, GAMES.DAT, UTILS.DAT.
std::string FullList() {
    std::string list;
    // The list is in capitals and the board's files hold the same names in small letters, so every
    // comparison with it also checks that the run raises them.
    for (int i = 0; i < ExtraCount; ++i) list += Numbered("EXTRA", i, 2) + ".ZIP\r\n";
    // Each of these lines has 14 bytes. With the 130 bytes before them and the 29 after, the list
    // is 130 + 5,600 + 29 = 5,759 bytes long.
    for (int i = 0; i < GamesCount; ++i) list += Numbered("GAME", i, 4) + ".ZIP\r\n";
    list += "EDIT.EXE\r\nLIST.COM\r\nZIP.EXE\r\n";
    return list;
}

void WriteFaultBoard(const BoardTree& board) {
    board.WriteStandardSysPaths();
    std::string extra;
    // Ten lines of 13 bytes fill offsets 0 to 129, so a read fault at 129 hits the very last LF.
    // Changing the count or the length of the names moves that byte, and the row that names it
    // must follow.
    for (int i = 0; i < ExtraCount; ++i) extra += Numbered("extra", i, 2) + ".zip\r\n";
    board.WriteFile("bbs/text/ZORBU.TXT", extra);
    // The first line and its CR LF take 7 bytes, so a fault at offset 7 meets the first byte of
    // UTILS. The order of the two lines is also the order of their names in FREEDL.TXT.
    board.WriteFile("bbs/ZORBU.CFG", "GAMES\r\nUTILS\r\n");
    std::vector<std::string> games;
    for (int i = 0; i < GamesCount; ++i) games.push_back(Numbered("game", i, 4) + ".zip");
    board.WriteDatabase("bbs/data/GAMES.DAT", games);
    board.WriteDatabase("bbs/data/UTILS.DAT", {"edit.exe", "list.com", "zip.exe"});
}

// One fault and the end it must lead to. Status and created are read together: 0 with true means a
// new list equal to expected, 0 with false an end without a new list, and any other status a stop,
// for which expected is not looked at.
struct FaultRow {
    // Four parts with colons between: the call, the file or folder it is for (none for some
    // calls), the place and the error. For read and write the place is a byte offset, for the
    // other calls which call fails, with a plus sign for that one and those after it.
    std::string fault;  // ZORBU_FAULT
    int status;
    bool created;          // whether FREEDL.TXT exists afterwards, where there was none
    std::string expected;  // FREEDL.TXT afterwards then
    // Shown only in the trace of a failed check; no result depends on it.
    std::string comment;
};

// The table is built at run time because several faults and outcomes are reckoned from the list
// and the record layout. Rows do not depend on their order, since the test puts the board back
// between runs.
std::vector<FaultRow> FaultRows() {
    const std::string full = FullList();
    const std::size_t fullSize = full.size();
    // Where the part-block begins: 5,759 / 128 is 44 whole blocks, so 5,632, with 127 bytes left
    // over. A list that came out at an exact multiple of 128 would have no such piece, and the
    // faults aimed at it would have nothing to hit.
    const std::size_t lastBlock = fullSize / BlockSize * BlockSize;
    // The first byte of the file name in the record with index 300, the 301st: 174,600 + 382 =
    // 174,982. It lies inside the record, unlike the row that takes 300 * RecordSize and hits its
    // first byte.
    const std::size_t record300 = 300 * RecordSize + FileNameOffset;
    const std::string games = std::to_string(record300);
    const std::string extrasOnly = full.substr(0, ExtraBytes);
    // What a run leaves when GAMES.DAT is passed over as not found: the 130 bytes of ZORBU.TXT and
    // then the three names of UTILS.DAT, 159 bytes in all.
    const std::string withoutGames = extrasOnly + "EDIT.EXE\r\nLIST.COM\r\nZIP.EXE\r\n";
    return {
        {"read:syspaths.cfg:0:EIO", 161, false, "", "SYSPATHS.CFG unreadable: nothing created"},
        {"read:ZORBU.TXT:0:EIO", 161, false, "", "ZORBU.TXT unreadable from its first byte"},
        {"read:ZORBU.TXT:129:EIO", 161, false, "",
         "the LF behind line 10's CR cannot be read: that line is not written"},
        {"read:GAMES.DAT:" + games + ":EIO", 161, false, "",
         "a bad spot in record 301, whatever the read-ahead"},
        {"read:GAMES.DAT:" + std::to_string(300 * RecordSize) + ":EIO", 161, false, "",
         "a bad spot where record 301 begins: the end test's read ahead meets it, and the "
         "record's read fails with it, though a second read there would succeed"},
        {"read:ZORBU.CFG:7:EIO", 161, false, "",
         "ZORBU.CFG's second line unreadable, after GAMES was copied"},
        {"read:ZORBU.TXT:0:EINTR", 0, true, full, "an interrupted read is restarted"},
        {"open:FREEDL.TXT:1:EROFS", 150, false, "", "read-only file system at the create"},
        {"open:ZORBU.CFG:1+:EMFILE", 4, false, "", "no free descriptor"},
        {"open:ZORBU.CFG:1+:ENFILE", 4, false, "", "the system's table full"},
        {"open:ZORBU.CFG:1:EMFILE", 0, true, full,
         "the kept folder handles are given up, and the open made again finds one"},
        // The lookup's folders, the change notices and their keeper.
        {"openat:data:1+:EIO", 0, true, full,
         "the data folder cannot be opened to be read: names spelled as on disk are found"},
        {"openpath::1+:EPERM", 0, true, full,
         "no folder may be held by a handle that only names it (a sandbox): paths serve"},
        {"openpath::1+:EINVAL", 0, true, full, "nor with EINVAL"},
        {"openpath::1+:EOPNOTSUPP", 0, true, full, "nor with EOPNOTSUPP"},
        {"openpath::1+:ENOSYS", 0, true, full, "nor with ENOSYS"},
        {"openpath::1+:EACCES,without-notices", 0, true, full, "nor with EACCES, without notices"},
        {"openpath:data:1+:EIO", 0, true, full, "no handle on the data folder: its path serves"},
        {"fstatat:GAMES.DAT:1+:EIO,without-notices", 0, true, withoutGames,
         "GAMES.DAT's status cannot be had: a device error, so it is not found"},
        {"openpath:data:1+:EIO,without-notices", 0, true, full,
         "no handle on the data folder, without notices too"},
        {"readdir:bbs:1+:EIO,without-notices", 0, false, "",
         "the working folder's entries cannot be read, without notices too"},
        {"readdir:data:1+:EIO", 0, true, full,
         "the data folder's entries cannot be read: names spelled as on disk are found"},
        {"readdir:bbs:1+:EIO", 0, false, "",
         "the working folder's entries cannot be read: syspaths.cfg is not found"},
        {"fdopendir:data:1+:ENOMEM", 0, true, full,
         "the data folder's open handle cannot be made ready to read: names spelled as on disk "
         "are found"},
        {"inotify_init::1+:EMFILE", 0, true, full, "no change notices: folder times serve"},
        {"poll::1+:ENOMEM", 0, true, full,
         "the notices cannot be asked: every folder kept is read again, then goes by its times"},
        {"fstatfs::1+:EIO", 0, true, full,
         "whether a folder's file system tells of changes is not known: it goes by its times"},
        {"rewinddir:data:1:EIO", 0, true, full,
         "the data folder's entries are not read again from the first, and the host says "
         "nothing: its names are found by a search instead"},
        {"closedir:data:1+:EIO", 0, true, full, "a folder read is released all the same"},
        {"clock_gettime::1+:EINVAL", 0, true, full,
         "no clock: no listing is known to be older than its folder's times, so none serves "
         "by them"},
        {"fork::1:11", 0, true, full,
         "no keeper (EAGAIN): the notices' release is the run's own, at its end"},
        {"prctl::1:EINVAL", 0, true, full,
         "a keeper that would outlive the run goes at once: the release is the run's again"},
        {"close_range::1+:ENOSYS", 0, true, full,
         "a kernel without close_range: the keeper closes the run's descriptors one by one"},
        {"close:GAMES.DAT:1:EIO", 160, false, "",
         "the database fails to close, after its records: no other handle on it comes first"},
        {"inotify_add_watch:data:1+:ENOSPC", 0, true, full, "the watch limit reached"},
        {"inotify_add_watch:/:1+:ENOSPC", 0, true, full,
         "no watch on the root, above the drive's folder: the drive's folders go by their times"},
        {"open:GAMES.DAT:1:ENOMEDIUM", 152, false, "", "no medium"},
        {"open:GAMES.DAT:1:ENXIO", 152, false, "", "no such device"},
        {"open:GAMES.DAT:1:EROFS", 5, false, "",
         "a read-write open on a read-only file system: the file may not be written"},
        {"open:GAMES.DAT:1:ESTALE", 162, false, "",
         "an error with no DOS meaning is a general failure"},
        {"open:GAMES.DAT:1:EINTR", 0, true, full, "an interrupted open is restarted"},
        {"open:GAMES.DAT:1:ENOMEM", 8, false, "",
         "the host has no memory for the open: a stop like any other"},
        {"read:ZORBU.TXT:0:ENOMEM", 8, false, "", "nor for a read"},
        {"fstat:GAMES.DAT:1:EIO", 161, false, "", "the check of what the open opened fails"},
        {"read:GAMES.DAT:" + std::to_string(GamesCount * RecordSize) + ":EIO", 0, true, full,
         "a bad spot past the last record: the end test answers from the size, as a direct "
         "one never reads there"},
        {"write:FREEDL.TXT:256:EIO", 160, false, "", "write fault at a block"},
        {"write:FREEDL.TXT:300:EIO", 160, false, "",
         "write fault inside a block, the bytes before it written"},
        {"write:FREEDL.TXT:256:ENOSPC", 101, false, "", "disk full"},
        {"write:FREEDL.TXT:256:EDQUOT", 101, false, "", "quota exceeded"},
        {"write:FREEDL.TXT:256:EINTR", 0, true, full, "an interrupted write is restarted"},
        {"write:FREEDL.TXT:" + std::to_string(lastBlock) + ":EIO", 160, false, "",
         "the last part-block, written at the close, fails"},
        {"write:FREEDL.TXT:" + std::to_string(lastBlock) + ":ENOSPC", 101, false, "",
         "no room for the last part-block at the close"},
        {"close:FREEDL.TXT:1:EIO", 160, false, "",
         "the close reports a write-back error, everything handed over"},
        {"close:FREEDL.TXT:1:ENOSPC", 101, false, "",
         "a network file system tells of a full disk only at the close"},
        {"close:FREEDL.TXT:1:EINTR", 0, true, full, "an interrupted close is done"},
        // The new list's make, its examination and its replace.
        {"fstat:FREEDL.TXT:1:EIO", 160, false, "",
         "the new list's status, to give it the old one's or its owner's write bit, cannot be "
         "had (over an earlier list: that list's own)"},
        {"faccessat:self/fd:1:ENOENT", 0, true, full,
         "no /proc to link a file made with no name: the new list has a temporary name"},
        {"dup:text:1:EMFILE", 0, true, full,
         "no descriptor for the list's folder: the kept handles are given up"},
        {"linkat:text:1:EIO", 160, false, "",
         "the new list cannot be given a name in its folder at the close"},
        {"linkat:text:1:ENOSPC", 101, false, "", "nor for want of room in the folder"},
        {"renameat:FREEDL.TXT:1:EIO", 160, false, "",
         "the new list cannot take the old one's name at the close"},
    };
}

// The stop's reason names the number, the file and the host's own words for the fault.
void ExpectReason(const std::string& standardError, const FaultRow& row) {
    // Takes the file and the error out of the fault's own text, so a row need not state them
    // twice. Only rows with a status other than 0 come here; the ones ending in ",without-notices"
    // all have status 0, and that ending would not be found among the codes.
    const std::string& fault = row.fault;
    const std::size_t first = fault.find(':');
    const std::size_t second = fault.find(':', first + 1);
    // For write:FREEDL.TXT:256:EIO the colons are at 5 and 16, so 10 characters are taken from 6
    // on: FREEDL.TXT.
    std::string file = fault.substr(first + 1, second - first - 1);
    // The message spells paths the DOS way, in capitals, whereas a fault may name the file as the
    // disk does: syspaths.cfg is looked for as SYSPATHS.CFG, and the folder text as TEXT.
    for (char& c : file) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    const std::string name = fault.substr(fault.rfind(':') + 1);
    // Holds the errors of the rows that stop. A new row that stops with another error needs its
    // entry here.
    const std::map<std::string, int> codes = {
        {"EIO", EIO},       {"EROFS", EROFS},         {"EMFILE", EMFILE},
        {"ENFILE", ENFILE}, {"ENOMEDIUM", ENOMEDIUM}, {"ENXIO", ENXIO},
        {"ESTALE", ESTALE}, {"ENOSPC", ENOSPC},       {"EDQUOT", EDQUOT},
        {"ENOMEM", ENOMEM}};
    // Only the first line counts; when there is no line end, substr takes the whole text.
    const std::string line = standardError.substr(0, standardError.find('\n'));
    // rfind with position 0 matches at the start only. The space and bracket after the number
    // close it off, so status 5 is not satisfied by a line with 5 as the first digit of a longer
    // number.
    EXPECT_EQ(line.rfind("zorbu: error " + std::to_string(row.status) + " (", 0), 0u) << line;
    EXPECT_NE(line.find(file), std::string::npos) << line;
    // ASSERT leaves this function before codes.at could throw on an unknown name; the calling test
    // goes on with its next check.
    ASSERT_EQ(codes.count(name), 1u) << name;
    EXPECT_NE(line.find(std::strerror(codes.at(name))), std::string::npos) << line;
}

std::string FaultyBinary() {
    return ZORBU_FAULTY_BINARY;
}

std::map<std::string, std::string> FaultEnvironment(const BoardTree& board,
                                                    const std::string& fault) {
    // A copy for this run, so the fault does not carry over to the next run on the same board.
    auto environment = board.Environment();
    environment["ZORBU_FAULT"] = fault;
    return environment;
}

// An earlier list of more than one block, for the runs that find one.
std::string EarlierList() {
    // 30 lines of 14 bytes are 420 bytes: three blocks and a part of 36. No line of it occurs in
    // the full list, so a mix of old and new content cannot pass for either.
    std::string list;
    for (int i = 0; i < 30; ++i) list += Numbered("OLD", i, 5) + ".ARJ\r\n";
    return list;
}

// A stop leaves the earlier list byte for byte, or none, and no other name anywhere; false
// when anything but FREEDL.TXT changed.
bool ExpectOutcome(const BoardTree& board, const FaultRow& row, const TreeSnapshot& before,
                   bool earlier) {
    // Uses EXPECT throughout, as ASSERT needs a void function and the caller needs the answer. The
    // answer covers the rest of the tree only: a wrong FREEDL.TXT fails the test but does not make
    // it false.
    const std::string list = board.Path("bbs/text/FREEDL.TXT");
    const bool written = row.status == 0 && row.created;
    EXPECT_EQ(HostFileExists(list), written || earlier);
    if (HostFileExists(list)) {
        const std::string kept = ReadHostFile(list);
        // The new list is due only after a run that wrote one; in the other cases a list found
        // here must be the earlier one, also after a run with status 0 that made none.
        const std::string& expected = written ? row.expected : EarlierList();
        // The size is compared apart and the content with ==, so a failure prints two numbers and
        // a sentence instead of thousands of bytes.
        EXPECT_EQ(kept.size(), expected.size());
        EXPECT_TRUE(kept == expected) << "FREEDL.TXT is not what the end leaves";
    }
    // FREEDL.TXT is left out since it may rightly differ and has been compared above. A temporary
    // file left behind in its folder still shows up as a difference.
    const std::string differences =
        SnapshotDifferences(before, TakeSnapshot(board.Root()), {"bbs/text/FREEDL.TXT"});
    EXPECT_EQ(differences, "");
    return differences.empty();
}

}  // namespace

// The board of the rows, with an earlier list or without, and what it holds before a run.
struct FaultBoard {
    // The board member is made by its initializer before this body runs. The snapshot has to come
    // last, or the files written here would count as changes made by the run.
    explicit FaultBoard(bool earlier) {
        WriteFaultBoard(*board);
        if (earlier) board->WriteFile("bbs/text/FREEDL.TXT", EarlierList());
        before = TakeSnapshot(board->Root());
    }
    std::unique_ptr<BoardTree> board = std::make_unique<BoardTree>();
    TreeSnapshot before;
};

// Runs each row on a board without a list and then on one with an earlier list, except where the
// list's own close fails. Each pass checks the exit, what was told and the tree, and then readies
// the board for the next row.
TEST(InjectedFaults, EachHostFailureEndsWithItsNumberAndLeavesTheListAsItWas) {
    // A board serves row after row: a run that changed nothing but FREEDL.TXT leaves it as it
    // was made once that file is put back, and one that changed anything else is made anew.
    std::unique_ptr<FaultBoard> boards[2] = {std::make_unique<FaultBoard>(false),
                                             std::make_unique<FaultBoard>(true)};
    for (const FaultRow& row : FaultRows()) {
        // The closes of an earlier list's handles count too: those rows are for a new list.
        const bool closeRow = row.fault.rfind("close:FREEDL.TXT", 0) == 0;
        for (const bool earlier : {false, true}) {
            if (earlier && closeRow) continue;
            SCOPED_TRACE(row.fault + ": " + row.comment +
                         (earlier ? ", over an earlier list" : ""));
            // A reference to the slot, not to the board in it, so a board made anew below also
            // serves the rows that follow.
            std::unique_ptr<FaultBoard>& made = boards[earlier ? 1 : 0];
            const BoardTree& board = *made->board;
            const TreeSnapshot& before = made->before;
            ProgramRun run;
            run.program = FaultyBinary();
            run.environment = FaultEnvironment(board, row.fault);
            run.workingFolder = board.Path("bbs");
            const ProgramResult result = RunProgram(run);
            // A run ended by a signal or by the time limit has no exit status to compare, so the
            // whole test ends here, with the rows after it not run.
            ASSERT_TRUE(result.exited)
                << "signal " << result.signal << (result.timedOut ? " (hung)" : "");
            EXPECT_EQ(result.exitStatus, row.status);
            if (row.status == 0) {
                EXPECT_EQ(result.standardOutput, "");
                // A folder that could not be read is told in a warning, with the host's reason;
                // any other fault a run gets past leaves nothing to tell.
                const std::string call = row.fault.substr(0, row.fault.find(':'));
                const std::string target = row.fault.substr(call.size() + 1);
                // For readdir:data:1+:EIO the target's first part is data, which has no dot and so
                // is taken for a folder. The rows for rewinddir, closedir and openpath also
                // concern folders but are not in this group: they must leave standard error empty.
                const bool folderRead =
                    (call == "openat" || call == "readdir" || call == "fdopendir") &&
                    target.substr(0, target.find(':')).find('.') == std::string::npos;
                if (folderRead) {
                    // The error is not read from the row: the table's fdopendir row gives ENOMEM
                    // and its openat and readdir rows EIO. A row for these calls with another
                    // error needs this line changed too.
                    const int error = call == "fdopendir" ? ENOMEM : EIO;
                    EXPECT_NE(result.standardError.find("warning: "), std::string::npos)
                        << result.standardError;
                    EXPECT_NE(result.standardError.find(std::strerror(error)), std::string::npos)
                        << result.standardError;
                } else {
                    EXPECT_EQ(result.standardError, "");
                }
            } else {
                EXPECT_TRUE(IsStopLine(result.standardOutput, row.status)) << result.standardOutput;
                ExpectReason(result.standardError, row);
            }
            if (!ExpectOutcome(board, row, before, earlier)) {
                // This destroys the board that the references board and before point to, so
                // neither may be used afterwards. The new board already has the right list, and
                // the continue passes over the putting back.
                made = std::make_unique<FaultBoard>(earlier);
                continue;
            }
            const std::string list = board.Path("bbs/text/FREEDL.TXT");
            // Without an earlier list, one that is there now must go. With one, the file is
            // touched only if its content changed, so after a stop there is nothing to put back.
            if (HostFileExists(list) && (!earlier || ReadHostFile(list) != EarlierList())) {
                // Removed before it is written again, so the earlier list is a new file, as on a
                // board just made, and keeps nothing of the run's file, such as its permissions.
                unlink(list.c_str());
                if (earlier) board.WriteFile("bbs/text/FREEDL.TXT", EarlierList());
            }
        }
    }
}

// A drive's folder that cannot be resolved leaves the drive unmapped, told with the host's
// reason; a working folder that cannot be resolved is on no drive, so SYSPATHS.CFG is not found
// there (an end without a list, as when it is missing). Either way nothing is written.
TEST(InjectedFaults, AFolderThatCannotBeResolvedIsOnNoDrive) {
    // A status of 0 here does not mean that a list was made: the row for bbs ends with 0 and only
    // tells that SYSPATHS.CFG was not found.
    struct Row {
        const char* call;
        const char* suffix;  // of the folder resolved; empty: the drive's, the board's root
        const char* error;
        int status;
        // The host's reason is spelled out in the rows and not asked of strerror, so these rows
        // rely on the C library's own wording.
        const char* told;  // in standard error
    };
    const Row rows[] = {
        {"realpath", "", "EIO", 3, "is not used: it names no folder (Input/output error)"},
        {"realpath", "bbs", "EIO", 0, "SYSPATHS.CFG not found"},
        // Its status, once resolved, is the host's to give: a device error is no "not a folder".
        {"fstatat", "", "EIO", 3, "is not used: it names no folder (Input/output error)"},
        {"fstatat", "", "ENOENT", 3, "is not used: it names no folder (No such file or directory)"},
    };
    for (const Row& row : rows) {
        // A board for each row, as the fault may have to name the board's root, which is known
        // only once it is made.
        BoardTree board;
        const std::string root = board.Root();
        // The last part of the root with its slash: /tmp/b1 would give /b1. The slash keeps a
        // folder whose name merely ends in the same letters from matching.
        const std::string suffix = *row.suffix != '\0' ? row.suffix : root.substr(root.rfind('/'));
        const std::string fault = std::string(row.call) + ":" + suffix + ":1:" + row.error;
        SCOPED_TRACE(fault);
        WriteFaultBoard(board);
        const TreeSnapshot before = TakeSnapshot(board.Root());
        ProgramRun run;
        run.program = FaultyBinary();
        run.environment = FaultEnvironment(board, fault);
        run.workingFolder = board.Path("bbs");
        const ProgramResult result = RunProgram(run);
        EXPECT_EQ(result.exitStatus, row.status);
        if (row.status != 0) {
            EXPECT_TRUE(IsStopLine(result.standardOutput, row.status)) << result.standardOutput;
        }
        EXPECT_NE(result.standardError.find(row.told), std::string::npos) << result.standardError;
        // No file is left out of this comparison, so a FREEDL.TXT made by the run would be a
        // difference too.
        EXPECT_EQ(SnapshotDifferences(before, TakeSnapshot(board.Root())), "");
    }
}

// Without a fault, zorbu_faulty is zorbu: the table's full list is what a clean run writes.
TEST(InjectedFaults, WithoutAFaultTheRunWritesTheFullList) {
    BoardTree board;
    WriteFaultBoard(board);
    // Both programs use one board: the first starts without a list, the second finds the one the
    // first wrote. The same full list is due after each.
    for (const std::string& program : {ZorbuBinary(), FaultyBinary()}) {
        SCOPED_TRACE(program);
        ProgramRun run;
        run.program = program;
        run.environment = board.Environment();
        run.workingFolder = board.Path("bbs");
        const ProgramResult result = RunProgram(run);
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_TRUE(ReadHostFile(board.Path("bbs/text/FREEDL.TXT")) == FullList());
    }
}

// In a real terminal, a stop through a failed write still puts the terminal's settings back.
TEST(InjectedFaults, AStopInATerminalPutsItsSettingsBack) {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    // The status is saved before the second stty, which would replace it. Only standard output
    // goes to a file; standard error and the keyboard stay on the terminal. The notice comes last,
    // so the files are complete once the test is told of it.
    constexpr const char* Wrapper =
        "cd \"$1\" || exit 99\n"
        "stty -g >\"$STATE/stty-before\"\n"
        "\"$2\" >\"$STATE/stdout\"\n"
        "status=$?\n"
        "stty -g >\"$STATE/stty-after\"\n"
        "echo $status >\"$STATE/status\"; echo status >\"$NOTICE\"\n";
    // The faults fall at three stages: the first read of the database, the block that starts at
    // byte 256, when nine names of GAMES.DAT are in the list (130 + 9 * 14 = 256), and the close,
    // after everything has been written.
    const FaultRow rows[] = {
        {"write:FREEDL.TXT:256:EIO", 160, false, "", "during the run"},
        {"close:FREEDL.TXT:1:EIO", 160, false, "", "at the very end"},
        {"read:GAMES.DAT:0:ENOMEM", 8, false, "", "no memory, mid-run"},
    };
    for (const FaultRow& row : rows) {
        SCOPED_TRACE(row.fault);
        BoardTree board;
        // A tree apart from the board, since the wrapper's files would otherwise appear as changes
        // in the snapshot's comparison.
        TempTree state;
        WriteFaultBoard(board);
        const TreeSnapshot before = TakeSnapshot(board.Root());
        PaneRun pane;
        pane.environment = FaultEnvironment(board, row.fault);
        pane.environment["TERM"] = "screen";
        pane.environment["STATE"] = state.Root();
        // The word after the script becomes $0 in the shell, so the board's folder is $1 and the
        // program $2.
        pane.command = {"/bin/sh", "-c", Wrapper, "wrapper", board.Path("bbs"), FaultyBinary()};
        TmuxSession session(pane);
        // Without the notice the status file may be missing or empty, and stoi would throw on it;
        // the row is given up with the screen's content in the message, and the next one is tried.
        if (!session.WaitForNotice("status")) {
            ADD_FAILURE() << "zorbu_faulty did not end\n" << session.Dump();
            continue;
        }
        EXPECT_EQ(std::stoi(ReadHostFile(state.Path("status"))), row.status);
        EXPECT_TRUE(IsStopLine(ReadHostFile(state.Path("stdout")), row.status));
        EXPECT_EQ(ReadHostFile(state.Path("stty-after")), ReadHostFile(state.Path("stty-before")))
            << "the terminal's settings are not back";
        // Shows that the run did draw on this terminal. Equal settings before and after would
        // prove little for a run that never reached its display.
        EXPECT_NE(session.CaptureText().find("Database: "), std::string::npos) << session.Dump();
        // The answer is not needed here, as the next row gets a board of its own.
        ExpectOutcome(board, row, before, false);
    }
}
