// Changes another program makes while a run goes on, on the real binary: the run stops itself
// at a chosen lookup (zorbu_faulty, ZORBU_PAUSE_AT_LOOKUP), the change is made, and the run
// goes on. A folder above the drive's folder renamed and replaced, with change notices and
// without; files made and removed in a folder whose listing is kept; and a lock file made and
// removed without rest, which costs the folder no listing beyond the first.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/board_records.h"
#include "tests/support/board_tree.h"
#include "tests/support/run_program.h"

namespace {

using namespace testing_support;

// Databases D000 to D599, a lookup each.
constexpr int DatabaseCount = 600;

std::string DatabaseName(int index) {
    char name[8];
    std::snprintf(name, sizeof name, "D%03d", index);
    return name;
}

std::string Lower(std::string text) {
    for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    return text;
}

// The board lies at top/srv (drive C:), so that top, above the drive's folder, can be renamed;
// the list is made on drive D:, outside it. Each database holds one record, its name given by
// the tree it lies in (OLD or NEW) and its number.
class MovingBoard : public BoardTree {
  public:
    MovingBoard() {
        MapDrive('C', "top/srv");
        MapDrive('D', "list");
        WriteSysPaths("C:\\BBS", "D:\\OUT", "C:\\BBS\\DATA", "top/srv/bbs/syspaths.cfg");
        std::string names;
        for (int i = 0; i < DatabaseCount; ++i) names += DatabaseName(i) + "\r\n";
        WriteFile("top/srv/bbs/ZORBU.CFG", names + "LATE\r\nLATER\r\n");
        MakeFolder("list/out");
        WriteDatabases("top", "OLD");
    }

    void WriteDatabases(const std::string& top, const std::string& tag) const {
        for (int i = 0; i < DatabaseCount; ++i) {
            WriteDatabase(top + "/srv/bbs/data/" + Lower(DatabaseName(i)) + ".dat",
                          {tag + std::to_string(i) + ".ZIP"});
        }
    }

    std::vector<std::string> ListLines() const {
        std::vector<std::string> lines;
        const std::string list = ReadHostFile(Path("list/out/FREEDL.TXT"));
        for (std::size_t at = 0; at < list.size();) {
            const std::size_t end = list.find("\r\n", at);
            if (end == std::string::npos) break;
            lines.push_back(list.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }

    // Makes a change in the tree from a shell of its own, as a sysop would.
    void Elsewhere(const std::string& command) const {
        const std::string line = "cd '" + Root() + "' && " + command;
        ASSERT_EQ(std::system(line.c_str()), 0) << command;
    }
};

ProgramRun FaultyRun(const MovingBoard& board, const std::map<std::string, std::string>& extra) {
    ProgramRun run;
    run.program = ZORBU_FAULTY_BINARY;
    run.environment = board.Environment();
    for (const auto& [name, value] : extra) run.environment[name] = value;
    run.workingFolder = board.Path("top/srv/bbs");
    return run;
}

// Waits until the run has stopped itself; false when it ended instead.
bool WaitForPause(const StartedProgram& started) {
    int status = 0;
    while (waitpid(started.pid, &status, WUNTRACED) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFSTOPPED(status);
}

// Runs the board, making each change at the lookup it is keyed by.
ProgramResult RunWithChanges(const MovingBoard& board, const std::map<unsigned, std::string>& at,
                             std::map<std::string, std::string> extra) {
    std::string pauses;
    for (const auto& [lookup, command] : at) {
        pauses += (pauses.empty() ? "" : ",") + std::to_string(lookup);
    }
    extra["ZORBU_PAUSE_AT_LOOKUP"] = pauses;
    StartedProgram started = StartProgram(FaultyRun(board, extra));
    for (const auto& [lookup, command] : at) {
        if (!WaitForPause(started)) {
            ADD_FAILURE() << "the run ended before lookup " << lookup;
            break;
        }
        board.Elsewhere(command);
        kill(started.pid, SIGCONT);
    }
    return FinishProgram(started);
}

// The list names databases in order: those read before the change from the old tree, every one
// after it from the new, and some of each.
void ExpectOldThenNew(const std::vector<std::string>& lines) {
    ASSERT_GE(lines.size(), static_cast<std::size_t>(DatabaseCount));
    std::size_t firstNew = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("NEW", 0) == 0 && firstNew == lines.size()) firstNew = i;
        if (firstNew < i) {
            EXPECT_EQ(lines[i].rfind("NEW", 0), 0u) << "line " << i << ": " << lines[i];
        }
    }
    EXPECT_GT(firstNew, 0u) << "nothing was read before the change";
    EXPECT_LT(firstNew, lines.size()) << "the renamed tree was read to the end";
}

TEST(MidRunChanges, AFolderAboveTheDrivesFolderRenamedAndReplacedIsSeen) {
    struct Row {
        const char* fault;  // ZORBU_FAULT
        unsigned lookup;
        const char* comment;
    };
    const Row rows[] = {
        {"", 40, "with change notices"},
        {"", 400, "with change notices, late in the run"},
        {"inotify_init::1+:ENOSYS", 40, "without notices: folder times and walks by path"},
        {"inotify_rm_watch::1+:EINVAL", 40,
         "the watches of the folders dropped are not removed: a new one on the same folder is "
         "refused, and it goes by its times"},
    };
    // The new tree's data folder, written ahead and moved in by the change; each row moves it
    // back, and the old tree back to its name, so the rows share both trees.
    TempTree fresh;
    for (int i = 0; i < DatabaseCount; ++i) {
        fresh.WriteFile("data/" + Lower(DatabaseName(i)) + ".dat",
                        fixtures::FileDatabase({"NEW" + std::to_string(i) + ".ZIP"}));
    }
    auto board = std::make_unique<MovingBoard>();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.comment);
        const std::string command =
            "mv top top.old && mkdir -p top/srv/bbs && mv '" + fresh.Path("data") +
            "' top/srv/bbs/data && cp top.old/srv/bbs/ZORBU.CFG top.old/srv/bbs/syspaths.cfg "
            "top/srv/bbs/";
        const ProgramResult result =
            RunWithChanges(*board, {{row.lookup, command}}, {{"ZORBU_FAULT", row.fault}});
        ASSERT_TRUE(result.exited) << "signal " << result.signal;
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
        ExpectOldThenNew(board->ListLines());
        std::filesystem::rename(board->Path("top/srv/bbs/data"), fresh.Path("data"));
        std::filesystem::remove_all(board->Path("top"));
        std::filesystem::rename(board->Path("top.old"), board->Path("top"));
        std::filesystem::remove(board->Path("list/out/FREEDL.TXT"));
        if (HasFailure()) board = std::make_unique<MovingBoard>();
    }
}

// Once the data folder's listing is kept, a database made is read and one removed is not:
// what each notice says is taken into the listing. Notices that cannot be asked for or read
// leave no listing trusted: the folder is read again, and goes by its times from then on.
TEST(MidRunChanges, FilesMadeAndRemovedInAFolderWhoseListingIsKeptAreSeen) {
    BoardTree records;  // the new databases' files, written ahead, copied each time
    records.WriteDatabase("late.dat", {"LATE.ZIP"});
    records.WriteDatabase("later.dat", {"LATER.ZIP"});
    // The rows share a board, put back after each: the two made removed, the one removed made.
    auto shared = std::make_unique<MovingBoard>();
    for (const char* fault : {"", "poll::1+:ENOMEM", "inotify_read::1+:EIO"}) {
        SCOPED_TRACE(fault);
        const MovingBoard& board = *shared;
        const ProgramResult result = RunWithChanges(
            board,
            {{20, "cp '" + records.Path("late.dat") +
                      "' top/srv/bbs/data/late.dat && rm top/srv/bbs/data/d599.dat"},
             {22, "cp '" + records.Path("later.dat") + "' top/srv/bbs/data/LATER.dat"}},
            {{"ZORBU_FAULT", fault}});
        ASSERT_TRUE(result.exited) << "signal " << result.signal;
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
        const std::vector<std::string> lines = board.ListLines();
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(DatabaseCount + 1));
        EXPECT_EQ(lines[DatabaseCount - 2], "OLD598.ZIP");
        EXPECT_EQ(lines[DatabaseCount - 1], "LATE.ZIP");
        EXPECT_EQ(lines[DatabaseCount], "LATER.ZIP");
        std::filesystem::remove(board.Path("top/srv/bbs/data/late.dat"));
        std::filesystem::remove(board.Path("top/srv/bbs/data/LATER.dat"));
        board.WriteDatabase("top/srv/bbs/data/d599.dat", {"OLD599.ZIP"});
        std::filesystem::remove(board.Path("list/out/FREEDL.TXT"));
        if (HasFailure()) shared = std::make_unique<MovingBoard>();
    }
}

// Another program makes and removes a lock file in DatabaseDir without rest: the folder is
// read once, not at every lookup. The run is held at a few lookups while the lock file is made
// and removed many times over, so every notice of it reaches a listing already kept.
TEST(MidRunChanges, ALockFileMadeAndRemovedWithoutRestCostsNoListing) {
    MovingBoard board;
    const std::string counted = board.Path("reads");
    const std::string lock = board.Path("top/srv/bbs/data/busy.lck");
    const unsigned pauses[] = {50, 150, 300, 450};
    constexpr int CyclesEachPause = 250;  // well inside the notices' queue
    std::string pauseList;
    for (const unsigned lookup : pauses) {
        pauseList += (pauseList.empty() ? "" : ",") + std::to_string(lookup);
    }
    ProgramRun run = FaultyRun(
        board, {{"ZORBU_COUNT_READS", "/data:" + counted}, {"ZORBU_PAUSE_AT_LOOKUP", pauseList}});
    // In a mount table of its own where it may have one: a mount made anywhere else meanwhile
    // (another test's) has every kept folder read again.
    if (geteuid() == 0 && access("/usr/bin/unshare", X_OK) == 0) {
        run.arguments = {"--mount", "--propagation", "private", run.program};
        run.program = "/usr/bin/unshare";
    }
    StartedProgram started = StartProgram(run);
    int cycles = 0;
    for (const unsigned lookup : pauses) {
        if (!WaitForPause(started)) {
            ADD_FAILURE() << "the run ended before lookup " << lookup;
            break;
        }
        for (int i = 0; i < CyclesEachPause; ++i) {
            std::FILE* made = std::fopen(lock.c_str(), "w");
            if (made != nullptr) std::fclose(made);
            EXPECT_NE(made, nullptr);
            EXPECT_EQ(unlink(lock.c_str()), 0);
            ++cycles;
        }
        kill(started.pid, SIGCONT);
    }
    const ProgramResult result = FinishProgram(started);
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(board.ListLines().size(), static_cast<std::size_t>(DatabaseCount));
    const int reads = std::atoi(ReadHostFile(counted).c_str());
    EXPECT_EQ(reads, 1) << "the data folder was read " << reads << " times during " << cycles
                        << " changes";
}

}  // namespace
