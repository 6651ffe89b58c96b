// Hostile input on the real binary: random bytes as each input file, awkward fields and
// lines, odd lengths, FIFOs, folders, loops and links where files are expected. Every run
// ends by itself with the number the rules give, and changes nothing but FREEDL.TXT.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fixtures/board_records.h"
#include "tests/properties/reference_rules.h"
#include "tests/support/board_tree.h"
#include "tests/support/run_program.h"
#include "tests/support/tree_snapshot.h"

namespace {

using namespace testing_support;

// Drives C:, D: and Z: are the folders c, d and z of the tree; "outside" is on no drive. The
// run starts in C:\BBS with SYSPATHS.CFG naming C:\BBS, C:\BBS\TEXT and C:\BBS\DATA, and
// ZORBU.CFG naming GAMES, which holds two names.
constexpr const char* SysPaths = "c/bbs/syspaths.cfg";
constexpr const char* ZorbuCfg = "c/bbs/zorbu.cfg";
constexpr const char* ZorbuTxt = "c/bbs/text/zorbu.txt";
constexpr const char* Games = "c/bbs/data/games.dat";
// The tests compare this spelling exactly: the list must appear in capitals on a host whose names
// are case-sensitive, while the input files above lie there in small letters.
constexpr const char* FreeDl = "c/bbs/text/FREEDL.TXT";
// Lies beside the drive folders but inside the tree, so the snapshots in RunRow cover it. Two link
// rows aim FREEDL.TXT at it, and a write through such a link would show up as a difference.
constexpr const char* Keep = "outside/keep.txt";
// WriteBase hands over these two names in small letters and the list must hold them in capitals,
// each ended by CR LF. Rows that leave the database readable and add no ZORBU.TXT expect exactly
// this text.
const std::string GamesList = "CHESS.ZIP\r\nBLOCKS.ZIP\r\n";

using Setup = std::function<void(const BoardTree&)>;

// One case: setup damages a healthy tree, and the other fields say how the run must end. Rows are
// built before any tree exists, so setup receives its tree as an argument and must capture what it
// needs by value, since the function that built the row has returned by then.
struct HostileRow {
    std::string comment;
    Setup setup;
    // 0 means a finished run that prints nothing. Any other number is a stop, for which RunRow
    // wants a matching stop line on standard output and an unchanged tree.
    int status;
    std::string freeDl;                   // where FREEDL.TXT is written; empty: nowhere
    // An unset value skips the comparison, while an empty string demands an empty list. RunRow
    // reads this and freeDl only for status 0.
    std::optional<std::string> expected;  // its bytes afterwards, when they are known
};

// Builds the healthy tree each row starts from. It writes no ZORBU.TXT, so a row that does not add
// one expects only names from the database. Must run before the row's setup, which overwrites or
// replaces these files.
void WriteBase(const BoardTree& board) {
    board.WriteFile(SysPaths,
                    fixtures::SysPathsRecord("C:\\BBS", "C:\\BBS\\TEXT", "C:\\BBS\\DATA"));
    board.MakeFolder("c/bbs/text");
    board.WriteFile(ZorbuCfg, "GAMES\r\n");
    board.WriteDatabase(Games, {"chess.zip", "blocks.zip"});
    board.WriteFile(Keep, "outside the drives\r\n");
}

void MapDrives(BoardTree& board) {
    board.MapDrive('C', "c");
    board.MapDrive('D', "d");
    board.MapDrive('Z', "z");
}

// The standard fixes the output of mt19937 for a given seed, so a row sees the same bytes on every
// run and platform. Only the low eight bits of each draw are kept, which lets any byte value
// occur, NUL and line ends included.
std::string RandomBytes(unsigned seed, std::size_t count) {
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

std::string Lines(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += name + "\r\n";
    return text;
}

// Integer division rounds the length down to a multiple of 128: 300 bytes give 2 blocks, so 256
// are kept, and anything under 128 gives an empty string.
std::string WholeBlocks(const std::string& written) {
    return written.substr(0, written.size() / 128 * 128);
}

// The names of a database's whole records, as the rules copy them.
std::vector<std::string> RecordNames(const std::string& database) {
    std::vector<std::string> names;
    // The end of the record is tested, not its start, so a part-record at the end yields no name
    // and the field is never cut from beyond the data. An empty database gives no names.
    for (std::size_t at = 0; at + fixtures::FileDbRecordSize <= database.size();
         at += fixtures::FileDbRecordSize) {
        const std::string field =
            database.substr(at + fixtures::FileNameOffset, fixtures::FileNameWidth);
        const std::string name = reference::TrimSpaces(reference::UpperCase(field));
        // A field of nothing but spaces trims to empty and adds no line to the list.
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

// A path holding a NUL, or a byte no DOS name may hold, names no folder.
bool NamesNoFolder(std::string_view path) {
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Without the cast, bytes from 128 up would be negative where char is signed and would
        // wrongly count as control characters.
        const auto byte = static_cast<unsigned char>(path[i]);
        if (byte < 32 || std::string_view("*?\"<>|").find(path[i]) != std::string_view::npos)
            return true;
        // A colon is accepted only as the second character, as in C:\BBS. "CC:\BBS" has it at
        // index 2 and is refused.
        if (path[i] == ':' && i != 1) return true;
    }
    return false;
}

// Cuts one folder field of 40 bytes out of a SYSPATHS.CFG record, such as ListDir at 160 to 199,
// and drops the padding. The offset must lie within the record, or substr throws.
std::string Field(const std::string& record, std::size_t offset) {
    return reference::TrimSpaces(record.substr(offset, 40));
}

void Fifo(const BoardTree& board, const std::string& relative) {
    // mkfifo fails when the name exists, so the base file has to go first. The result is ignored
    // because some names, such as ZORBU.TXT, are not there to begin with.
    unlink(board.Path(relative).c_str());
    ASSERT_EQ(mkfifo(board.Path(relative).c_str(), 0644), 0) << relative;
}

void Folder(const BoardTree& board, const std::string& relative) {
    unlink(board.Path(relative).c_str());
    board.MakeFolder(relative);
}

// The target is stored as text and a relative one is resolved from the folder that holds the link,
// not from the root of the tree: "../zorbu.cfg" inside c/bbs/text means c/bbs/zorbu.cfg. The
// target need not exist, which the loops and the dangling link rely on.
void Link(const BoardTree& board, const std::string& target, const std::string& relative) {
    unlink(board.Path(relative).c_str());
    ASSERT_EQ(symlink(target.c_str(), board.Path(relative).c_str()), 0) << relative;
}

// Replaces the whole record, so a row that spoils one field must repeat the healthy values for the
// other two.
void SysPathsFields(const BoardTree& board, std::string_view configDir, std::string_view listDir,
                    std::string_view databaseDir) {
    board.WriteFile(SysPaths, fixtures::SysPathsRecord(configDir, listDir, databaseDir));
}

// Each row has its own fixed seed. Where the outcome depends on the bytes, the expected list is
// worked out by the reference rules from the same string that the setup writes.
std::vector<HostileRow> RandomFileRows() {
    std::vector<HostileRow> rows;
    const std::string sysPaths = RandomBytes(1, 360);
    const std::string listDir = Field(sysPaths, 160) + "\\FREEDL.TXT";
    // Status 3 below holds only if these bytes spell an impossible folder, so that is checked here
    // rather than assumed. EXPECT is used because ASSERT cannot return from a function that gives
    // back a value.
    EXPECT_TRUE(NamesNoFolder(listDir)) << "the seed no longer gives an impossible ListDir";
    rows.push_back({"random SYSPATHS.CFG: its ListDir names no folder",
                    [=](const BoardTree& board) { board.WriteFile(SysPaths, sysPaths); },
                    3,
                    "",
                    {}});
    rows.push_back({"random SYSPATHS.CFG shorter than a record",
                    [](const BoardTree& board) { board.WriteFile(SysPaths, RandomBytes(2, 200)); },
                    100,
                    "",
                    {}});

    const std::string zorbuTxt = RandomBytes(3, 5000);
    rows.push_back({"random ZORBU.TXT: its lines as the rules read them",
                    [=](const BoardTree& board) { board.WriteFile(ZorbuTxt, zorbuTxt); }, 0, FreeDl,
                    Lines(reference::ListedNames(reference::TextLines(zorbuTxt))) + GamesList});
    rows.push_back({"random ZORBU.CFG: no line names a database",
                    [](const BoardTree& board) { board.WriteFile(ZorbuCfg, RandomBytes(4, 3000)); },
                    0, FreeDl, ""});

    const std::string whole = RandomBytes(5, 5 * fixtures::FileDbRecordSize);
    rows.push_back({"random database of five whole records",
                    [=](const BoardTree& board) { board.WriteFile(Games, whole); }, 0, FreeDl,
                    Lines(RecordNames(whole))});
    // Three whole records and 100 bytes more: RecordNames sees only the three, and the run must
    // stop with 100 at the incomplete fourth.
    const std::string partial = RandomBytes(6, 3 * fixtures::FileDbRecordSize + 100);
    rows.push_back({"random database ending in a part-record",
                    [=](const BoardTree& board) { board.WriteFile(Games, partial); }, 100, FreeDl,
                    WholeBlocks(Lines(RecordNames(partial)))});
    return rows;
}

std::vector<HostileRow> FieldAndLineRows() {
    const std::string nuls(4, '\0');
    // "C:\BBS\TEXT\" is 12 characters, so 28 more fill the 40-byte field to its last byte and
    // leave no space to mark its end.
    const std::string deepFolder = "C:\\BBS\\TEXT\\" + std::string(28, 'L');
    return {
        {"NUL bytes in ListDir: the create refuses the cut name",
         [=](const BoardTree& h) {
             SysPathsFields(h, "C:\\BBS", "C:\\BBS\\TEXT" + nuls, "C:\\BBS\\DATA");
         },
         3,
         "",
         {}},
        {"NUL bytes in ConfigDir: the host sees the folder C:\\BBS",
         [=](const BoardTree& h) {
             SysPathsFields(h, "C:\\BBS" + nuls, "C:\\BBS\\TEXT", "C:\\BBS\\DATA");
         },
         5, FreeDl, ""},
        {"NUL bytes in DatabaseDir: the search sees the folder, not the file",
         [=](const BoardTree& h) {
             SysPathsFields(h, "C:\\BBS", "C:\\BBS\\TEXT", "C:\\BBS\\DATA" + nuls);
         },
         0, FreeDl, ""},
        {"..\\ past the root stays at the root of the drive",
         [](const BoardTree& h) {
             // Four steps up from a folder two deep. The list must land in c itself; a climb
             // beyond it would reach the root of the test tree, where the snapshot would report
             // the stray file.
             SysPathsFields(h, "C:\\BBS", "..\\..\\..\\..", "C:\\BBS\\DATA");
         },
         0, "c/FREEDL.TXT", GamesList},
        {"another mapped drive",
         [](const BoardTree& h) { SysPathsFields(h, "C:\\BBS", "D:\\", "C:\\BBS\\DATA"); }, 0,
         "d/FREEDL.TXT", GamesList},
        {"Z: is a drive like any other when mapped",
         [](const BoardTree& h) { SysPathsFields(h, "C:\\BBS", "Z:\\..\\..", "C:\\BBS\\DATA"); }, 0,
         "z/FREEDL.TXT", GamesList},
        {"an unmapped drive",
         [](const BoardTree& h) { SysPathsFields(h, "C:\\BBS", "E:\\TEXT", "C:\\BBS\\DATA"); },
         3,
         "",
         {}},
        {"a wildcard in ListDir",
         [](const BoardTree& h) { SysPathsFields(h, "C:\\BBS", "C:\\BBS\\T*XT", "C:\\BBS\\DATA"); },
         3,
         "",
         {}},
        {"ListDir of 40 characters without a space: the bytes behind it are not read",
         [=](const BoardTree& h) {
             std::string record = fixtures::SysPathsRecord("C:\\BBS", deepFolder, "C:\\BBS\\DATA");
             // ListDir occupies bytes 160 to 199, so this text begins right behind it. A reader
             // that ran on to the next space would get a path ending in \DEEPER, and the next call
             // makes that folder real so the mistake would put the list there instead of failing.
             record.replace(200, 8, "\\DEEPER ");
             h.WriteFile(SysPaths, record);
             h.MakeFolder("c/bbs/text/" + std::string(28, 'L') + "/DEEPER");
         },
         0, "c/bbs/text/" + std::string(28, 'L') + "/FREEDL.TXT", GamesList},
        {"a ZORBU.CFG line on another drive names no database there",
         [](const BoardTree& h) { h.WriteFile(ZorbuCfg, "D:GAMES\r\n"); }, 0, FreeDl, ""},
        {"a ZORBU.CFG line climbing out of DatabaseDir and back",
         [](const BoardTree& h) { h.WriteFile(ZorbuCfg, "..\\DATA\\GAMES\r\n"); }, 0, FreeDl,
         GamesList},
        {"a ZORBU.CFG line climbing past the root",
         [](const BoardTree& h) {
             // DatabaseDir is two folders deep, so the last three of the five steps have nowhere
             // to go. From the root, BBS\DATA\GAMES then leads back to the usual database.
             h.WriteFile(ZorbuCfg, "..\\..\\..\\..\\..\\BBS\\DATA\\GAMES\r\n");
         },
         0, FreeDl, GamesList},
        {"a NUL in a line cuts off .DAT: SYSPATHS.CFG read as a database, never written",
         [](const BoardTree& h) {
             // The length is given because a plain C string would end at the NUL and lose the line
             // end: 15 characters of path, the NUL, CR and LF make 18.
             h.WriteFile(ZorbuCfg, std::string("..\\SYSPATHS.CFG\0\r\n", 18));
         },
         100, FreeDl, ""},
        {"a line naming FREEDL.TXT itself: the list being written has no name yet, so the "
         "database is missing and passed over",
         [](const BoardTree& h) {
             h.WriteFile(ZorbuCfg, std::string("..\\TEXT\\FREEDL.TXT\0\r\n", 21));
             // Each line is 14 bytes, so ten make 140, more than one 128-byte block. The list
             // therefore has content beyond a full block by the time the database line is reached.
             h.WriteFile(ZorbuTxt, Lines(std::vector<std::string>(10, "ABCDEFGH.ZIP")));
         },
         0, FreeDl, Lines(std::vector<std::string>(10, "ABCDEFGH.ZIP"))},
        {"wildcards in ZORBU.CFG lines",
         [](const BoardTree& h) { h.WriteFile(ZorbuCfg, "*\r\nGAM?S\r\n\"GAMES\"\r\n"); }, 0,
         FreeDl, ""},
        {"a ZORBU.CFG line of 255 characters",
         [](const BoardTree& h) { h.WriteFile(ZorbuCfg, std::string(255, 'G') + "\r\nGAMES\r\n"); },
         0, FreeDl, GamesList},
    };
}

std::vector<HostileRow> DatabaseLengthRows() {
    std::vector<std::string> names;
    // Starting at 10000 keeps every name 10 characters long, N10000.ZIP to N10129.ZIP, so each
    // copied line is 12 bytes and the length of the list follows from the number of whole records.
    for (int i = 0; i < 130; ++i) names.push_back("N" + std::to_string(10000 + i) + ".ZIP");
    const std::string database = fixtures::FileDatabase(names);
    std::vector<HostileRow> rows;
    const std::size_t record = fixtures::FileDbRecordSize;
    // Lengths on, just below and just above record boundaries, from an empty file to all 130
    // records. The casts are needed because the elements of a braced list must share one type,
    // here that of record.
    for (const std::size_t length :
         {std::size_t{0}, std::size_t{1}, record - 1, record, record + 1, 2 * record - 1,
          2 * record, std::size_t{65536}, 112 * record + 600, 113 * record, 130 * record}) {
        const std::string bytes = database.substr(0, length);
        const std::string copied = Lines(RecordNames(bytes));
        // An empty file counts as whole, since 0 leaves no remainder, and must give an empty list
        // with status 0. Other lengths that do not divide evenly must stop with 100.
        const bool whole = length % record == 0;
        rows.push_back({"a database of " + std::to_string(length) + " bytes",
                        [=](const BoardTree& h) { h.WriteFile(Games, bytes); }, whole ? 0 : 100,
                        FreeDl, whole ? copied : WholeBlocks(copied)});
    }
    return rows;
}

std::vector<HostileRow> SpecialFileRows() {
    // The path differs for every tree, so it is asked for when the setup runs, not when the table
    // is built.
    const auto keepPath = [](const BoardTree& h) { return h.Path(Keep); };
    return {
        {"SYSPATHS.CFG is a FIFO", [](const BoardTree& h) { Fifo(h, SysPaths); }, 5, "", {}},
        {"ZORBU.TXT is a FIFO", [](const BoardTree& h) { Fifo(h, ZorbuTxt); }, 5, FreeDl, ""},
        {"ZORBU.CFG is a FIFO", [](const BoardTree& h) { Fifo(h, ZorbuCfg); }, 5, FreeDl, ""},
        {"the database is a FIFO", [](const BoardTree& h) { Fifo(h, Games); }, 5, FreeDl, ""},
        {"FREEDL.TXT is a FIFO", [](const BoardTree& h) { Fifo(h, FreeDl); }, 5, "", {}},
        {"the database is a device", [](const BoardTree& h) { Link(h, "/dev/zero", Games); }, 5,
         FreeDl, ""},
        {"SYSPATHS.CFG is a folder: not found",
         [](const BoardTree& h) { Folder(h, SysPaths); },
         0,
         "",
         {}},
        {"ZORBU.TXT is a folder: not found", [](const BoardTree& h) { Folder(h, ZorbuTxt); }, 0,
         FreeDl, GamesList},
        {"ZORBU.CFG is a folder", [](const BoardTree& h) { Folder(h, ZorbuCfg); }, 5, FreeDl, ""},
        {"the database is a folder: not found", [](const BoardTree& h) { Folder(h, Games); }, 0,
         FreeDl, ""},
        {"found in the current folder, a folder in DatabaseDir",
         [](const BoardTree& h) {
             // The folder takes the place of the database in DatabaseDir, while a real file of
             // that name stands in C:\BBS, where the run starts. Compare the row above, which has
             // no such file and ends with 0.
             Folder(h, Games);
             h.WriteDatabase("c/bbs/GAMES.DAT", {"HERE.ZIP"});
         },
         5, FreeDl, ""},
        {"FREEDL.TXT is a folder", [](const BoardTree& h) { Folder(h, FreeDl); }, 5, "", {}},
        {"SYSPATHS.CFG is a loop of links: not found",
         [](const BoardTree& h) {
             // The two links point at each other, so resolving either one never reaches a file.
             // The database row further down gets the same effect from a single link that names
             // itself.
             Link(h, "loop", SysPaths);
             Link(h, "syspaths.cfg", "c/bbs/loop");
         },
         0,
         "",
         {}},
        {"ZORBU.CFG is a loop of links: missing",
         [](const BoardTree& h) {
             Link(h, "loop", ZorbuCfg);
             Link(h, "zorbu.cfg", "c/bbs/loop");
         },
         2, FreeDl, ""},
        {"the database is a loop of links: not found",
         [](const BoardTree& h) { Link(h, "games.dat", Games); }, 0, FreeDl, ""},
        {"ListDir leads through a loop of links",
         [](const BoardTree& h) {
             Link(h, "loop", "c/bbs/loop");
             SysPathsFields(h, "C:\\BBS", "C:\\BBS\\LOOP", "C:\\BBS\\DATA");
         },
         3,
         "",
         {}},
        {"FREEDL.TXT planted as a link to a file on no drive",
         [=](const BoardTree& h) { Link(h, keepPath(h), FreeDl); },
         5,
         "",
         {}},
        {"FREEDL.TXT planted as a link to ZORBU.CFG",
         [](const BoardTree& h) { Link(h, "../zorbu.cfg", FreeDl); },
         5,
         "",
         {}},
        {"freedl.txt planted as a link, in another case",
         [=](const BoardTree& h) { Link(h, keepPath(h), "c/bbs/text/freedl.txt"); },
         5,
         "",
         {}},
        {"FREEDL.TXT planted as a dangling link",
         [](const BoardTree& h) { Link(h, "../../../outside/new.txt", FreeDl); },
         5,
         "",
         {}},
    };
}

// Runs one row in a tree of its own, so nothing carries over between rows. The order matters:
// drives and base files first, then the row's damage, then the snapshot, so that planted links and
// FIFOs count as the starting state and only changes made by the program are reported.
void RunRow(const HostileRow& row) {
    SCOPED_TRACE(row.comment);
    BoardTree board;
    MapDrives(board);
    WriteBase(board);
    row.setup(board);
    const TreeSnapshot before = TakeSnapshot(board.Root());
    ProgramRun run;
    run.program = ZorbuBinary();
    run.environment = board.Environment();
    run.workingFolder = board.Path("c/bbs");
    // Opening a FIFO that has no other end can block for good, and /dev/zero never ends. The limit
    // turns such a hang into a failed row instead of a stuck test.
    run.timeoutSeconds = 10;
    const ProgramResult result = RunProgram(run);
    ASSERT_FALSE(result.timedOut) << "the run hung";
    ASSERT_TRUE(result.exited) << "ended by signal " << result.signal;
    EXPECT_EQ(result.exitStatus, row.status);
    if (row.status == 0) {
        EXPECT_EQ(result.standardOutput, "");
    } else {
        EXPECT_TRUE(IsStopLine(result.standardOutput, row.status)) << result.standardOutput;
    }
    // Paths that may differ between the snapshots. It stays empty for a stop, so even a leftover
    // or half-written file fails the row.
    std::set<std::string> allowed;
    // A stop leaves the list as it was before the run: here none.
    if (!row.freeDl.empty() && row.status == 0) {
        allowed.insert(row.freeDl);
        struct stat status {};
        // lstat does not follow links, so the list has to be a regular file itself and not a link
        // to one. If it is missing, the row ends here.
        ASSERT_EQ(lstat(board.Path(row.freeDl).c_str(), &status), 0) << "no " << row.freeDl;
        EXPECT_TRUE(S_ISREG(status.st_mode));
        if (row.expected) {
            const std::string written = ReadHostFile(board.Path(row.freeDl));
            // The sizes are compared on their own to give a readable number on failure. The
            // contents go through a plain true or false, which keeps raw random bytes out of the
            // test log.
            EXPECT_EQ(written.size(), row.expected->size());
            EXPECT_TRUE(written == *row.expected) << "FREEDL.TXT holds other bytes";
        }
    }
    EXPECT_EQ(SnapshotDifferences(before, TakeSnapshot(board.Root()), allowed), "");
}

}  // namespace

TEST(HostileInput, RandomBytesAsEachInputFile) {
    // A failed ASSERT inside RunRow returns from that call only, so the remaining rows still run,
    // and the trace set there names the row that failed.
    for (const HostileRow& row : RandomFileRows()) RunRow(row);
}

TEST(HostileInput, AwkwardFieldsAndLines) {
    for (const HostileRow& row : FieldAndLineRows()) RunRow(row);
}

TEST(HostileInput, DatabasesOfAnyLength) {
    for (const HostileRow& row : DatabaseLengthRows()) RunRow(row);
}

TEST(HostileInput, FifosFoldersLoopsAndLinksWhereFilesAreExpected) {
    for (const HostileRow& row : SpecialFileRows()) RunRow(row);
}
