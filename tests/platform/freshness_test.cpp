// What another program does between two lookups is seen at the second, both where change
// notices tell of it and where folder times must: files made, renamed and removed, a folder
// renamed or replaced above the one in use, and a mount put over it.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "platform/host_services.h"
#include "platform/posix/paths/path_resolver.h"
#include "tests/platform/host_setup.h"
#include "tests/support/drive_setup.h"

namespace {

using platform_testing::ReadDosFile;
using testing_support::DriveSetup;
using testing_support::DriveTree;

// true: change notices; false: folder times, as on a host without notices.
class Freshness : public testing::TestWithParam<bool> {
  protected:
    Freshness() {
        tree_.WriteFile("c/bbs/data/games.dat", "first games");
        tree_.WriteFile("c/other/games.dat", "other games");
        tree_.MapDrive('C', "c");
        setup_.emplace(tree_, "c/bbs");
        platform::ResetResolverForTesting(GetParam());
    }
    ~Freshness() override { platform::ResetResolverForTesting(true); }

    static bool Found(const std::string& path) {
        std::uint8_t attributes = 0;
        return platform::LookUpAttributes(path, attributes) == DosError::None;
    }

    // The change is made by a program of its own, as a sysop's shell would.
    void Elsewhere(const std::string& command) const {
        const std::string line = "cd '" + tree_.Root() + "' && " + command;
        ASSERT_EQ(std::system(line.c_str()), 0) << command;
    }

    DriveTree tree_;
    std::optional<DriveSetup> setup_;
};

TEST_P(Freshness, FilesMadeRenamedAndRemovedByAnotherProgramAreSeen) {
    ASSERT_EQ(ReadDosFile(R"(C:\BBS\DATA\GAMES.DAT)"), "first games");
    EXPECT_FALSE(Found(R"(C:\BBS\DATA\NEW.DAT)"));
    Elsewhere("printf new > c/bbs/data/new.dat");
    EXPECT_EQ(ReadDosFile(R"(C:\BBS\DATA\NEW.DAT)"), "new");
    Elsewhere("mv c/bbs/data/new.dat c/bbs/data/renamed.dat");
    EXPECT_FALSE(Found(R"(C:\BBS\DATA\NEW.DAT)"));
    EXPECT_EQ(ReadDosFile(R"(C:\BBS\DATA\RENAMED.DAT)"), "new");
    Elsewhere("rm c/bbs/data/renamed.dat");
    EXPECT_FALSE(Found(R"(C:\BBS\DATA\RENAMED.DAT)"));
    // An exact spelling made later wins over the one in another case.
    Elsewhere("printf exact > c/bbs/data/GAMES.DAT");
    EXPECT_EQ(ReadDosFile(R"(C:\BBS\DATA\GAMES.DAT)"), "exact");
}

TEST_P(Freshness, AFileReplacedByAFolderIsNoLongerTakenForAFile) {
    using platform::Named;
    ASSERT_EQ(platform::WhatIsNamed(R"(C:\BBS\DATA\GAMES.DAT)"), Named::File);
    Elsewhere("rm c/bbs/data/games.dat && mkdir c/bbs/data/games.dat");
    EXPECT_EQ(platform::WhatIsNamed(R"(C:\BBS\DATA\GAMES.DAT)"), Named::Folder);
    Elsewhere("rmdir c/bbs/data/games.dat && ln -s ../../other/games.dat c/bbs/data/games.dat");
    EXPECT_EQ(platform::WhatIsNamed(R"(C:\BBS\DATA\GAMES.DAT)"), Named::File) << "a link to a file";
    EXPECT_EQ(platform::WhatIsNamed(R"(C:\BBS\DATA\NONE.DAT)"), Named::Nothing);
}

TEST_P(Freshness, AFolderRenamedOrReplacedAboveTheOneInUseIsSeen) {
    ASSERT_EQ(ReadDosFile(R"(C:\BBS\DATA\GAMES.DAT)"), "first games");
    Elsewhere("mv c/bbs c/old && mkdir -p c/bbs/data && printf second > c/bbs/data/games.dat");
    EXPECT_EQ(ReadDosFile(R"(C:\BBS\DATA\GAMES.DAT)"), "second") << "the parent renamed";
    Elsewhere("mv c/bbs/data c/bbs/gone && mv c/other c/bbs/data");
    EXPECT_EQ(ReadDosFile(R"(C:\BBS\DATA\GAMES.DAT)"), "other games") << "the folder replaced";
    Elsewhere("rm -r c/bbs/data");
    EXPECT_EQ(ReadDosFile(R"(C:\BBS\DATA\GAMES.DAT)"), "<error 3>") << "the folder removed";
    Elsewhere("mv c c.old && mkdir -p c/bbs/data && printf third > c/bbs/data/games.dat");
    EXPECT_EQ(ReadDosFile(R"(C:\BBS\DATA\GAMES.DAT)"), "third") << "the drive's folder replaced";
}

TEST_P(Freshness, AMountPutOverTheFolderInUseIsSeen) {
    ASSERT_EQ(ReadDosFile(R"(C:\BBS\DATA\GAMES.DAT)"), "first games");
    const std::string data = tree_.Path("c/bbs/data");
    if (mount(tree_.Path("c/other").c_str(), data.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        GTEST_SKIP() << "no bind mount here (not root, or no mount namespace of our own)";
    }
    const std::string over = ReadDosFile(R"(C:\BBS\DATA\GAMES.DAT)");
    umount2(data.c_str(), MNT_DETACH);
    EXPECT_EQ(over, "other games");
    EXPECT_EQ(ReadDosFile(R"(C:\BBS\DATA\GAMES.DAT)"), "first games") << "and its removal";
}

INSTANTIATE_TEST_SUITE_P(BothWaysOfKnowing, Freshness, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? "ChangeNotices" : "FolderTimes";
                         });

}  // namespace
