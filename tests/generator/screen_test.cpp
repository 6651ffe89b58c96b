// The run's screen in a real terminal (tmux): the header and its colours, the status rows as
// the stages leave them, the not-found message, the stop line at the cursor, and the
// terminal's settings put back.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/sample_board.h"
#include "tests/support/board_tree.h"
#include "tests/support/pane_picture.h"
#include "tests/support/tmux_session.h"

namespace {

using namespace testing_support;

// Runs zorbu from a folder between two readings of the terminal's settings.
constexpr const char* Wrapper =
    "cd \"$1\" || exit 99\n"
    "stty -g >\"$STATE/stty-before\"\n"
    "\"$2\" $3\n"
    "status=$?\n"
    "stty -g >\"$STATE/stty-after\"\n"
    "echo $status >\"$STATE/status\"; echo status >\"$NOTICE\"\n";

constexpr int White = 15, Yellow = 14, LightMagenta = 13, LightBlue = 9, LightGrey = 7;

class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
        FreshBoard();
    }

    void TearDown() override { DumpOnFailure(); }

    void DumpOnFailure() const {
        if (HasFailure() && pane_) std::cerr << pane_->Dump();
    }

    // A new empty drive C: holding only the folder BBS, for the next case of a table.
    void FreshBoard() {
        DumpOnFailure();
        pane_.reset();
        board_ = std::make_unique<BoardTree>();
        state_ = std::make_unique<TempTree>();
        board_->MakeFolder("bbs");
    }

    // Runs zorbu on the host from C:\BBS and waits for its end; returns the exit status.
    int RunInTerminal(const std::string& argument = "") {
        PaneRun run;
        run.environment = board_->Environment();
        run.environment["TERM"] = "screen";
        run.environment["STATE"] = state_->Root();
        run.command = {"/bin/sh",           "-c",          Wrapper, "wrapper",
                       board_->Path("bbs"), ZorbuBinary(), argument};
        pane_ = std::make_unique<TmuxSession>(run);
        if (!pane_->WaitForNotice("status")) {
            ADD_FAILURE() << "zorbu did not end";
            return -1;
        }
        EXPECT_EQ(ReadHostFile(state_->Path("stty-after")),
                  ReadHostFile(state_->Path("stty-before")))
            << "the terminal's settings are not back";
        picture_ = ParsePaneCapture(pane_->CaptureEscaped(), 80, 25);
        return std::stoi(ReadHostFile(state_->Path("status")));
    }

    std::string Row(int row) const {
        std::string text = picture_.RowText(row);
        return text.erase(text.find_last_not_of(' ') + 1);
    }

    // The colours of a run of cells that all carry the same foreground on black.
    void ExpectColours(int row, int from, int to, int foreground) const {
        for (int column = from; column <= to; ++column) {
            SCOPED_TRACE("column " + std::to_string(column) + ", row " + std::to_string(row));
            EXPECT_EQ(picture_.Cell(column, row).Foreground, foreground);
            EXPECT_EQ(picture_.Cell(column, row).Background, 0);
        }
    }

    void ExpectHeader() const {
        EXPECT_EQ(Row(1), "ZORBU v1.01 - FREEDL.TXT Generator for QARN");
        EXPECT_EQ(Row(2), std::string(43, '~'));
        EXPECT_EQ(Row(3), "    Lists the files callers may download free");
        EXPECT_EQ(Row(4), "");
        ExpectColours(1, 1, 43, White);
        ExpectColours(2, 1, 43, LightBlue);
        ExpectColours(3, 5, 45, White);
    }

    // "Label: value" from column 2: the label white, ": " yellow, the value light magenta.
    void ExpectStatusColours(int row, int labelLength, int valueLength) const {
        ExpectColours(row, 2, 1 + labelLength, White);
        ExpectColours(row, 2 + labelLength, 3 + labelLength, Yellow);
        ExpectColours(row, 4 + labelLength, 3 + labelLength + valueLength, LightMagenta);
    }

    std::unique_ptr<BoardTree> board_;
    std::unique_ptr<TempTree> state_;
    std::unique_ptr<TmuxSession> pane_;
    PanePicture picture_;
};

TEST_F(ScreenTest, TheSampleBoardsRunEndsWithCompleteAndTheCount) {
    fixtures::WriteSampleBoard(board_->Root());
    EXPECT_EQ(RunInTerminal(), 0);
    ExpectHeader();
    EXPECT_EQ(Row(5), " Database: Complete!");
    EXPECT_EQ(Row(6), " Total Files: 5");
    ExpectStatusColours(5, 8, 9);
    ExpectStatusColours(6, 11, 1);
    EXPECT_EQ(pane_->Cursor(), (TmuxSession::Position{1, 7}));
    EXPECT_EQ(ReadHostFile(board_->Path("bbs/text/FREEDL.TXT")), fixtures::SampleBoardList());
}

TEST_F(ScreenTest, WithoutSysPathsTheMessageStandsOnRow7) {
    EXPECT_EQ(RunInTerminal(), 0);
    ExpectHeader();
    EXPECT_EQ(Row(5), "");
    EXPECT_EQ(Row(7), "SYSPATHS.CFG not found!");
    ExpectColours(7, 1, 23, LightGrey);
    // Where it was looked for follows on standard error, below the restored screen.
    EXPECT_EQ(Row(8), "zorbu: SYSPATHS.CFG not found; looked for, in this order:");
    EXPECT_GT(pane_->Cursor().row, 9);
}

TEST_F(ScreenTest, ZorbuTxtIsShownByItsFullPathWithTheCountBeforeIt) {
    struct Case {
        std::string inCurrent, inListDir, shown;
    };
    const Case cases[] = {
        {"here.zip\r\n", "there.zip\r\n", "C:\\BBS\\ZORBU.TXT"},
        {"", "", "C:\\BBS\\TEXT\\ZORBU.TXT"},  // an empty file in ListDir
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        FreshBoard();
        board_->WriteStandardSysPaths();
        if (!c.inCurrent.empty()) board_->WriteFile("bbs/zorbu.txt", c.inCurrent);
        board_->WriteFile("bbs/text/zorbu.txt", c.inListDir);
        // No ZORBU.CFG: the run stops right after this stage, with its rows still showing.
        EXPECT_EQ(RunInTerminal(), 2);
        EXPECT_EQ(Row(5), " Database: " + c.shown);
        EXPECT_EQ(Row(6), " Total Files: 0");
        ExpectStatusColours(5, 8, static_cast<int>(c.shown.size()));
        EXPECT_EQ(Row(7).substr(0, 21), "Runtime error 002 at ") << "the stop line at the cursor";
        // The reason comes below the restored screen, never inside the drawn rows.
        EXPECT_EQ(Row(8).rfind("zorbu: error 2 (file not found) opening C:\\BBS\\ZORBU.CFG", 0), 0u)
            << Row(8);
    }
}

TEST_F(ScreenTest, ADatabaseFoundOnlyInTheCurrentDirectoryIsShownInDatabaseDir) {
    board_->WriteStandardSysPaths();
    board_->WriteFile("bbs/zorbu.txt", "a.zip\r\nb.zip\r\n");
    board_->WriteFile("bbs/zorbu.cfg", "here\r\n");
    board_->WriteDatabase("bbs/here.dat", {"X.ZIP"});
    EXPECT_EQ(RunInTerminal(), 2);
    EXPECT_EQ(Row(5), " Database: C:\\BBS\\DATA\\HERE.DAT");
    EXPECT_EQ(Row(6), " Total Files: 2");
}

TEST_F(ScreenTest, AShorterDatabasePathLeavesTheOldTailOnlyPast20Characters) {
    // The second database is read-only, so the run stops with its path on row 5, drawn over
    // the first one's.
    const std::string second = "C:\\BBS\\DATA\\B.DAT";
    for (const std::size_t longer : {std::size_t{20}, std::size_t{21}, std::size_t{35}}) {
        SCOPED_TRACE(longer);
        FreshBoard();
        board_->WriteStandardSysPaths();
        const std::string firstName(longer + 1, 'l');  // "B" and the first name differ by this
        board_->WriteFile("bbs/zorbu.cfg", firstName + "\r\nb\r\n");
        board_->WriteDatabase("bbs/data/" + firstName + ".dat", {"A.ZIP"});
        board_->WriteDatabase("bbs/data/b.dat", {"B.ZIP"});
        board_->MakeReadOnly("bbs/data/b.dat");
        EXPECT_EQ(RunInTerminal(), 5);
        std::string first = "C:\\BBS\\DATA\\" + std::string(longer + 1, 'L') + ".DAT";
        std::string shown = " Database: " + second + std::string(20, ' ');
        const std::string old = " Database: " + first;
        if (old.size() > shown.size()) shown += old.substr(shown.size());
        shown.erase(shown.find_last_not_of(' ') + 1);
        EXPECT_EQ(Row(5), shown);
        EXPECT_EQ(Row(6), " Total Files: 1");
    }
}

}  // namespace

TEST_F(ScreenTest, ACheckDrawsNothingAndPrintsItsReport) {
    fixtures::WriteSampleBoard(board_->Root());
    EXPECT_EQ(RunInTerminal("--check"), 0);
    EXPECT_EQ(Row(1).rfind("check: drive C: is ", 0), 0u) << "no header drawn before the report";
    EXPECT_FALSE(HostFileExists(board_->Path("bbs/text/FREEDL.TXT")));
}
