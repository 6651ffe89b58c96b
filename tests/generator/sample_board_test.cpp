// The sample board tree: it is what the builder makes, and a run on it gives the five-line list.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures/sample_board.h"
#include "tests/support/board_tree.h"

using testing_support::BoardTree;
using testing_support::ReadHostFile;

// Each test fills its own fresh temporary tree through the fixture. The first walks that tree and
// holds every regular file, byte for byte, against the file of the same relative path under
// examples/board. The second runs the program there and reads the list back from disk.
TEST(SampleBoard, TheShippedTreeIsWhatTheBuilderMakes) {
    BoardTree built;
    fixtures::WriteSampleBoard(built.Root());
    const std::filesystem::path shipped = ZORBU_SOURCE_ROOT "examples/board";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(built.Root())) {
        if (!entry.is_regular_file()) continue;
        const auto relative = std::filesystem::relative(entry.path(), built.Root());
        SCOPED_TRACE(relative.string());
        EXPECT_EQ(ReadHostFile((shipped / relative).string()), ReadHostFile(entry.path().string()));
        ++files;
    }
    // A walk that met no file would compare nothing and still pass, so this count must rise above
    // zero.
    EXPECT_GT(files, 0);
}

TEST(SampleBoard, ARunOnItListsItsFiveNames) {
    BoardTree board;
    fixtures::WriteSampleBoard(board.Root());
    auto environment = board.Environment();
    environment["PATH"] = board.Path("dos") + ":" + board.Path("bbs");
    const auto result = board.Run(environment);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, "");
    const std::string list = ReadHostFile(board.Path("bbs/text/FREEDL.TXT"));
    EXPECT_EQ(list, fixtures::SampleBoardList());
    // The literal size pins the fixture's expected text too, which could otherwise change together
    // with the program's output unnoticed.
    EXPECT_EQ(list.size(), 58u);
}
