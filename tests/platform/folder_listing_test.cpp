// Folder listings kept for lookups in another letter case: they follow the folder as it
// changes during a run, and stay right across many entries and more folders than are kept.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "platform/host_services.h"
#include "platform/posix/listings/folder_listing.h"
#include "tests/platform/host_setup.h"
#include "tests/support/drive_setup.h"

namespace {

using platform_testing::ReadDosFile;
using testing_support::DriveSetup;
using testing_support::DriveTree;

class FolderListing : public testing::Test {
  protected:
    FolderListing() {
        tree_.MakeFolder("c/dir");
        tree_.MapDrive('C', "c");
        setup_.emplace(tree_, "c");
    }

    static bool Found(const std::string& path) {
        std::uint8_t attributes = 0;
        return platform::LookUpAttributes(path, attributes) == DosError::None;
    }

    DriveTree tree_;
    std::optional<DriveSetup> setup_;
};

TEST_F(FolderListing, FileMadeRightAfterALookupInTheSameFolderIsFound) {
    tree_.WriteFile("c/dir/first.txt", "first");
    ASSERT_EQ(ReadDosFile(R"(C:\DIR\FIRST.TXT)"), "first");
    // Each file follows a lookup that has just listed the folder, often within the same tick
    // of the clock that stamps the folder's times.
    for (int i = 0; i < 50; ++i) {
        const std::string name = "new" + std::to_string(i) + ".txt";
        EXPECT_FALSE(Found(R"(C:\DIR\)" + name + "X")) << "lists the folder again";
        tree_.WriteFile("c/dir/" + name, name);
        std::string upper = name;
        for (char& byte : upper) byte = static_cast<char>(std::toupper(byte));
        EXPECT_EQ(ReadDosFile(R"(C:\DIR\)" + upper), name);
    }
}

TEST_F(FolderListing, RemovedAndRenamedFilesAreSeenAsTheyAreNow) {
    tree_.WriteFile("c/dir/old.txt", "old");
    ASSERT_TRUE(Found(R"(C:\DIR\OLD.TXT)"));
    ASSERT_EQ(
        std::rename(tree_.Path("c/dir/old.txt").c_str(), tree_.Path("c/dir/renamed.txt").c_str()),
        0);
    EXPECT_FALSE(Found(R"(C:\DIR\OLD.TXT)"));
    EXPECT_EQ(ReadDosFile(R"(C:\DIR\RENAMED.TXT)"), "old");
    ASSERT_EQ(unlink(tree_.Path("c/dir/renamed.txt").c_str()), 0);
    EXPECT_FALSE(Found(R"(C:\DIR\RENAMED.TXT)"));
}

TEST_F(FolderListing, EveryNameOfALargeFolderIsFoundInUpperCase) {
    // Names that share prefixes and differ in case only past a-z, so that the order and the
    // search of the kept listing both matter.
    for (int i = 0; i < 600; ++i) {
        const std::string name = "f" + std::to_string(i) + (i % 3 == 0 ? ".dat" : ".Dat");
        tree_.WriteFile("c/dir/" + name, name);
    }
    for (int i = 0; i < 600; ++i) {
        const std::string name = "f" + std::to_string(i) + (i % 3 == 0 ? ".dat" : ".Dat");
        EXPECT_EQ(ReadDosFile(R"(C:\DIR\F)" + std::to_string(i) + ".DAT"), name);
    }
    EXPECT_FALSE(Found(R"(C:\DIR\F600.DAT)"));
    EXPECT_FALSE(Found(R"(C:\DIR\F.DAT)"));
}

TEST_F(FolderListing, MoreFoldersThanAreKeptStillAnswerRightly) {
    constexpr int Folders = 20;
    for (int i = 0; i < Folders; ++i) {
        tree_.WriteFile("c/dir/sub" + std::to_string(i) + "/name.txt", std::to_string(i));
    }
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < Folders; ++i) {
            const std::string folder = R"(C:\DIR\SUB)" + std::to_string(i);
            EXPECT_EQ(ReadDosFile(folder + R"(\NAME.TXT)"), std::to_string(i));
            EXPECT_FALSE(Found(folder + R"(\OTHER.TXT)"));
        }
    }
}

struct SettledRow {
    timespec modified;
    timespec changed;
    bool settled;  // with the read begun at 100 s
    const char* comment;
};

// A kernel that stamps a folder queried since its last change with a fine-grained time makes
// the same-tick change above impossible to see; the rule itself is checked here.
TEST(ListingSettled, AListingServesOnlyOnceItsFoldersTimesLieBeforeTheRead) {
    const timespec readBegan{100, 0};
    const SettledRow rows[] = {
        {{99, 999999999}, {99, 999999999}, true, "changed before the read"},
        {{100, 0}, {99, 5}, false, "changed in the read's tick: it may change again unseen"},
        {{99, 5}, {100, 7}, false, "the change time counts as well"},
        {{98, 0}, {98, 0}, false, "whole seconds: a coarse file system, 2 s of doubt"},
        {{97, 0}, {97, 0}, true, "whole seconds, long enough ago"},
    };
    for (const SettledRow& row : rows) {
        SCOPED_TRACE(row.comment);
        struct stat status {};
        status.st_mtim = row.modified;
        status.st_ctim = row.changed;
        EXPECT_EQ(platform::ListingSettled(status, readBegan), row.settled);
    }
}

}  // namespace
