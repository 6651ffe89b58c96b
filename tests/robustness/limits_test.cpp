// Host limits on the real binary: a file-size limit gives short writes, so 101 with FREEDL.TXT
// as it was before the run; an open-files limit gives 4 only at an open of the program's own
// that finds no handle, whatever the lookups keep; an address-space limit gives 8 at the
// allocation that finds no memory.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/board_tree.h"
#include "tests/support/run_program.h"
#include "tests/support/tmux_session.h"
#include "tests/support/tree_snapshot.h"

namespace {

using namespace testing_support;

// 60 lines of 11 characters: 780 bytes, handed over as six blocks and a part-block of 12.
std::string ExtraNames() {
    std::string lines;
    for (int i = 0; i < 60; ++i) lines += "NAME" + std::to_string(100 + i) + ".ZIP\r\n";
    return lines;
}

// Every name spelled on disk as the DOS paths spell it, so no lookup needs a folder listing,
// which takes a descriptor of its own.
void WriteExactBoard(const BoardTree& board, const std::string& databaseName = "GAMES.DAT") {
    board.WriteSysPaths("C:\\BBS", "C:\\BBS\\TEXT", "C:\\BBS\\DATA", "BBS/SYSPATHS.CFG");
    board.WriteFile("BBS/TEXT/ZORBU.TXT", ExtraNames());
    board.WriteFile("BBS/ZORBU.CFG", "GAMES\r\n");
    board.WriteDatabase("BBS/DATA/" + databaseName, {"CHESS.ZIP"});
}

ProgramResult RunLimited(const BoardTree& board, std::optional<long> fileSize,
                         std::optional<long> openFiles) {
    ProgramRun run;
    run.program = ZorbuBinary();
    run.environment = board.Environment();
    run.workingFolder = board.Path("BBS");
    run.fileSizeLimit = fileSize;
    run.openFilesLimit = openFiles;
    return RunProgram(run);
}

void ExpectEnd(const ProgramResult& result, int status) {
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.exitStatus, status);
    if (status == 0) {
        EXPECT_EQ(result.standardOutput, "");
    } else {
        EXPECT_TRUE(IsStopLine(result.standardOutput, status)) << result.standardOutput;
    }
}

}  // namespace

TEST(Limits, AFileSizeLimitGives101AndLeavesTheOldList) {
    const std::string full = ExtraNames() + "CHESS.ZIP\r\n";
    const std::string old = std::string(300, 'o') + "\r\n";
    struct Row {
        long limit;
        int status;
        const char* comment;
    };
    const Row rows[] = {
        {0, 101, "not even the first block"},
        {127, 101, "the first block written short"},
        {128, 101, "one whole block"},
        {200, 101, "the host takes part of the second block"},
        {768, 101, "six blocks; the part-block at the close does not fit"},
        {790, 101, "one byte short of the whole list, at the close"},
        {791, 0, "exactly the list"},
        {4096, 0, "room to spare"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.limit) + ": " + row.comment);
        BoardTree board;
        WriteExactBoard(board);
        board.WriteFile("BBS/TEXT/FREEDL.TXT", old);
        const ProgramResult result = RunLimited(board, row.limit, {});
        ExpectEnd(result, row.status);
        EXPECT_TRUE(ReadHostFile(board.Path("BBS/TEXT/FREEDL.TXT")) ==
                    (row.status == 0 ? full : old));
    }
}

TEST(Limits, AnOpenFilesLimitGives4AtTheOpenThatFindsNoHandle) {
    struct Row {
        long limit;  // 0 to 2 are taken before the run; below 4 the program cannot be loaded
        int status;
        std::optional<std::size_t> kept;  // FREEDL.TXT's size; none when the run leaves none
        const char* comment;
    };
    // The descriptor held back for folder lookups, like every kept handle, is given up before
    // one of the program's own opens would find none.
    const Row rows[] = {
        {4, 4, std::nullopt, "ZORBU.TXT, beside FREEDL.TXT"},
        {5, 4, std::nullopt, "the database, beside FREEDL.TXT and ZORBU.CFG"},
        {6, 0, 791, "the three files a run holds at once, and nothing else"},
        {7, 0, 791, "one to spare"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.limit) + ": " + row.comment);
        BoardTree board;
        WriteExactBoard(board);
        const ProgramResult result = RunLimited(board, {}, row.limit);
        ExpectEnd(result, row.status);
        const std::string list = board.Path("BBS/TEXT/FREEDL.TXT");
        EXPECT_EQ(HostFileExists(list), row.kept.has_value());
        if (row.kept) {
            EXPECT_EQ(ReadHostFile(list).size(), *row.kept);
        }
    }
}

// Out of descriptors, a database spelled on disk in another case is still looked up (its
// folder is read with the descriptor held back), so its open stops the run with 4 instead of
// the search passing it over as missing and the list ending short without a word.
// With one descriptor more, the folder is read and the list made.
TEST(Limits, OutOfDescriptorsALookupInAnotherCaseStopsWith4RatherThanSkipping) {
    const std::string full = ExtraNames() + "CHESS.ZIP\r\n";
    for (const long limit : {5L, 6L, 7L}) {
        SCOPED_TRACE(limit);
        BoardTree board;
        WriteExactBoard(board, "games.dat");
        const ProgramResult result = RunLimited(board, {}, limit);
        ExpectEnd(result, limit == 5 ? 4 : 0);
        if (limit > 5) {
            EXPECT_TRUE(ReadHostFile(board.Path("BBS/TEXT/FREEDL.TXT")) == full);
        }
    }
}

namespace {

// A data folder of this many long names, none spelled as asked, so the lookup of GAMES.DAT
// reads a listing of some 200 KB, where no other allocation of the run comes near 64 KiB.
constexpr int CrowdCount = 1'000;
constexpr int CrowdNameLength = 190;
constexpr long LargeAllocation = 64L << 10;
static_assert(static_cast<long>(CrowdCount) * (2 + CrowdNameLength) > 2 * LargeAllocation);

void WriteCrowdedBoard(const BoardTree& board, int crowd) {
    board.WriteSysPaths("C:\\BBS", "C:\\BBS\\TEXT", "C:\\BBS\\DATA", "BBS/SYSPATHS.CFG");
    board.WriteFile("BBS/TEXT/ZORBU.TXT", ExtraNames());
    board.WriteFile("BBS/ZORBU.CFG", "GAMES\r\n");
    board.WriteDatabase("BBS/DATA/games.dat", {"CHESS.ZIP"});
    const std::string stem = "BBS/DATA/" + std::string(CrowdNameLength, 'x');
    for (int i = 0; i < crowd; ++i) board.WriteFile(stem + std::to_string(i), "");
}

// The fault build with every allocation of 64 KiB or more refused.
ProgramResult RunWithoutLargeAllocations(const BoardTree& board) {
    ProgramRun run;
    run.program = ZORBU_FAULTY_BINARY;
    run.environment = board.Environment();
    run.environment["ZORBU_FAIL_ALLOCATIONS_FROM_SIZE"] = std::to_string(LargeAllocation);
    run.workingFolder = board.Path("BBS");
    return RunProgram(run);
}

ProgramResult RunUnderAddressLimit(const BoardTree& board, std::optional<long> limit) {
    ProgramRun run;
    run.program = ZorbuBinary();
    run.environment = board.Environment();
    run.workingFolder = board.Path("BBS");
    run.addressSpaceLimit = limit;
    return RunProgram(run);
}

}  // namespace

// A kept listing is a help, never a need: where memory is too short for a crowded folder's
// listing, the folder is scanned instead and the run writes its whole list. (A failed
// allocation the run needs is a stop with 8: the allocation tests and the injected faults show
// it, since no allocation of the run grows with its input.)
TEST(Limits, AListingWithoutMemoryGivesWayToAScanOfItsFolder) {
    const std::string full = ExtraNames() + "CHESS.ZIP\r\n";
    BoardTree small;
    WriteCrowdedBoard(small, 0);
    const ProgramResult alone = RunWithoutLargeAllocations(small);
    ExpectEnd(alone, 0);
    EXPECT_EQ(alone.standardError, "");
    EXPECT_TRUE(ReadHostFile(small.Path("BBS/TEXT/FREEDL.TXT")) == full);

    BoardTree crowded;
    WriteCrowdedBoard(crowded, CrowdCount);
    const ProgramResult limited = RunWithoutLargeAllocations(crowded);
    ExpectEnd(limited, 0);
    EXPECT_EQ(limited.standardError, "");
    EXPECT_TRUE(ReadHostFile(crowded.Path("BBS/TEXT/FREEDL.TXT")) == full);
}

namespace {

std::string EarlierList() {
    return std::string(300, 'o') + "\r\n";
}

// A run that memory failed ends with one stop line with 8 and the list as it was; any other
// run is whole.
void ExpectWholeOrStoppedWith8(const BoardTree& board, const ProgramResult& result,
                               const TreeSnapshot& before) {
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    const std::string list = ReadHostFile(board.Path("BBS/TEXT/FREEDL.TXT"));
    if (result.exitStatus == 0) {
        EXPECT_EQ(result.standardOutput, "");
        EXPECT_TRUE(list == ExtraNames() + "CHESS.ZIP\r\n");
        return;
    }
    EXPECT_EQ(result.exitStatus, 8);
    EXPECT_TRUE(IsStopLine(result.standardOutput, 8)) << result.standardOutput.substr(0, 200);
    EXPECT_EQ(result.standardError.rfind("zorbu: error 8 (insufficient memory)", 0), 0u)
        << result.standardError.substr(0, 200);
    EXPECT_EQ(SnapshotDifferences(before, TakeSnapshot(board.Root())), "");
}

}  // namespace

// Memory gone for good from any allocation on: the stop's own work needs none, so the run
// ends with one stop line, however long memory stays gone.
TEST(Limits, EveryAllocationFailingFromTheNthGivesOneStopWith8OrAWholeRun) {
    BoardTree board;
    WriteExactBoard(board);
    board.WriteFile("BBS/TEXT/FREEDL.TXT", EarlierList());
    const TreeSnapshot before = TakeSnapshot(board.Root());
    bool whole = false;
    for (long first = 1; !whole && first < 100'000; ++first) {
        SCOPED_TRACE("allocations fail from the " + std::to_string(first) + "th");
        ProgramRun run;
        run.program = ZORBU_FAULTY_BINARY;
        run.environment = board.Environment();
        run.environment["ZORBU_FAIL_ALLOCATIONS"] = std::to_string(first);
        run.workingFolder = board.Path("BBS");
        const ProgramResult result = RunProgram(run);
        ExpectWholeOrStoppedWith8(board, result, before);
        whole = result.exited && result.exitStatus == 0;
        if (HasFailure()) break;
    }
    EXPECT_TRUE(whole) << "no run got past its allocations";
}

// The same on the real binary under an address-space limit, from the lowest limit at which it
// is loaded at all to one at which it runs whole.
TEST(Limits, AnAddressSpaceLimitGivesOneStopWith8OrAWholeRun) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers reserve address space of their own";
#endif
    BoardTree board;
    WriteExactBoard(board);
    const auto loaded = [](const ProgramResult& result) {
        return result.exited && result.exitStatus != 127;
    };
    // The least limit, to 4 KiB, at which the loader gets the program going.
    long fails = 1L << 20;
    long works = 1L << 30;
    while (works - fails > (4L << 10)) {
        const long middle = fails + (works - fails) / 2;
        (loaded(RunUnderAddressLimit(board, middle)) ? works : fails) = middle;
    }
    board.WriteFile("BBS/TEXT/FREEDL.TXT", EarlierList());
    const TreeSnapshot before = TakeSnapshot(board.Root());
    int wholeRuns = 0;
    int stops = 0;
    for (long limit = works; wholeRuns < 16 && limit < works + (64L << 20); limit += 4L << 10) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        const ProgramResult result = RunUnderAddressLimit(board, limit);
        ExpectWholeOrStoppedWith8(board, result, before);
        if (HasFailure()) break;
        if (result.exited && result.exitStatus == 0) {
            ++wholeRuns;
            board.WriteFile("BBS/TEXT/FREEDL.TXT", EarlierList());
        } else {
            ++stops;
        }
    }
    EXPECT_EQ(wholeRuns, 16);
    EXPECT_GT(stops, 0) << "no limit met the program's own allocations";
}

// In a real terminal too, wherever the allocations start failing: one stop line with 8, and
// the terminal's settings put back. One pane runs the program again from each third
// allocation on until a run is whole, keeping each run's settings, output and status.
TEST(Limits, MemoryGoneForGoodInATerminalPutsItsSettingsBack) {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    constexpr long Step = 3;
    constexpr const char* Wrapper =
        "cd \"$1\" || exit 99\n"
        "first=1\n"
        "while [ $first -lt 100000 ]; do\n"
        "  stty -g >\"$STATE/stty-before.$first\"\n"
        "  ZORBU_FAIL_ALLOCATIONS=$first \"$2\" >\"$STATE/stdout.$first\"\n"
        "  status=$?\n"
        "  stty -g >\"$STATE/stty-after.$first\"\n"
        "  echo $status >\"$STATE/status.$first\"\n"
        "  [ $status -eq 0 ] && break\n"
        "  first=$((first + $3))\n"
        "done\n"
        "echo $first >\"$STATE/last\"; echo last >\"$NOTICE\"\n";
    BoardTree board;
    TempTree state;
    WriteExactBoard(board);
    PaneRun pane;
    pane.environment = board.Environment();
    pane.environment["TERM"] = "screen";
    pane.environment["STATE"] = state.Root();
    pane.command = {
        "/bin/sh",           "-c", Wrapper, "wrapper", board.Path("BBS"), ZORBU_FAULTY_BINARY,
        std::to_string(Step)};
    TmuxSession session(pane);
    ASSERT_TRUE(session.WaitForNotice("last", 60)) << session.Dump();
    const long last = std::stol(ReadHostFile(state.Path("last")));
    bool whole = false;
    int stops = 0;
    for (long first = 1; first <= last; first += Step) {
        SCOPED_TRACE("allocations fail from the " + std::to_string(first) + "th");
        const std::string run = "." + std::to_string(first);
        ASSERT_TRUE(HostFileExists(state.Path("status" + run)));
        const int status = std::stoi(ReadHostFile(state.Path("status" + run)));
        EXPECT_EQ(ReadHostFile(state.Path("stty-after" + run)),
                  ReadHostFile(state.Path("stty-before" + run)))
            << "the terminal's settings are not back";
        if (status == 0) {
            whole = true;
            EXPECT_EQ(first, last);
        } else {
            ++stops;
            EXPECT_EQ(status, 8);
            EXPECT_TRUE(IsStopLine(ReadHostFile(state.Path("stdout" + run)), 8));
        }
        if (HasFailure()) break;
    }
    EXPECT_TRUE(whole);
    EXPECT_GT(stops, 0);
}

// Without /proc (a chroot, some sandboxes) there are no change notices and no handle can be
// reopened through it: plain walks by path make the same list.
TEST(Limits, WithoutProcTheRunMakesTheSameList) {
    BoardTree board;
    WriteExactBoard(board, "games.dat");
    const std::string full = ExtraNames() + "CHESS.ZIP\r\n";
    ProgramRun run;
    run.program = "/usr/bin/unshare";
    run.arguments = {"--mount",    "--propagation",
                     "private",    "sh",
                     "-c",         "mount -t tmpfs none /proc && exec \"$0\"",
                     ZorbuBinary()};
    run.environment = board.Environment();
    run.workingFolder = board.Path("BBS");
    const ProgramResult result = RunProgram(run);
    if (result.exitStatus != 0 && !HostFileExists(board.Path("BBS/TEXT/FREEDL.TXT"))) {
        GTEST_SKIP() << "no mount namespace of our own here: " << result.standardError;
    }
    ExpectEnd(result, 0);
    // Nothing to tell the operator (a sanitizer build warns of the missing /proc itself).
    EXPECT_EQ(result.standardError.find("zorbu: "), std::string::npos) << result.standardError;
    EXPECT_TRUE(ReadHostFile(board.Path("BBS/TEXT/FREEDL.TXT")) == full);
}
