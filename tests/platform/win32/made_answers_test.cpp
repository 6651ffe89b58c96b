// The list where the system's answers decide, made by the test's own queries (wine makes no
// reparse point and keeps no access list): a list whose reparse tag stands for another name is
// refused with 5 before anything is written, by its tag as the handle opened without following
// it reports it, while a deduplicated or cloud file is an ordinary list; and a list its user may
// not remove is written in place, held from a second writer, as a replace would remove it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host_services.h"
#include "tests/platform/win32/scratch_folder.h"

using win32_testing::ScratchFolder;

TEST(ListAnswers, AListItsUserMayNotRemoveIsWrittenInPlaceAndHeld) {
    ScratchFolder folder;
    folder.MakeFolder("KEPT");
    folder.WriteFile("KEPT\\FREEDL.TXT", "OLD.ZIP\r\n");
    platform::Handle handle = -1;
    ASSERT_EQ(platform::CreateOrEmpty(folder.Path("KEPT\\FREEDL.TXT"), handle), DosError::None);
    EXPECT_EQ(platform::OutputPlan().substr(0, 17), "written in place:");
    std::size_t written = 0;
    EXPECT_EQ(platform::WriteBytes(handle, "NEW.ZIP\r\n", 9, written), DosError::None);
    platform::Handle second = -1;
    EXPECT_EQ(platform::CreateOrEmpty(folder.Path("KEPT\\FREEDL.TXT"), second),
              DosError::AccessDenied);
    EXPECT_EQ(platform::CloseOutput(handle, true), DosError::None);
    EXPECT_EQ(folder.ReadFile("KEPT\\FREEDL.TXT"), "NEW.ZIP\r\n");
    EXPECT_EQ(folder.Names("KEPT"), std::vector<std::string>{"FREEDL.TXT"});
}

TEST(ListAnswers, ALinkOrJunctionIsRefusedAndADeduplicatedOrCloudFileIsReplaced) {
    struct Case {
        std::string name;
        DosError create;
        const char* comment;
    };
    const Case cases[] = {
        {"LINK.TXT", DosError::AccessDenied, "a symbolic link"},
        {"JUNCTION.TXT", DosError::AccessDenied, "a junction"},
        {"DEDUP.TXT", DosError::None, "a deduplicated file"},
        {"CLOUD.TXT", DosError::None, "a cloud file"},
        {"PLAIN.TXT", DosError::None, "no reparse point"},
    };
    // A run, then a check, which applies the same refusals and writes nothing.
    for (const bool checking : {false, true}) {
        if (checking) platform::CreateAndWriteNothing();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.comment);
            SCOPED_TRACE(checking ? "a check" : "a run");
            ScratchFolder folder;
            folder.WriteFile(c.name, "OLD.ZIP\r\n");
            platform::Handle handle = -1;
            EXPECT_EQ(platform::CreateOrEmpty(folder.Path(c.name), handle), c.create);
            if (handle != -1) {
                std::size_t written = 0;
                EXPECT_EQ(platform::WriteBytes(handle, "NEW.ZIP\r\n", 9, written), DosError::None);
                EXPECT_EQ(platform::CloseOutput(handle, true), DosError::None);
            }
            const bool replaced = c.create == DosError::None && !checking;
            EXPECT_EQ(folder.ReadFile(c.name), replaced ? "NEW.ZIP\r\n" : "OLD.ZIP\r\n");
            EXPECT_EQ(folder.Names(), std::vector<std::string>{c.name});
        }
    }
    // Still a check: the list its user may not remove would be written in place.
    ScratchFolder folder;
    folder.MakeFolder("KEPT");
    folder.WriteFile("KEPT\\FREEDL.TXT", "OLD.ZIP\r\n");
    platform::Handle handle = -1;
    ASSERT_EQ(platform::CreateOrEmpty(folder.Path("KEPT\\FREEDL.TXT"), handle), DosError::None);
    EXPECT_EQ(platform::OutputPlan().substr(0, 17), "written in place:");
    EXPECT_EQ(platform::CloseOutput(handle, true), DosError::None);
    EXPECT_EQ(folder.ReadFile("KEPT\\FREEDL.TXT"), "OLD.ZIP\r\n");
}
