// The databases stage on the real binary: which lines and records give which lines of
// FREEDL.TXT, and where a run stops.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fixtures/board_records.h"
#include "tests/support/board_tree.h"
#include "tests/support/test_host.h"

using testing_support::BoardTree;
using testing_support::HostFileExists;
using testing_support::IsStopLine;
using testing_support::ListReplacedWhole;
using testing_support::ReadHostFile;

namespace {

// One file to lay out before the run; its bytes are written as given, which lets a case append a
// broken record or leave a database empty.
struct HostFile {
    std::string path;  // relative to the drive
    std::string bytes;
};

// One run from start to finish: the configuration lines, the files around them, and the list and
// status they must lead to.
struct Case {
    std::string zorbuCfg;
    std::vector<HostFile> files;
    std::string expected;  // FREEDL.TXT afterwards; a stop leaves none
    int status;
    std::string comment;
};

// Shortens the tables below: one record for each name, in the order given, blank names included.
std::string Db(const std::vector<std::string>& names) {
    return fixtures::FileDatabase(names);
}

// Lays out a new board, runs the binary once and judges status, standard output and list together.
// The status decides what is expected of the other two: with 0 there is silence and an exact list,
// otherwise a stop line for that status.
void RunCase(const Case& c) {
    SCOPED_TRACE(c.comment);
    BoardTree board;
    board.WriteStandardSysPaths();
    board.WriteFile("bbs/zorbu.cfg", c.zorbuCfg);
    for (const HostFile& file : c.files) board.WriteFile(file.path, file.bytes);
    const auto result = board.Run();
    // A run killed by a signal has no exit status worth comparing. The ASSERT returns from RunCase
    // alone, so the caller's loop goes on with the next case.
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.exitStatus, c.status);
    if (c.status == 0) {
        EXPECT_EQ(result.standardOutput, "");
    } else {
        EXPECT_TRUE(IsStopLine(result.standardOutput, c.status)) << result.standardOutput;
    }
    const std::string list = board.Path("bbs/text/FREEDL.TXT");
    if (c.status == 0) {
        EXPECT_EQ(ReadHostFile(list), c.expected);
    } else if (ListReplacedWhole()) {
        // The list's absence is asked for only where the host replaces the list as a whole; a host
        // that writes it in place may keep the part already written.
        EXPECT_FALSE(HostFileExists(list)) << "a stop left a list";
    }
}

}  // namespace

// The table follows a ZORBU.CFG line through its two steps. The name is first looked for, in the
// current directory too, and then opened in DatabaseDir alone. That is why HERE, present only in
// bbs, is found and still stops the run with 2, while a name found nowhere is passed over with
// status 0.
TEST(DatabaseNames, CopiesEveryNamedDatabaseInOrder) {
    // Built by count because a string literal of zero bytes would end at the first one when turned
    // into a std::string.
    const std::string twelveZeros(12, '\0');
    // The length cases turn on the path in DatabaseDir: C:\BBS\DATA has 11 characters, the
    // backslash 1 and .DAT 4. A name of 239 gives 11 + 1 + 239 + 4 = 255 and is copied; 240 gives
    // 256 and is passed over.
    const Case cases[] = {
        {"games\r\n",
         {{"bbs/data/GAMES.DAT", Db({"chess.zip"})}},
         "CHESS.ZIP\r\n",
         0,
         "a lower-case line finds an upper-case file"},
        {"GAMES   \r\n",
         {{"bbs/data/games.dat", Db({"CHESS.ZIP   "})}},
         "CHESS.ZIP\r\n",
         0,
         "trailing spaces of line and field go"},
        {"OLD\r\nGAMES\r\n",
         {{"bbs/data/games.dat", Db({"A.ZIP"})}},
         "A.ZIP\r\n",
         0,
         "a missing database is passed over without a word"},
        {"\r\n   \r\nGAMES",
         {{"bbs/data/games.dat", Db({"A.ZIP"})}},
         "A.ZIP\r\n",
         0,
         "blank lines name .DAT, which never exists"},
        {"GAMES\r\nUTILS\r\nGAMES\r\n",
         {{"bbs/data/games.dat", Db({"A.ZIP", "B.ZIP"})}, {"bbs/data/utils.dat", Db({"C.EXE"})}},
         "A.ZIP\r\nB.ZIP\r\nC.EXE\r\nA.ZIP\r\nB.ZIP\r\n",
         0,
         "order of lines, twice is twice"},
        {"GAMES\nUTILS\n",
         {{"bbs/data/games.dat", Db({"A.ZIP"})}, {"bbs/data/utils.dat", Db({"C.EXE"})}},
         "A.ZIP\r\nC.EXE\r\n",
         0,
         "LF-ended lines, as this host's editors write them"},
        {"GAMES\r\nUTILS\nGAMES\r",
         {{"bbs/data/games.dat", Db({"A.ZIP"})}, {"bbs/data/utils.dat", Db({"C.EXE"})}},
         "A.ZIP\r\nC.EXE\r\nA.ZIP\r\n",
         0,
         "CR LF, LF and CR mixed"},
        {"EMPTY\r\n", {{"bbs/data/empty.dat", ""}}, "", 0, "an empty database"},
        {"GAMES\r\n",
         {{"bbs/data/games.dat", Db({"", "           ", "X.ZIP"})}},
         "X.ZIP\r\n",
         0,
         "blank records are passed over"},
        {"GAMES\r\n",
         {{"bbs/data/games.dat", Db({twelveZeros})}},
         twelveZeros + "\r\n",
         0,
         "twelve zero bytes are not blank"},
        {"GAMES\r\n",
         {{"bbs/data/games.dat", Db({" a.zip"})}},
         " A.ZIP\r\n",
         0,
         "a leading space stays"},
        {"GAMES\r\n",
         {{"bbs/data/games.dat", Db({"caf\xe9.zip"})}},
         "CAF\xe9.ZIP\r\n",
         0,
         "only a to z change case"},
        {"HERE\r\n",
         {{"bbs/here.dat", Db({"A.ZIP"})}},
         "",
         2,
         "found only in the current directory: opened in DatabaseDir"},
        {"C:\\BBS\\DATA\\GAMES\r\n",
         {{"bbs/data/games.dat", Db({"A.ZIP"})}},
         "",
         3,
         "a line with its own drive: found, but the path in DatabaseDir is no path"},
        {"GAMES\r\nLATER\r\n",
         {{"bbs/data/games.dat", Db({"A.ZIP"}) + "partial"}, {"bbs/data/later.dat", Db({"B"})}},
         "",
         100,
         "a part-record at the end stops the run; the buffered line is lost"},
        {std::string(245, 'L') + "\r\n",
         {{"bbs/" + std::string(245, 'l') + ".dat", Db({"A"})}},
         "",
         0,
         "found in the current directory, but its DatabaseDir path would not fit 255"},
        // DatabaseDir is C:\BBS\DATA: with '\' and ".DAT", a 239-character name makes 255.
        {std::string(239, 'M') + "\r\n",
         {{"bbs/data/" + std::string(239, 'm') + ".dat", Db({"A"})}},
         "A\r\n",
         0,
         "a database path of exactly 255 characters is copied"},
        {std::string(240, 'N') + "\r\n",
         {{"bbs/" + std::string(240, 'n') + ".dat", Db({"A"})}},
         "",
         0,
         "one more is passed over, though the current directory has it: its path in "
         "DatabaseDir, cut at 255, would lose the T of .DAT"},
    };
    for (const Case& c : cases) RunCase(c);
}

// Here the stop comes after far more output than in the part-record case of the table, so a list
// that was written out as the run went along would already hold names when the stop arrives.
TEST(DatabaseNames, AStopAfterWholeBlocksLeavesNoList) {
    std::vector<std::string> names(20, "ABCDEFGH.ZIP");  // 14 bytes a line: 280 bytes
    // The 100 bytes after the twenty records make no whole record, so all the names are read
    // before the run stops with 100.
    RunCase({"GAMES\r\n",
             {{"bbs/data/games.dat", Db(names) + std::string(100, 'x')}},
             "",
             100,
             "two whole blocks, then the stop"});
}

// A run only reads its databases but opens them for reading and writing, so a missing write
// permission is enough to refuse one.
TEST(DatabaseNames, AReadOnlyDatabaseStopsWith5) {
    BoardTree board;
    board.WriteStandardSysPaths();
    board.WriteFile("bbs/zorbu.cfg", "GAMES\r\n");
    board.WriteDatabase("bbs/data/games.dat", {"A.ZIP"});
    // Comes after the records are written, since the file takes no more writes from an ordinary
    // user afterwards.
    board.MakeReadOnly("bbs/data/games.dat");
    const auto result = board.Run();
    EXPECT_EQ(result.exitStatus, 5);
    EXPECT_TRUE(IsStopLine(result.standardOutput, 5)) << result.standardOutput;
}

// Unlike a missing database, a missing ZORBU.CFG ends the run. The status tells the two causes
// apart: 2 when ConfigDir is there without the file, 3 when the folder itself is missing.
TEST(DatabaseNames, ZorbuCfgMustExist) {
    struct Missing {
        std::string configDir;
        int status;
    };
    for (const Missing& m : {Missing{"C:\\BBS", 2}, Missing{"C:\\NOWHERE", 3}}) {
        SCOPED_TRACE(m.configDir);
        BoardTree board;
        board.WriteStandardSysPaths();
        // Written after the standard record so that the run reads this one, with ConfigDir taken
        // from the case.
        board.WriteSysPaths(m.configDir, "C:\\BBS\\TEXT", "C:\\BBS\\DATA");
        // Extra names come before the databases in the list, so this gives the run something to
        // write before it misses ZORBU.CFG.
        board.WriteFile("bbs/text/zorbu.txt", "first.zip\r\n");
        const auto result = board.Run();
        EXPECT_EQ(result.exitStatus, m.status);
        EXPECT_TRUE(IsStopLine(result.standardOutput, m.status)) << result.standardOutput;
        if (ListReplacedWhole()) {
            EXPECT_FALSE(HostFileExists(board.Path("bbs/text/FREEDL.TXT")));
        }
    }
}
