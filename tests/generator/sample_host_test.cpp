// The sample host tree: it is what the builder makes, and a run on it gives the five-line list.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures/sample_host.h"
#include "tests/support/zorbu_host.h"

using testing_support::ReadHostFile;
using testing_support::ZorbuHost;

// Both tests build a new temporary host from the fixture rather than working in the shipped
// folder. One compares the built files with those under examples/host, going from built to
// shipped. The other runs the program with a PATH of two host folders and checks its exit status,
// its silence and its list file.
TEST(SampleHost, TheShippedTreeIsWhatTheBuilderMakes) {
    ZorbuHost built;
    fixtures::WriteSampleHost(built.Root());
    const std::filesystem::path shipped = ZORBU_SOURCE_ROOT "examples/host";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(built.Root())) {
        if (!entry.is_regular_file()) continue;
        const auto relative = std::filesystem::relative(entry.path(), built.Root());
        SCOPED_TRACE(relative.string());
        EXPECT_EQ(ReadHostFile((shipped / relative).string()), ReadHostFile(entry.path().string()));
        ++files;
    }
    // Guards against an empty walk, in which the loop's comparisons would never have run.
    EXPECT_GT(files, 0);
}

TEST(SampleHost, ARunOnItListsItsFiveNames) {
    ZorbuHost host;
    fixtures::WriteSampleHost(host.Root());
    auto environment = host.Environment();
    environment["PATH"] = host.Path("dos") + ":" + host.Path("bbs");
    const auto result = host.Run(environment);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, "");
    const std::string list = ReadHostFile(host.Path("bbs/text/FREEDL.TXT"));
    EXPECT_EQ(list, fixtures::SampleHostList());
    // Checked apart from the text above, so that a change to the fixture's own list shows up as
    // well.
    EXPECT_EQ(list.size(), 58u);
}
