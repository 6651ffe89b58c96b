// TextFile: line input by the bytes of the file, line output in 128-byte blocks, and opens.
#include "fileio/text_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "fileio/check_io.h"
#include "platform/host_services.h"
#include "tests/fileio/drive_c.h"

using testing_support::HostFileExists;
using testing_support::ReadHostFile;

namespace {

// Exercises text input and output on drive C: and checks the results against the host's own view
// of the files. This helper takes raw bytes through open, end test, line reads and close, so the
// input table needs only bytes and expected lines. The output tests rely on buffering: full blocks
// are handed over during writing, the rest at the close, and the file gets its name only then.
// Operations report through the shared IoStatus, which is therefore checked directly after them.
std::vector<std::string> ReadAllLines(const std::string& bytes) {
    DriveC().WriteFile("text/in.txt", bytes);
    TextFile file;
    OpenTextInput(file, "C:\\TEXT\\IN.TXT");
    EXPECT_EQ(IoStatus, DosError::None);
    std::vector<std::string> lines;
    // The limit of 100 lines ends the loop even if the end of the text is never reported.
    while (!TextAtEnd(file) && lines.size() < 100) {
        lines.emplace_back(ReadLine(file).View());
        EXPECT_EQ(IoStatus, DosError::None);
    }
    EXPECT_TRUE(TextAtEnd(file)) << "the end stays";
    CloseText(file);
    EXPECT_EQ(IoStatus, DosError::None);
    return lines;
}

std::string Letters(std::size_t count) {
    std::string text;
    // The cycling alphabet shows where a line was cut: letter 255 is a u, so a cut one place off
    // gives a different ending.
    for (std::size_t i = 0; i < count; ++i) text += static_cast<char>('a' + i % 26);
    return text;
}

}  // namespace

TEST(ReadLine, SplitsTheBytesOfTheFileIntoLines) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::string bytes;
        Lines expected;
        std::string comment;
    };
    // Only the first 255 characters of a line are kept, and the rest is dropped up to the line
    // end, so after 300 letters the next read gives "C", not the other 45. With 127 x and CR LF,
    // the CR is byte 128 and the LF opens the next block; the pair must still count as one line
    // end.
    const Case cases[] = {
        {"", {}, "an empty file is at its end at once"},
        {"A\r\nB", {"A", "B"}, "a last line without a line end"},
        {"A\r\nB\r\n", {"A", "B"}, "no empty third line"},
        {"A\rB", {"A", "B"}, "CR alone ends a line"},
        {"A\nB\n", {"A", "B"}, "LF alone ends a line, as this host's editors write it"},
        {"A\n\nB", {"A", "", "B"}, "LF LF: an empty line between"},
        {"A\r\nB\nC\rD", {"A", "B", "C", "D"}, "CR LF, LF and CR mixed in one file"},
        {"A\n\r\nB", {"A", "", "B"}, "LF then CR LF: two line ends"},
        {Letters(300) + "\nC", {Letters(255), "C"}, "the rest of a long line ends at LF"},
        {std::string(127, 'x') + "\nY", {std::string(127, 'x'), "Y"}, "LF as a block's first byte"},
        {"X\r\r\nY", {"X", "", "Y"}, "CR CR LF: an empty line between"},
        {"A\r\n\x1A"
         "B\r\n",
         {"A"},
         "26 ends the text for good"},
        {"AB\x1A"
         "CD\r\n",
         {"AB"},
         "26 inside a line ends it and the text"},
        {Letters(300) + "\r\nC", {Letters(255), "C"}, "a long line gives its first 255"},
        {Letters(255) + "\r\nC", {Letters(255), "C"}, "exactly 255, then its line end"},
        {Letters(300) + "\x1A"
                        "C",
         {Letters(255)},
         "the rest of a long line stops at 26"},
        {std::string("\t\0\xE9\r\n", 5), {std::string("\t\0\xE9", 3)}, "bytes pass unchanged"},
        {std::string(127, 'x') + "\r\nY", {std::string(127, 'x'), "Y"}, "CR and LF in two blocks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        EXPECT_EQ(ReadAllLines(c.bytes), c.expected);
    }
}

TEST(WriteLine, PutsTheTextAndCrLf) {
    TextFile file;
    CreateTextOutput(file, "C:\\TEXT\\ABC.TXT");
    ASSERT_EQ(IoStatus, DosError::None);
    WriteLine(file, "ABC");
    // The five bytes do not fill a block, so they reach the file only through this close.
    CloseText(file);
    EXPECT_EQ(IoStatus, DosError::None);
    EXPECT_EQ(ReadHostFile(DriveC().Path("text/ABC.TXT")), "ABC\r\n");
}

TEST(WriteLine, HandsOverWholeBlocksUntilTheClose) {
    TextFile file;
    CreateTextOutput(file, "C:\\TEXT\\BLOCKS.TXT");
    ASSERT_EQ(IoStatus, DosError::None);
    // Each line takes 11 + 2 = 13 bytes, so 60 lines make 780: six blocks of 128 are handed over,
    // 768 bytes, and 12 wait for the close.
    for (int i = 0; i < 60; ++i) WriteLine(file, "ABCDEFGHIJK");
    std::uint64_t handedOver = 0;
    // Measures through the open handle, since the file cannot yet be found by its name.
    EXPECT_EQ(platform::MeasureFile(file.handle, handedOver), DosError::None);
    EXPECT_EQ(handedOver, 768u);
    EXPECT_FALSE(HostFileExists(DriveC().Path("text/BLOCKS.TXT"))) << "the file has its name "
                                                                      "only once it is whole";
    CloseText(file);
    EXPECT_EQ(IoStatus, DosError::None);
    EXPECT_EQ(ReadHostFile(DriveC().Path("text/BLOCKS.TXT")).size(), 780u);
}

TEST(CreateTextOutput, ReplacesOrRefuses) {
    DriveC().WriteFile("text/old.txt", "old contents");
    DriveC().WriteFile("text/locked.txt", "keep");
    DriveC().MakeReadOnly("text/locked.txt");
    DriveC().MakeFolder("text/folder.txt");
    DriveC().WriteFile("text/cut", "keep");
    struct Case {
        std::string name;
        DosError expected;
        std::string comment;
    };
    // The NUL case needs its length of 16; without it the string would end at CUT and name the
    // existing file, which must keep its contents.
    const Case cases[] = {
        {"C:\\TEXT\\OLD.TXT", DosError::None, "an existing file is emptied"},
        {"C:\\TEXT\\LOCKED.TXT", DosError::AccessDenied, "read-only, even as root"},
        {"C:\\TEXT\\FOLDER.TXT", DosError::AccessDenied, "a folder of that name"},
        {"C:\\NOWHERE\\NEW.TXT", DosError::PathNotFound, "a missing folder"},
        {std::string("C:\\TEXT\\CUT\0.TXT", 16), DosError::PathNotFound, "a NUL inside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        TextFile file;
        CreateTextOutput(file, ShortText(std::string_view(c.name)));
        EXPECT_EQ(IoStatus, c.expected);
        EXPECT_EQ(file.mode, c.expected == DosError::None ? TextMode::Output : TextMode::Closed);
        // A refused create leaves the file closed, and closing it again would set IoStatus to
        // FileNotOpen.
        if (file.mode != TextMode::Closed) CloseText(file);
    }
    // Nothing was written between create and close, so the old contents are replaced by an empty
    // file.
    EXPECT_EQ(ReadHostFile(DriveC().Path("text/old.txt")), "");
    EXPECT_EQ(ReadHostFile(DriveC().Path("text/locked.txt")), "keep");
    EXPECT_EQ(ReadHostFile(DriveC().Path("text/cut")), "keep");
}

TEST(OpenTextInput, ANameOf90CharactersOpensTheFileItNames) {
    // Cutting the name at 79 characters would name another file on a host with long paths.
    const std::string folder = "deep/" + std::string(71, 'd');
    DriveC().WriteFile(folder + "/target.txt", "whole\r\n");
    const std::string name = "C:\\DEEP\\" + std::string(71, 'd') + "\\TARGET.TXT";
    // The name is 8 + 71 + 11 = 90 characters; the check keeps the case past 79 if a part is
    // edited.
    ASSERT_EQ(name.size(), 90u);
    TextFile file;
    OpenTextInput(file, ShortText(std::string_view(name)));
    ASSERT_EQ(IoStatus, DosError::None);
    EXPECT_EQ(ReadLine(file), "whole");
    CloseText(file);
}

TEST(OpenTextInput, ANulEndsTheName) {
    DriveC().WriteFile("text/short.txt", "short\r\n");
    TextFile file;
    // The view is 22 long: 17 for the path, the NUL, then JUNK. Opening for input stops at the NUL
    // and finds the file, whereas CreateTextOutput refuses such a name.
    OpenTextInput(file, ShortText(std::string_view("C:\\TEXT\\SHORT.TXT\0JUNK", 22)));
    ASSERT_EQ(IoStatus, DosError::None);
    EXPECT_EQ(ReadLine(file), "short");
    CloseText(file);
}

TEST(TextFile, OperationsInTheWrongModeFail) {
    // A file that was never opened gives a different error for each kind of use: reading and the
    // end test report the input error, writing the output error, and closing the general one.
    TextFile file;
    ReadLine(file);
    EXPECT_EQ(IoStatus, DosError::FileNotOpenForInput);
    TextAtEnd(file);
    EXPECT_EQ(IoStatus, DosError::FileNotOpenForInput);
    WriteLine(file, "x");
    EXPECT_EQ(IoStatus, DosError::FileNotOpenForOutput);
    CloseText(file);
    EXPECT_EQ(IoStatus, DosError::FileNotOpen);
    // The errors here are expected, so the shared status is cleared for the code that runs next.
    IoStatus = DosError::None;
}

TEST(WriteLine, AFullDiskIs101AndLeavesTheOldFileAsItWas) {
    const std::string old = Letters(700);
    DriveC().WriteFile("text/FULL.TXT", old);
    const auto fillPast300Bytes = [] {
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 300;
        // The limit applies to the process that sets it, so this must run in the death-test child;
        // in the parent it would also cap the files of later tests.
        setrlimit(RLIMIT_FSIZE, &limit);
        TextFile file;
        CreateTextOutput(file, "C:\\TEXT\\FULL.TXT");
        CheckIo();
        for (int i = 0; i < 40; ++i) {
            WriteLine(file, "ABCDEFGHIJK");
            CheckIo();
        }
    };
    EXPECT_EXIT(fillPast300Bytes(), testing::ExitedWithCode(101), "");
    // The child stopped before any close, so the unfinished output did not take over the name, and
    // the 700 old letters are still there.
    EXPECT_TRUE(ReadHostFile(DriveC().Path("text/FULL.TXT")) == old);
}
