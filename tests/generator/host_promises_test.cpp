// What every host promises alike, on the real binary: DOS's rules for names (trailing dots and
// blanks of a component dropped in ListDir, ConfigDir, a ZORBU.CFG line and a PATH entry, a
// component of dots and blanks alone and a ':' inside a name refused, a device name refused
// where the host has devices by name), reasons that say where the walk stopped, and the list
// kept whole at a stop and checked for what its create would meet.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fixtures/board_records.h"
#include "tests/support/board_tree.h"
#include "tests/support/test_host.h"

namespace {

using namespace testing_support;

struct NameCase {
    std::string comment;
    std::string configDir, listDir;
    std::string zorbuCfg;
    int status;
    std::string list;  // bbs/text/FREEDL.TXT afterwards; empty: there is none
    std::function<void(const BoardTree&, std::map<std::string, std::string>&)> more = {};
};

std::vector<NameCase> NameCases() {
    return {
        {"a trailing blank in ListDir", "C:\\BBS", "C:\\BBS \\TEXT", "GAMES\r\n", 0, "A.ZIP\r\n"},
        {"trailing dots in ListDir", "C:\\BBS", "C:\\BBS..\\TEXT", "GAMES\r\n", 0, "A.ZIP\r\n"},
        {"a component of a dot and a blank", "C:\\BBS", "C:\\BBS\\. \\TEXT", "GAMES\r\n", 3, ""},
        {"a dot, a blank and a dot after ConfigDir", "C:\\BBS. .", "C:\\BBS\\TEXT", "GAMES\r\n", 0,
         "A.ZIP\r\n"},
        {"a trailing blank in a ZORBU.CFG line's folder", "C:\\BBS", "C:\\BBS\\TEXT",
         "OLD \\UTILS\r\n", 0, "U.ZIP\r\n"},
        {"a ':' inside a name: no such database, not a stream of GA", "C:\\BBS", "C:\\BBS\\TEXT",
         "GA:ME\r\nGAMES\r\n", 0, "A.ZIP\r\n"},
        {"a trailing blank in a PATH entry", "C:\\BBS", "C:\\BBS\\TEXT", "GAMES\r\n", 0,
         "A.ZIP\r\n",
         [](const BoardTree& board, std::map<std::string, std::string>& environment) {
             std::filesystem::rename(board.Path("bbs/syspaths.cfg"),
                                     board.Path("etc/syspaths.cfg"));
             environment["PATH"] = board.Path("etc") + " ";
         }},
    };
}

ProgramResult RunCheck(const BoardTree& board) {
    ProgramRun run;
    run.program = ZorbuBinary();
    run.arguments = {"--check"};
    run.environment = board.Environment();
    run.workingFolder = board.Path("bbs");
    return RunProgram(run);
}

}  // namespace

TEST(DosNames, TrailingDotsAndBlanksAreDroppedAndNamesDosCannotSpellAreRefused) {
    for (const NameCase& c : NameCases()) {
        SCOPED_TRACE(c.comment);
        BoardTree board;
        board.MakeFolder("etc");
        board.MakeFolder("bbs/text");
        board.WriteSysPaths(c.configDir, c.listDir, "C:\\BBS\\DATA");
        board.WriteFile("bbs/zorbu.cfg", c.zorbuCfg);
        board.WriteDatabase("bbs/data/games.dat", {"A.ZIP"});
        board.WriteDatabase("bbs/data/old/utils.dat", {"U.ZIP"});
        board.WriteDatabase("bbs/data/ga:me.dat", {"STREAM.ZIP"});
        auto environment = board.Environment();
        if (c.more) c.more(board, environment);
        const auto result = board.Run(environment);
        EXPECT_EQ(result.exitStatus, c.status) << result.standardError;
        if (c.status != 0) {
            EXPECT_TRUE(IsStopLine(result.standardOutput, c.status)) << result.standardOutput;
        }
        if (c.list.empty()) {
            EXPECT_FALSE(HostFileExists(board.Path("bbs/text/FREEDL.TXT")));
        } else {
            EXPECT_EQ(ReadHostFile(board.Path("bbs/text/FREEDL.TXT")), c.list);
        }
        // Nothing made under a name the system spells differently from DOS.
        EXPECT_FALSE(std::filesystem::exists(board.Path("bbs/. ")));
        EXPECT_FALSE(std::filesystem::exists(board.Path("bbs ")));
        EXPECT_FALSE(std::filesystem::exists(board.Path("bbs..")));
    }
}

// Windows has a device in every folder under each reserved name, with any extension: such a
// database is refused with 5, never read from the device. Elsewhere it is a name like any other.
TEST(DosNames, ADeviceNamedAsADatabaseIsRefusedWhereTheHostHasDevicesByName) {
    BoardTree board;
    board.WriteStandardSysPaths();
    board.WriteFile("bbs/zorbu.cfg", "NUL.TXT\r\nGAMES\r\n");
    board.WriteDatabase("bbs/data/games.dat", {"A.ZIP"});
    const auto result = board.Run();
    if (WindowsTestHost()) {
        EXPECT_EQ(result.exitStatus, 5);
        EXPECT_TRUE(IsStopLine(result.standardOutput, 5)) << result.standardOutput;
        EXPECT_NE(result.standardError.find("opening C:\\BBS\\DATA\\NUL.TXT.DAT: "),
                  std::string::npos)
            << result.standardError;
        EXPECT_NE(result.standardError.find("it names a device"), std::string::npos)
            << result.standardError;
        EXPECT_EQ(result.standardError.find("opened for reading and writing"), std::string::npos)
            << "no access would open a device: " << result.standardError;
        const auto check = RunCheck(board);
        EXPECT_EQ(check.exitStatus, 1);
        EXPECT_NE(check.standardOutput.find("check: a run would stop with error 5 (access denied) "
                                            "opening C:\\BBS\\DATA\\NUL.TXT.DAT: "),
                  std::string::npos)
            << check.standardOutput;
    } else {
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(ReadHostFile(board.Path("bbs/text/FREEDL.TXT")), "A.ZIP\r\n");
    }
}

// The stop's reason says where the walk stopped, from the folder it reached; the places
// searched for SYSPATHS.CFG are full host paths.
TEST(Reasons, NameTheFolderReachedAndTheMissingName) {
    BoardTree board;
    board.WriteSysPaths("C:\\BBS", "C:\\BBS\\NOPE\\DEEPER", "C:\\BBS\\DATA");
    board.WriteFile("bbs/zorbu.cfg", "");
    const auto stopped = board.Run();
    EXPECT_EQ(stopped.exitStatus, 3);
    // On Windows the folder reached is spelled as the program gave it, the current directory
    // as the system keeps it.
    const std::string reached = WindowsTestHost() ? "C:\\BBS" : board.Path("bbs");
    EXPECT_NE(stopped.standardError.find("creating C:\\BBS\\NOPE\\DEEPER\\FREEDL.TXT: " + reached +
                                         " has no folder NOPE"),
              std::string::npos)
        << stopped.standardError;

    BoardTree empty;
    empty.MakeFolder("bbs");
    auto environment = empty.Environment();
    environment["PATH"] = empty.Path("bin");
    const auto searched = empty.Run(environment);
    EXPECT_EQ(searched.exitStatus, 0);
    const std::string bbs = WindowsTestHost() ? "C:\\bbs" : empty.Path("bbs");
    EXPECT_NE(
        searched.standardError.find("zorbu:   SYSPATHS.CFG: " + bbs + " has no file SYSPATHS.CFG"),
        std::string::npos)
        << searched.standardError;
}

// A run that stops after the list was created leaves the list as it was before the run, byte
// for byte, and no other name in its folder.
TEST(WholeList, AStopKeepsTheEarlierListByteForByte) {
    BoardTree board;
    board.WriteStandardSysPaths();
    board.WriteFile("bbs/zorbu.cfg", "GAMES\r\n");
    board.WriteDatabase("bbs/data/games.dat", {"A.ZIP"});
    board.MakeReadOnly("bbs/data/games.dat");
    board.WriteFile("bbs/text/FREEDL.TXT", "OLD.ZIP\r\n");
    const auto result = board.Run();
    EXPECT_EQ(result.exitStatus, 5);
    EXPECT_EQ(ReadHostFile(board.Path("bbs/text/FREEDL.TXT")), "OLD.ZIP\r\n");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(board.Path("bbs/text"))) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"FREEDL.TXT"});
}

// The check asks for the access a create asks of the folder: one that takes no new file stops
// the list's create with 5.
TEST(WholeList, CheckSaysAListDirThatTakesNoNewFileStopsWith5) {
    if (!WindowsTestHost() && geteuid() == 0) GTEST_SKIP() << "root may add a file to any folder";
    BoardTree board;
    board.WriteStandardSysPaths();
    board.WriteFile("bbs/zorbu.cfg", "");
    board.MakeFolder("bbs/text");
    std::filesystem::permissions(board.Path("bbs/text"),
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    const auto result = RunCheck(board);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.standardOutput.find("check: a run would stop with error 5 (access denied) "
                                         "creating C:\\BBS\\TEXT\\FREEDL.TXT: "),
              std::string::npos)
        << result.standardOutput;
}

// Windows cannot ask whether a run holds a list written in place without taking a hold that
// could turn that run away: the check says it does not ask.
TEST(WholeList, CheckOnWindowsSaysItDoesNotAskWhetherARunHoldsAListWrittenInPlace) {
    if (!WindowsTestHost()) GTEST_SKIP() << "a POSIX check asks, without taking a hold";
    BoardTree board;
    board.WriteStandardSysPaths();
    board.WriteFile("bbs/zorbu.cfg", "");
    board.WriteFile("bbs/text/FREEDL.TXT", "OLD.ZIP\r\n");
    std::filesystem::create_hard_link(board.Path("bbs/text/FREEDL.TXT"),
                                      board.Path("bbs/list.txt"));
    const auto result = RunCheck(board);
    EXPECT_EQ(result.exitStatus, 0) << result.standardOutput;
    EXPECT_NE(result.standardOutput.find("check: FREEDL.TXT would be written in place: it has "
                                         "other hard links, which a new file would part from it; "
                                         "whether a run holds it now is not asked on Windows"),
              std::string::npos)
        << result.standardOutput;
}
