// File services: reading, writing and creating through DOS paths, read-only files for root as
// for anyone, FIFOs and devices that never make an open wait, links, and short writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>

#include "platform/host_services.h"
#include "tests/platform/host_setup.h"
#include "tests/support/drive_setup.h"

namespace {

using platform_testing::ErrorText;
using platform_testing::ReadDosFile;
using platform_testing::RunInChild;
using testing_support::DriveSetup;
using testing_support::DriveTree;
using testing_support::HostFileExists;
using testing_support::ReadHostFile;

// C: in a temporary tree, the working folder at its root.
class HostFiles : public testing::Test {
  protected:
    HostFiles() {
        tree_.MapDrive('C', "c");
        // The drive is mapped first because the setup is made from the tree's mappings; the
        // optional lets it wait until then.
        setup_.emplace(tree_, "c");
    }

    // Leaves an empty file under the name and gives the error of the create alone. CloseOutput is
    // used, not Close, because new content takes the file's place only at that call.
    DosError Create(std::string_view path) {
        platform::Handle handle = -1;
        const DosError error = platform::CreateOrEmpty(path, handle);
        if (error == DosError::None) platform::CloseOutput(handle, true);
        return error;
    }

    // Tells whether an open is granted, and closes the handle at once so that a test can ask many
    // times without using handles up.
    DosError Open(std::string_view path, platform::Access access) {
        platform::Handle handle = -1;
        const DosError error = platform::OpenExisting(path, access, handle);
        if (error == DosError::None) platform::Close(handle);
        return error;
    }

    // lstat gives the mode of a link itself, not of its target. The status starts zeroed, so a
    // path that is not there gives 0.
    mode_t Mode(const std::string& relative) {
        struct stat status {};
        lstat(tree_.Path(relative).c_str(), &status);
        return status.st_mode;
    }

    DriveTree tree_;
    // Declared after tree_ and so destroyed before it: the drive setup ends while its folders
    // still exist.
    std::optional<DriveSetup> setup_;
};

TEST_F(HostFiles, WrittenBytesComeBackWithTheirSize) {
    const std::string bytes(300, 'q');
    platform::Handle handle = -1;
    ASSERT_EQ(platform::CreateOrEmpty(R"(C:\OUT.TXT)", handle), DosError::None);
    std::size_t written = 0;
    EXPECT_EQ(platform::WriteBytes(handle, bytes.data(), bytes.size(), written), DosError::None);
    EXPECT_EQ(written, bytes.size());
    std::uint64_t size = 0;
    EXPECT_EQ(platform::MeasureFile(handle, size), DosError::None);
    EXPECT_EQ(size, bytes.size());
    EXPECT_EQ(platform::CloseOutput(handle, true), DosError::None);
    EXPECT_EQ(ReadDosFile(R"(C:\OUT.TXT)"), bytes);

    // The relative lower-case name must find OUT.TXT through the working folder, and this open
    // must keep the content. Writing 2 bytes at the start then leaves "AB" followed by the other
    // 298 of the 300.
    ASSERT_EQ(platform::OpenExisting(R"(out.txt)", platform::Access::ReadWrite, handle),
              DosError::None);
    EXPECT_EQ(platform::WriteBytes(handle, "AB", 2, written), DosError::None);
    EXPECT_EQ(platform::Close(handle), DosError::None);
    EXPECT_EQ(ReadHostFile(tree_.Path("c/OUT.TXT")), "AB" + bytes.substr(2));
}

TEST_F(HostFiles, NewFileIsSpelledAsGivenAndWritableByItsOwnerWhateverTheUmask) {
    // This mask takes the write bit from the owner and everything from group and others: a plain
    // create with 0666 would give 0400, a file that DOS sees as read-only.
    const mode_t savedMask = umask(0277);
    const DosError error = Create(R"(C:\FreeDL.Txt)");
    // Restored before the assertion, which returns from the test on failure and would leave the
    // mask to later tests.
    umask(savedMask);
    ASSERT_EQ(error, DosError::None);
    EXPECT_TRUE(HostFileExists(tree_.Path("c/FreeDL.Txt")));
    EXPECT_NE(Mode("c/FreeDL.Txt") & S_IWUSR, 0u);
    EXPECT_EQ(Mode("c/FreeDL.Txt") & 077, 0u) << "group and others keep what the umask gives";
    // Starts with all bits set, so the 0 expected below can only come from the lookup; 0 also
    // means no read-only attribute.
    std::uint8_t attributes = 0xFF;
    EXPECT_EQ(platform::LookUpAttributes(R"(C:\FREEDL.TXT)", attributes), DosError::None);
    EXPECT_EQ(attributes, 0);
    EXPECT_EQ(Create(R"(C:\FREEDL.TXT)"), DosError::None) << "and it can be created over";
}

TEST_F(HostFiles, CreateReplacesTheExistingFileInWhateverCaseItIsSpelled) {
    tree_.WriteFile("c/freedl.txt", "old list");
    platform::Handle handle = -1;
    ASSERT_EQ(platform::CreateOrEmpty(R"(C:\FREEDL.TXT)", handle), DosError::None);
    // A value the call must overwrite, so that the 0 below is a measured size. It is the new
    // output that is measured, while the old list is still on the host.
    std::uint64_t size = 99;
    EXPECT_EQ(platform::MeasureFile(handle, size), DosError::None);
    EXPECT_EQ(size, 0u);
    std::size_t written = 0;
    EXPECT_EQ(platform::WriteBytes(handle, "new", 3, written), DosError::None);
    EXPECT_EQ(ReadHostFile(tree_.Path("c/freedl.txt")), "old list") << "until the close";
    EXPECT_EQ(platform::CloseOutput(handle, true), DosError::None);
    EXPECT_EQ(ReadHostFile(tree_.Path("c/freedl.txt")), "new");
    // The replacement keeps the spelling already on the host; a second file in upper case would
    // leave two that DOS cannot tell apart.
    EXPECT_FALSE(HostFileExists(tree_.Path("c/FREEDL.TXT")));
}

struct CreateRow {
    std::string path;
    DosError expected;
    const char* comment;
};

TEST_F(HostFiles, CreateRefusesWhatItMayNotReplace) {
    tree_.MakeFolder("c/dir");
    const CreateRow rows[] = {
        {R"(C:\DIR)", DosError::AccessDenied, "a directory"},
        {R"(C:\)", DosError::AccessDenied, "the drive's folder"},
        {R"(C:\NODIR\F.TXT)", DosError::PathNotFound, "a missing directory"},
        {R"(Q:\F.TXT)", DosError::PathNotFound, "an unmapped drive"},
        {R"(C:\F*.TXT)", DosError::PathNotFound, "not a DOS name"},
    };
    for (const CreateRow& row : rows) {
        SCOPED_TRACE(row.comment);
        EXPECT_EQ(ErrorText(Create(row.path)), ErrorText(row.expected));
    }
    // The host would accept '*' in a name, so the refusal has to come before a file is made.
    EXPECT_FALSE(HostFileExists(tree_.Path("c/F*.TXT")));
}

// Root may write any file on the host; DOS's read-only attribute binds root all the same.
TEST_F(HostFiles, ReadOnlyFileIsReadButNeverWrittenWhoeverRuns) {
    tree_.WriteFile("c/syspaths.cfg", "record");
    tree_.MakeReadOnly("c/syspaths.cfg");
    // Kept to show that the refused calls do not lift the read-only mode on their way to failing.
    const mode_t mode = Mode("c/syspaths.cfg");

    EXPECT_EQ(ErrorText(Open("SYSPATHS.CFG", platform::Access::ReadWrite)), "<error 5>");
    EXPECT_EQ(ReadDosFile("SYSPATHS.CFG"), "record");
    EXPECT_EQ(ErrorText(Create("SYSPATHS.CFG")), "<error 5>");
    // The exact spelling is tried as well as the upper-case one, since a name found directly must
    // be refused just like one found in another case.
    EXPECT_EQ(ErrorText(Create("syspaths.cfg")), "<error 5>");

    EXPECT_EQ(ReadHostFile(tree_.Path("c/syspaths.cfg")), "record");
    EXPECT_EQ(Mode("c/syspaths.cfg"), mode);
}

TEST_F(HostFiles, FifoAndDeviceAreFoundButNeverOpenedAndNeverWaitedOn) {
    // Opening a FIFO for reading normally blocks until a writer comes, so the kind of file has to
    // be known before a blocking open.
    ASSERT_EQ(mkfifo(tree_.Path("c/pipe").c_str(), 0666), 0);
    ASSERT_EQ(symlink("/dev/null", tree_.Path("c/device").c_str()), 0);
    // In a child: an open that waited would hang there until its alarm, not here.
    const int status = RunInChild([this] {
        for (const char* path : {"PIPE", "DEVICE"}) {
            std::uint8_t attributes = 0xFF;
            if (platform::LookUpAttributes(path, attributes) != DosError::None || attributes != 0)
                return 1;
            if (Open(path, platform::Access::Read) != DosError::AccessDenied) return 2;
            if (Open(path, platform::Access::ReadWrite) != DosError::AccessDenied) return 3;
        }
        if (Create("PIPE") != DosError::AccessDenied) return 4;
        return 0;
    });
    EXPECT_EQ(status, 0);
}

TEST_F(HostFiles, LinksAreFollowedForReadingButNeverWrittenThrough) {
    tree_.WriteFile("c/real.dat", "target");
    tree_.MakeFolder("c/data");
    ASSERT_EQ(symlink("real.dat", tree_.Path("c/link.dat").c_str()), 0);
    // The target does not exist. A create that followed this link would make made-by-link.txt,
    // which is checked for below.
    ASSERT_EQ(symlink("made-by-link.txt", tree_.Path("c/dangling").c_str()), 0);
    // The two links point at each other, so resolving either one ends in ELOOP.
    ASSERT_EQ(symlink("loop2", tree_.Path("c/loop1").c_str()), 0);
    ASSERT_EQ(symlink("loop1", tree_.Path("c/loop2").c_str()), 0);
    ASSERT_EQ(symlink("data", tree_.Path("c/datalink").c_str()), 0);

    EXPECT_EQ(ReadDosFile(R"(C:\LINK.DAT)"), "target");
    // A read-write open through a link is granted; it is creating over the link that is refused,
    // in either spelling.
    EXPECT_EQ(ErrorText(Open(R"(C:\LINK.DAT)", platform::Access::ReadWrite)), "ok");
    EXPECT_EQ(ErrorText(Create(R"(C:\LINK.DAT)")), "<error 5>");
    EXPECT_EQ(ErrorText(Create(R"(C:\link.dat)")), "<error 5>");
    EXPECT_EQ(ReadHostFile(tree_.Path("c/real.dat")), "target");

    EXPECT_EQ(ReadDosFile(R"(C:\DANGLING)"), "<error 2>");
    EXPECT_EQ(ErrorText(Create(R"(C:\DANGLING)")), "<error 5>");
    EXPECT_FALSE(HostFileExists(tree_.Path("c/made-by-link.txt")));

    EXPECT_EQ(ReadDosFile(R"(C:\LOOP1)"), "<error 2>");
    // The same loop gives error 2 as the last part of a path but 3 in its directory part, where it
    // counts as a missing folder.
    EXPECT_EQ(ReadDosFile(R"(C:\LOOP1\F.TXT)"), "<error 3>");
    EXPECT_EQ(ErrorText(Create(R"(C:\LOOP1)")), "<error 5>");

    // A link in the directory part is a way there, not the file written.
    EXPECT_EQ(ErrorText(Create(R"(C:\DATALINK\NEW.TXT)")), "ok");
    EXPECT_TRUE(HostFileExists(tree_.Path("c/data/NEW.TXT")));
}

TEST_F(HostFiles, FileSizeLimitGivesShortWriteKeepingTheBytesWritten) {
    std::string bytes(128, 'a');
    // A repeating alphabet instead of one letter, so that bytes lost or shifted by the short write
    // would show in the comparison.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
    const int status = RunInChild([&bytes] {
        platform::StartProcess();  // ignores SIGXFSZ, as the program does
        // The limit binds the whole process, hence the child. Status 10 stands for a failed setup,
        // apart from the numbers of the checks.
        const rlimit limit{100, 100};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        platform::Handle handle = -1;
        if (platform::CreateOrEmpty(R"(C:\FREEDL.TXT)", handle) != DosError::None) return 1;
        std::size_t written = 0;
        // Of the 128 bytes 100 fit: the call succeeds and the count alone tells that the file is
        // full.
        if (platform::WriteBytes(handle, bytes.data(), bytes.size(), written) != DosError::None)
            return 2;
        if (written != 100) return 3;
        // The file is now at its limit, so this write still gives no error but a count of 0.
        if (platform::WriteBytes(handle, bytes.data(), 28, written) != DosError::None) return 4;
        if (written != 0) return 5;
        return platform::CloseOutput(handle, true) == DosError::None ? 0 : 6;
    });
    EXPECT_EQ(status, 0);
    // The close put the shortened file in place, so the parent finds the first 100 bytes.
    EXPECT_EQ(ReadHostFile(tree_.Path("c/FREEDL.TXT")), bytes.substr(0, 100));
}

TEST_F(HostFiles, RunningOutOfHandlesGivesTooManyOpenFiles) {
    tree_.WriteFile("c/f.txt", "f");
    const int status = RunInChild([] {
        // The limit of 16 covers descriptors the child inherited too, so fewer than 16 are left
        // for the loop.
        const rlimit limit{16, 16};
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return 10;
        // The handles are left open on purpose, since closing them would keep the limit from being
        // reached. The child's exit frees them.
        for (int i = 0; i < 16; ++i) {
            platform::Handle handle = -1;
            const DosError error = platform::OpenExisting("F.TXT", platform::Access::Read, handle);
            if (error == DosError::TooManyOpenFiles) return 0;
            if (error != DosError::None) return 1;
        }
        return 2;
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
