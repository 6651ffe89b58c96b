// The real console in a real terminal (tmux): the picture against the model, the terminal's
// settings after every kind of end, the break key, typed keys, and what the environment says
// about colours, glyphs and whether there is a terminal to draw on.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/host_file.h"
#include "platform/posix/terminal/cp437_glyphs.h"
#include "tests/console/model_dump.h"
#include "tests/support/board_tree.h"
#include "tests/support/pane_picture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_tree.h"
#include "tests/support/tmux_session.h"

namespace {

using namespace testing_support;

// Runs the driver between two readings of the terminal's settings, records how it ended
// (128 + the signal for a death by signal), writes AFTER where the next program would, then
// reads one line as the next program would. IGNORED names signals the driver starts with
// ignored. The program's standard error stays on the pane; the shell's own word on a death by
// signal goes to a file, and no core is dumped.
constexpr const char* Wrapper =
    "ulimit -c 0\n"
    "trap : INT\n"
    "[ -z \"$IGNORED\" ] || trap '' $IGNORED\n"
    "stty -g >\"$STATE/stty-before\"\n"
    "if [ -n \"$STDOUT_FILE\" ]; then \"$@\" >\"$STDOUT_FILE\" 2>&1; else (\"$@\" 2>&3 3>&-); fi "
    "3>&2 2>\"$STATE/stderr\"\n"
    "status=$?\n"
    "stty -g >\"$STATE/stty-after\"\n"
    "[ -z \"$AFTER\" ] || printf %s \"$AFTER\"\n"
    "echo $status >\"$STATE/status\"; echo status >\"$NOTICE\"\n"
    "IFS= read -r typed\n"
    "printf %s \"$typed\" >\"$STATE/typed\"; echo typed >\"$NOTICE\"\n";

// One run of the driver in a pane. The defaults draw the header and end normally, so a test sets
// only what it is about.
struct Launch {
    std::string picture = "header";
    std::string ending = "normal";
    std::map<std::string, std::string> environment;  // over TERM=screen, LC_ALL=C.UTF-8
    int columns = 80;
    int rows = 25;
    // The wrapper then sends both standard output and standard error to the file STATE/stdout, and
    // neither of them reaches the pane.
    bool stdoutToFile = false;
};

enum class Glyphs { Utf8, Ascii };

// What the pane must show for a model byte. Without UTF-8 whatever lies outside 32 to 126 is
// expected as a question mark, so byte 1 is ☺ in one mode and ? in the other, and byte 255 is a
// space in one and ? in the other.
std::string ExpectedGlyph(std::uint8_t byte, Glyphs glyphs) {
    if (glyphs == Glyphs::Utf8) return std::string(posix::Cp437Utf8(byte));
    return byte >= 32 && byte <= 126 ? std::string(1, static_cast<char>(byte)) : "?";
}

// A final newline adds no empty last line, but empty lines in between are kept, so an index into
// the result is still a row number less one.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A test calls Start, then waits with WaitForPicture or WaitForEnd, and only then reads the state
// files or the pane. The waits rely on notices sent after the file they speak of is complete, so
// no test has to poll or guess a delay.
class TerminalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    }

    void TearDown() override {
        // The pane is null when SetUp skipped the test or the test never called Start.
        if (HasFailure() && pane_) std::cerr << pane_->Dump();
    }

    void Start(const Launch& launch) {
        // Kept because Picture needs the size of the pane to parse a capture.
        launch_ = launch;
        PaneRun run;
        run.columns = launch.columns;
        run.rows = launch.rows;
        run.environment = {{"TERM", "screen"},
                           {"LC_ALL", "C.UTF-8"},
                           {"PATH", "/usr/bin:/bin"},
                           {"STATE", state_.Root()}};
        if (launch.stdoutToFile) run.environment["STDOUT_FILE"] = state_.Path("stdout");
        // Applied after the defaults so that a test's value replaces them: {"LC_ALL", "C"} turns
        // the UTF-8 default off.
        for (const auto& [name, value] : launch.environment) run.environment[name] = value;
        // With sh -c the word after the script becomes $0, so "wrapper" fills that place and "$@"
        // in the script is exactly the driver and its three arguments.
        run.command = {"/bin/sh",           "-c",           Wrapper,       "wrapper",
                       ZORBU_SCREEN_DRIVER, launch.picture, launch.ending, state_.Root()};
        pane_ = std::make_unique<TmuxSession>(run);
    }

    bool HasStateFile(const std::string& name) const {
        return access(state_.Path(name).c_str(), F_OK) == 0;
    }

    std::string StateFile(const std::string& name) const { return ReadHostFile(state_.Path(name)); }

    // The driver has drawn its picture and written its pid.
    pid_t WaitForPicture() {
        // EXPECT and not ASSERT, since a method that returns a value cannot use the fatal form. A
        // failed wait therefore still reaches the return, which gives 0 when there is no pid file.
        // Callers must check for more than 0 before kill, because kill with pid 0 signals the
        // test's own process group.
        EXPECT_TRUE(pane_->WaitForNotice("pid")) << "the driver drew nothing";
        return HasStateFile("pid") ? static_cast<pid_t>(std::stol(StateFile("pid"))) : 0;
    }

    // The exit status, or 128 + the signal that ended the driver.
    int WaitForEnd() {
        if (!pane_->WaitForNotice("status")) {
            ADD_FAILURE() << "the driver did not end";
            // No status the shell can report is negative, so the caller's comparison fails as
            // well.
            return -1;
        }
        return std::stoi(StateFile("status"));
    }

    // Call it after WaitForEnd: the wrapper writes stty-after before it gives notice of the
    // status. Both files hold the output of stty -g, one line with all the settings, so comparing
    // the text is enough.
    void ExpectSettingsRestored() const {
        EXPECT_EQ(StateFile("stty-after"), StateFile("stty-before"))
            << "the terminal's settings are not back";
    }

    PanePicture Picture() const {
        return ParsePaneCapture(pane_->CaptureEscaped(), launch_.columns, launch_.rows);
    }

    // Every cell of the model against the pane: glyph always; background wherever tmux
    // reports the cell; foreground where something visible stands. Without colour no cell
    // may carry any.
    void ExpectPictureIsTheModel(const ModelDump& model, Glyphs glyphs, bool colour) const {
        // One capture serves all the cells, so they are compared at the same moment.
        const PanePicture picture = Picture();
        std::ostringstream mismatches;
        int count = 0;
        auto report = [&](int column, int row, const std::string& what) {
            // Past 20 mismatches only the text stops growing; the count goes on, and the check at
            // the end uses the count.
            if (++count <= 20) mismatches << "  " << column << "," << row << ": " << what << "\n";
        };
        for (int row = 1; row <= model.Rows; ++row) {
            for (int column = 1; column <= model.Columns; ++column) {
                const DumpedCell& expected = model.Cell(column, row);
                const PaneCell& shown = picture.Cell(column, row);
                const std::string glyph = ExpectedGlyph(expected.Byte, glyphs);
                if (shown.Glyph != glyph)
                    report(column, row, "glyph " + shown.Glyph + " for " + glyph);
                if (!colour) {
                    if (shown.Foreground != DefaultColour || shown.Background != DefaultColour)
                        report(column, row, "a colour was sent");
                    // Without colour the model's own colours say nothing about the pane, so the
                    // comparisons below are left out.
                    continue;
                }
                if (shown.Captured && shown.Background != expected.Background)
                    report(column, row,
                           "background " + std::to_string(shown.Background) + " for " +
                               std::to_string(expected.Background));
                // A space has no visible foreground, so a difference there is not counted.
                if (glyph != " " && shown.Foreground != expected.Foreground)
                    report(column, row,
                           "foreground " + std::to_string(shown.Foreground) + " for " +
                               std::to_string(expected.Foreground));
            }
        }
        EXPECT_EQ(count, 0) << "cells that differ from the model:\n" << mismatches.str();
        // The cursor must match too, so this check only suits ends that write nothing more to the
        // pane after the model was saved.
        EXPECT_EQ(pane_->Cursor(), (TmuxSession::Position{model.CursorColumn, model.CursorRow}));
    }

    // A row of the picture the end left, read from one capture taken at the first row asked
    // for: the program has ended, so its picture no longer changes.
    std::string PaneRow(int row) {
        // Ask for a row only after WaitForEnd. A call made earlier would keep an unfinished
        // picture for the rest of the test.
        if (!endRows_) endRows_ = Lines(pane_->CaptureText());
        // The capture may hold fewer lines than the pane has rows; a row beyond them reads as
        // empty.
        return row <= static_cast<int>(endRows_->size())
                   ? (*endRows_)[static_cast<std::size_t>(row - 1)]
                   : "";
    }

    TempTree state_;
    Launch launch_;
    std::optional<std::vector<std::string>> endRows_;
    // Declared after state_ and so destroyed before it: the session goes first, then the folder
    // its wrapper writes to.
    std::unique_ptr<TmuxSession> pane_;
};

// ---- The picture ----------------------------------------------------------------------------

struct PictureCase {
    // Also becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    std::map<std::string, std::string> environment;
    Glyphs glyphs;
    bool colour;
};

// GoogleTest finds this overload by the argument's type and prints the name in its messages
// instead of the bytes of the struct.
void PrintTo(const PictureCase& c, std::ostream* out) {
    *out << c.name;
}

class PictureTest : public TerminalTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PictureTest, TheTerminalShowsTheModelCellForCellWithItsCursor) {
    Launch launch;
    launch.picture = "picture";
    launch.environment = GetParam().environment;
    Start(launch);
    EXPECT_EQ(WaitForEnd(), 0);
    // The driver saves its model before it ends, and a normal end must leave the screen as it was,
    // so the final pane is compared with that file.
    ExpectPictureIsTheModel(ReadModelDump(state_.Path("model")), GetParam().glyphs,
                            GetParam().colour);
    ExpectSettingsRestored();
}

// NO_COLOR counts only when it is not empty. An empty LC_ALL, which has to be given to replace the
// default, lets LANG decide. The C locale changes the glyphs but keeps the colours.
INSTANTIATE_TEST_SUITE_P(
    Environments, PictureTest,
    ::testing::Values(
        PictureCase{"Utf8Colour", {}, Glyphs::Utf8, true},
        PictureCase{"NoColor", {{"NO_COLOR", "1"}}, Glyphs::Utf8, false},
        PictureCase{"EmptyNoColorKeepsColour", {{"NO_COLOR", ""}}, Glyphs::Utf8, true},
        PictureCase{"CLocale", {{"LC_ALL", "C"}}, Glyphs::Ascii, true},
        PictureCase{"LangUtf8", {{"LC_ALL", ""}, {"LANG", "C.UTF-8"}}, Glyphs::Utf8, true}),
    [](const ::testing::TestParamInfo<PictureCase>& test) { return test.param.name; });

TEST_F(TerminalTest, TheGlyphsAndTheWrappedStatusLineLookAsDrawn) {
    Launch launch;
    launch.picture = "picture";
    Start(launch);
    ASSERT_EQ(WaitForEnd(), 0);
    // Three scrolls moved everything up three rows. The glyph rows hold 80 one-column glyphs
    // each, so the last of them (byte 255, a space) falls in column 11.
    EXPECT_TRUE(PaneRow(6).starts_with(" ☺☻♦♣♠○♂♀♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼ !\"#$%&'()")) << PaneRow(6);
    // The driver leaves out 5 of the 256 bytes, so 251 glyphs fill three rows of 80 and 11 cells
    // of a fourth. Drawn from row 9, that fourth row is 12, now 9. Its eleventh cell is the space,
    // which the captured text does not keep.
    EXPECT_EQ(PaneRow(9), "⌡÷≈°∙·√ⁿ²■");
    // The text starts at column 80 - 4 = 76, so five letters fit in columns 76 to 80 and the other
    // seven continue on the next row.
    EXPECT_EQ(PaneRow(13).substr(75), "wrapp");
    EXPECT_TRUE(PaneRow(14).starts_with("ed-text")) << PaneRow(14);
    // A tab is drawn as its glyph and does not move to a tab stop; the backspace steps back over
    // X, and Y replaces it.
    EXPECT_EQ(PaneRow(16), "tab○Y");
    // The carriage return goes back to column 1 without erasing, so only the first letter is
    // replaced.
    EXPECT_EQ(PaneRow(17), "Zbcdef");
    // Written in columns 78 to 80 of row 25. Z fills the corner and scrolls at once, then the line
    // feed and the line end after "end" scroll twice more: 25 - 3 = 22.
    EXPECT_EQ(PaneRow(22), std::string(77, ' ') + "XYZ");
    EXPECT_EQ(PaneRow(23), "    after");
    // Drawn on the last row after two of the scrolls, so only the line end after "end" moved it,
    // from 25 to 24.
    EXPECT_EQ(PaneRow(24), std::string(59, ' ') + "xend");
    EXPECT_EQ(PaneRow(25), "");
}

TEST_F(TerminalTest, ATerminalTallerThan255RowsScrollsOnlyTheModelsRows) {
    Launch launch;
    launch.picture = "picture";
    launch.rows = 300;
    Start(launch);
    ASSERT_EQ(WaitForEnd(), 0);
    const ModelDump model = ReadModelDump(state_.Path("model"));
    // The model keeps rows in a byte and stops at 255, so 45 rows of this pane lie outside it.
    ASSERT_EQ(model.Rows, 255);
    ExpectPictureIsTheModel(model, Glyphs::Utf8, true);
    const PanePicture picture = Picture();
    for (int row = 256; row <= 300; ++row)
        EXPECT_EQ(picture.RowText(row), std::string(80, ' ')) << "row " << row;
    // tmux counts rows from 0, so this is the whole pane of 300 rows. A smaller region left behind
    // would make the next program scroll only part of its terminal.
    EXPECT_EQ(pane_->Format("#{scroll_region_upper} #{scroll_region_lower}"), "0 299");
}

// ---- Each kind of end -------------------------------------------------------------------

TEST_F(TerminalTest, ANormalEndLeavesThePictureTheCursorAndTheSettings) {
    Start(Launch{});
    EXPECT_EQ(WaitForEnd(), 0);
    ExpectSettingsRestored();
    EXPECT_EQ(PaneRow(1), "ZORBU v1.01 - FREEDL.TXT Generator for QARN");
    // The header picture ends by moving the cursor to column 1 of row 7; later tests look for what
    // follows the picture on that row.
    EXPECT_EQ(pane_->Cursor(), (TmuxSession::Position{1, 7}));
    // The wrapper's read waits for a whole line, so this file exists only if input arrived that no
    // test typed.
    EXPECT_FALSE(HasStateFile("typed")) << "keys reached the next program unasked";
}

TEST_F(TerminalTest, RunErrorShowsItsStopLineAtTheCursorAfterThePicture) {
    Launch launch;
    launch.ending = "runerror";
    Start(launch);
    EXPECT_EQ(WaitForEnd(), 5);
    ExpectSettingsRestored();
    EXPECT_EQ(PaneRow(3), "    a screen driver for tests");
    // The pane holds no line ends, so the CR LF that belongs to a stop line is added before the
    // check.
    EXPECT_TRUE(IsStopLine(PaneRow(7) + "\r\n", 5)) << PaneRow(7);
    // The reason follows on standard error, below the stop line, once the screen is put back.
    EXPECT_EQ(PaneRow(8), "zorbu: error 5 (access denied)");
    EXPECT_EQ(pane_->Cursor(), (TmuxSession::Position{1, 9}));
    // The colours are reset before the stop line is written.
    const PanePicture picture = Picture();
    const PaneCell& stop = picture.Cell(1, 7);
    EXPECT_EQ(stop.Foreground, DefaultColour);
    EXPECT_EQ(stop.Background, DefaultColour);
}

TEST_F(TerminalTest, TheStopLineGoesToStandardOutputAndTheScreenToTheTerminal) {
    Launch launch;
    launch.picture = "picture";
    launch.ending = "runerror";
    launch.stdoutToFile = true;
    Start(launch);
    EXPECT_EQ(WaitForEnd(), 5);
    const std::string output = StateFile("stdout");
    // The file also receives standard error, so only the first line is taken, with its newline. If
    // there were no newline, npos + 1 wraps to 0, the text is empty and the check fails.
    EXPECT_TRUE(IsStopLine(output.substr(0, output.find('\n') + 1), 5)) << output;
    // With both streams in the file, the pane must still hold the picture and the cursor exactly
    // as the model has them.
    ExpectPictureIsTheModel(ReadModelDump(state_.Path("model")), Glyphs::Utf8, true);
}

TEST_F(TerminalTest, AStatusRowOutOfRangeStopsWith201BeforeDrawingAnything) {
    Launch launch;
    launch.picture = "range";
    Start(launch);
    // The driver stops inside the drawing, before it writes its model or pid. This test therefore
    // waits for the end alone and reads no model.
    EXPECT_EQ(WaitForEnd(), 201);
    ExpectSettingsRestored();
    EXPECT_EQ(pane_->CaptureText().find("HIDDEN"), std::string::npos);
    EXPECT_EQ(PaneRow(1), "before");
    EXPECT_TRUE(IsStopLine(PaneRow(2) + "\r\n", 201)) << PaneRow(2);
}

TEST_F(TerminalTest, SigtermPutsTheTerminalBackAndEndsTheProgramByThatSignal) {
    Launch launch;
    launch.ending = "sleep";
    Start(launch);
    const pid_t driver = WaitForPicture();
    ASSERT_GT(driver, 0);
    ASSERT_EQ(kill(driver, SIGTERM), 0);
    // The shell reports a death by signal n as 128 + n, here 128 + 15 = 143. A program that caught
    // the signal and then exited normally would give its own status instead.
    EXPECT_EQ(WaitForEnd(), 128 + SIGTERM);
    ExpectSettingsRestored();
    EXPECT_EQ(PaneRow(1), "ZORBU v1.01 - FREEDL.TXT Generator for QARN");
}

TEST_F(TerminalTest, SighupPutsTheTerminalBackAndEndsTheProgramByThatSignal) {
    Launch launch;
    launch.ending = "sleep";
    Start(launch);
    const pid_t driver = WaitForPicture();
    ASSERT_GT(driver, 0);
    ASSERT_EQ(kill(driver, SIGHUP), 0);
    EXPECT_EQ(WaitForEnd(), 128 + SIGHUP);
    ExpectSettingsRestored();
}

// Every signal whose default ends the program is treated as SIGTERM is: the terminal's
// settings back, its colours reset, the cursor where the picture left it, and the program
// ended by that same signal. The faults are among them, sent as a crash would.
struct FatalSignal {
    // Used as the test's name, since a number alone would not tell which signal failed and differs
    // between systems.
    const char* name;
    int number;
};

void PrintTo(const FatalSignal& signal, std::ostream* out) {
    *out << signal.name;
}

class FatalSignalTest : public TerminalTest, public ::testing::WithParamInterface<FatalSignal> {};

TEST_P(FatalSignalTest, PutsTheTerminalBackAndEndsTheProgramByThatSignal) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's own handlers for the faults are kept, to report them.
    const int number = GetParam().number;
    // Skipped before Start, so no pane is opened for a signal that this build does not handle
    // itself.
    if (number == SIGSEGV || number == SIGBUS || number == SIGFPE)
        GTEST_SKIP() << "the sanitizer handles it";
#endif
    Launch launch;
    launch.ending = "sleep";
    // The wrapper prints this word right after the driver ends, without moving the cursor first,
    // so where it lands and how it looks show the state the driver left.
    launch.environment["AFTER"] = "next";
    Start(launch);
    const pid_t driver = WaitForPicture();
    ASSERT_GT(driver, 0);
    ASSERT_EQ(kill(driver, GetParam().number), 0);
    EXPECT_EQ(WaitForEnd(), 128 + GetParam().number);
    ExpectSettingsRestored();
    EXPECT_EQ(PaneRow(1), "ZORBU v1.01 - FREEDL.TXT Generator for QARN");
    // What comes next starts at the picture's cursor, in the terminal's own colours.
    EXPECT_EQ(PaneRow(7), "next");
    const PanePicture picture = Picture();
    const PaneCell& next = picture.Cell(1, 7);
    EXPECT_EQ(next.Foreground, DefaultColour);
    EXPECT_EQ(next.Background, DefaultColour);
}

// SIGTERM and SIGHUP have tests of their own above. SIGKILL cannot be caught, so no program could
// put the terminal back after it.
INSTANTIATE_TEST_SUITE_P(
    EndingSignals, FatalSignalTest,
    ::testing::Values(FatalSignal{"SIGALRM", SIGALRM}, FatalSignal{"SIGUSR1", SIGUSR1},
                      FatalSignal{"SIGUSR2", SIGUSR2}, FatalSignal{"SIGXCPU", SIGXCPU},
                      FatalSignal{"SIGVTALRM", SIGVTALRM}, FatalSignal{"SIGPROF", SIGPROF},
                      FatalSignal{"SIGABRT", SIGABRT}, FatalSignal{"SIGSEGV", SIGSEGV},
                      FatalSignal{"SIGBUS", SIGBUS}, FatalSignal{"SIGFPE", SIGFPE},
                      FatalSignal{"SIGILL", SIGILL}, FatalSignal{"SIGTRAP", SIGTRAP},
                      FatalSignal{"SIGSYS", SIGSYS}, FatalSignal{"SIGPOLL", SIGPOLL},
                      FatalSignal{"SIGPWR", SIGPWR}, FatalSignal{"SIGSTKFLT", SIGSTKFLT},
                      FatalSignal{"SIGRTMIN", SIGRTMIN}, FatalSignal{"SIGRTMAX", SIGRTMAX}),
    [](const ::testing::TestParamInfo<FatalSignal>& test) { return test.param.name; });

// A signal ignored when the program starts (nohup ignores SIGHUP) stays ignored.
TEST_F(TerminalTest, ASignalIgnoredAtTheStartStaysIgnored) {
    Launch launch;
    launch.ending = "sleep";
    // The wrapper ignores these with trap '', and an ignored signal stays ignored in the programs
    // a shell starts. The driver therefore begins with both ignored.
    launch.environment["IGNORED"] = "HUP USR1";
    Start(launch);
    const pid_t driver = WaitForPicture();
    ASSERT_GT(driver, 0);
    ASSERT_EQ(kill(driver, SIGHUP), 0);
    ASSERT_EQ(kill(driver, SIGUSR1), 0);
    // Written after both signals, so the driver is still asleep when they are sent. The status 0
    // then shows that neither ended it; a death by SIGHUP would give 129.
    state_.WriteFile("release", "");
    EXPECT_EQ(WaitForEnd(), 0);
    ExpectSettingsRestored();
}

// ---- The break key and typed keys ---------------------------------------------------------

TEST_F(TerminalTest, WhileRunningKeysAreNotEchoedAndQuitAndSuspendAreOff) {
    Launch launch;
    launch.ending = "sleep";
    Start(launch);
    ASSERT_GT(WaitForPicture(), 0);
    ProgramRun stty;
    stty.program = "/bin/stty";
    // stty runs outside the pane and opens the pane's terminal by name, so it reads the settings
    // while the driver sleeps and without typing anything there.
    stty.arguments = {"-a", "-F", pane_->Format("#{pane_tty}")};
    // The C locale keeps the words of stty's output untranslated for the searches below.
    stty.environment = {{"LC_ALL", "C"}};
    const ProgramResult settings = RunProgram(stty);
    ASSERT_TRUE(settings.exited && settings.exitStatus == 0) << settings.standardError;
    const std::string& text = settings.standardOutput;
    std::vector<std::string> flags;
    std::istringstream words(text);
    for (std::string word; words >> word;) flags.push_back(word);
    // Whole words are compared, because a search for "echo" in the text would also match "-echo"
    // and "echoe".
    auto has = [&](const std::string& flag) {
        return std::find(flags.begin(), flags.end(), flag) != flags.end();
    };
    EXPECT_TRUE(has("-echo")) << text;
    // Signals from keys stay on for the break key, so quit and suspend have to be switched off one
    // by one, as the two checks of their characters show.
    EXPECT_TRUE(has("isig")) << text;
    // With noflsh the terminal does not throw away queued input when the break key is pressed;
    // dropping it is left to the program.
    EXPECT_TRUE(has("noflsh")) << text;
    EXPECT_TRUE(has("icanon")) << text;
    EXPECT_NE(text.find("quit = <undef>;"), std::string::npos) << text;
    EXPECT_NE(text.find("susp = <undef>;"), std::string::npos) << text;

    // A working quit key would end the driver by SIGQUIT with status 131, and a working suspend
    // key would stop it, so that the wait for its end would fail.
    pane_->SendKeys({"C-\\"});
    pane_->SendKeys({"C-z"});
    fixtures::WriteHostFile(state_.Path("release"), "");
    EXPECT_EQ(WaitForEnd(), 0) << "the quit or suspend key reached the program";
    ExpectSettingsRestored();
}

TEST_F(TerminalTest, KeysTypedDuringTheRunStayQueuedForTheNextProgram) {
    Launch launch;
    launch.ending = "sleep";
    Start(launch);
    ASSERT_GT(WaitForPicture(), 0);
    pane_->SendText("hello");
    // The wrapper's read returns only at the end of a line, so without Enter the notice "typed"
    // would not come.
    pane_->SendKeys({"Enter"});
    fixtures::WriteHostFile(state_.Path("release"), "");
    EXPECT_EQ(WaitForEnd(), 0);
    ASSERT_TRUE(pane_->WaitForNotice("typed"));
    EXPECT_EQ(StateFile("typed"), "hello");
    EXPECT_EQ(pane_->CaptureText().find("hello"), std::string::npos) << "typed keys were echoed";
}

TEST_F(TerminalTest, ABreakWhileDrawingEndsWith255AndShowsTheCaret) {
    Launch launch;
    launch.ending = "drawing";
    Start(launch);
    ASSERT_GT(WaitForPicture(), 0);
    // The pid is given before the redrawing begins, so this waits until the status line is on the
    // pane and the break falls among the writes.
    ASSERT_TRUE(pane_->WaitForText("drawing"));
    pane_->SendKeys({"C-c"});
    // KeepDrawing does not ask whether a break is waiting, so it is the console code it calls that
    // acts on the key.
    EXPECT_EQ(WaitForEnd(), 255);
    ExpectSettingsRestored();
    // Row 22 is where the status line is redrawn: the caret appears at the place of the last
    // write, and the cursor goes to the start of the next row.
    EXPECT_NE(PaneRow(22).find("^C"), std::string::npos) << PaneRow(22);
    EXPECT_EQ(pane_->Cursor(), (TmuxSession::Position{1, 23}));
}

// Both endings sleep first, and the break wakes them. One then asks for a normal end with 0 and
// the other for run error 5, yet both must give 255.
struct WaitingBreakCase {
    const char* name;
    const char* ending;
};

void PrintTo(const WaitingBreakCase& c, std::ostream* out) {
    *out << c.name;
}

class WaitingBreakTest : public TerminalTest,
                         public ::testing::WithParamInterface<WaitingBreakCase> {};

TEST_P(WaitingBreakTest, ABreakBetweenWritesIsActedOnAtTheEndAndDropsTypedKeys) {
    Launch launch;
    launch.ending = GetParam().ending;
    Start(launch);
    ASSERT_GT(WaitForPicture(), 0);
    // No Enter follows, so these letters are still an unfinished line when the break comes. If
    // they were kept, the wrapper would read "abcxyz" below.
    pane_->SendText("abc");
    pane_->SendKeys({"C-c"});
    EXPECT_EQ(WaitForEnd(), 255);
    ExpectSettingsRestored();
    EXPECT_EQ(PaneRow(7), "^C") << "a break shows ^C and no stop line";
    EXPECT_EQ(pane_->Cursor(), (TmuxSession::Position{1, 8}));
    // What is typed after the end reaches the next program alone.
    pane_->SendText("xyz");
    pane_->SendKeys({"Enter"});
    ASSERT_TRUE(pane_->WaitForNotice("typed"));
    EXPECT_EQ(StateFile("typed"), "xyz");
}

INSTANTIATE_TEST_SUITE_P(Ends, WaitingBreakTest,
                         ::testing::Values(WaitingBreakCase{"NormalEnd", "sleep"},
                                           WaitingBreakCase{"RunError", "sleep-runerror"}),
                         [](const ::testing::TestParamInfo<WaitingBreakCase>& test) {
                             return test.param.name;
                         });

// ---- No terminal to draw on -------------------------------------------------------------

TEST_F(TerminalTest, ADumbTerminalIsLeftAloneAndTheRunIsTheSame) {
    Launch launch;
    launch.picture = "picture";
    launch.ending = "runerror";
    // Replaces the whole map of this launch, but Start still supplies the other defaults and lets
    // this TERM win over its own.
    launch.environment = {{"TERM", "dumb"}};
    Start(launch);
    EXPECT_EQ(WaitForEnd(), 5);
    ExpectSettingsRestored();
    const std::vector<std::string> lines = Lines(pane_->CaptureText());
    // Fatal, because the next line reads the first element.
    ASSERT_FALSE(lines.empty());
    // Nothing may be drawn before the stop line, so it stands on the first row of the pane and not
    // at the cursor of the picture.
    EXPECT_TRUE(IsStopLine(lines[0] + "\r\n", 5)) << "only the stop line shows: " << lines[0];
}

}  // namespace
