// The Windows file services on real files: opens by access, the read-only attribute, what is
// not a disk file, a file held by another program, and the numbers of missing names.
#include <gtest/gtest.h>

#include <string>

#include "platform/host_services.h"
#include "platform/win32/windows_api.h"
#include "tests/platform/win32/scratch_folder.h"

using win32_testing::ScratchFolder;

namespace {

// A file that opens is closed again at once, so no handle of this helper's own can get in the way
// of the next open or create of the same name.
DosError TryOpen(const std::string& path, platform::Access access) {
    platform::Handle handle = -1;
    const DosError error = platform::OpenExisting(path, access, handle);
    if (error == DosError::None) platform::Close(handle);
    return error;
}

// The create's number, or the close's where the list could not take its name.
DosError TryCreate(const std::string& path) {
    platform::Handle handle = -1;
    const DosError error = platform::CreateOrEmpty(path, handle);
    // A failed create leaves no output to close, so its error is returned before CloseOutput is
    // reached.
    if (error != DosError::None) return error;
    return platform::CloseOutput(handle, true);
}

}  // namespace

// One folder serves all the rows, and each name is tried for reading, for reading and writing, and
// for creating. The creates change the folder as they go: missing.dat exists after its row, and
// plain.dat is emptied by the first.
TEST(HostFiles, OpensAndCreatesByWhatTheNameIs) {
    ScratchFolder folder;
    folder.WriteFile("plain.dat", "x");
    folder.WriteFile("locked.dat", "keep");
    folder.MakeReadOnly("locked.dat");
    folder.MakeFolder("sub");
    using platform::Access;
    struct Case {
        std::string path;  // relative to the folder
        DosError read, readWrite, create;
        std::string comment;
    };
    // The refusals fall into two groups: names that are no DOS names give 3, while folders and
    // devices give 5. In "sub \..\plain.dat" the blank is dropped, leaving sub, which ".." then
    // takes away, so plain.dat is opened.
    const Case cases[] = {
        {"plain.dat", DosError::None, DosError::None, DosError::None, "a plain file"},
        {"PLAIN.DAT", DosError::None, DosError::None, DosError::None, "names ignore case"},
        {"locked.dat", DosError::None, DosError::AccessDenied, DosError::AccessDenied,
         "read-only: readable, never written"},
        {"sub", DosError::AccessDenied, DosError::AccessDenied, DosError::AccessDenied, "a folder"},
        {"missing.dat", DosError::FileNotFound, DosError::FileNotFound, DosError::None,
         "a missing file: created"},
        {"nowhere\\x.dat", DosError::PathNotFound, DosError::PathNotFound, DosError::PathNotFound,
         "a missing folder"},
        {"NUL", DosError::AccessDenied, DosError::AccessDenied, DosError::AccessDenied, "a device"},
        {"con.txt", DosError::AccessDenied, DosError::AccessDenied, DosError::AccessDenied,
         "a device with an extension"},
        {"a*.dat", DosError::PathNotFound, DosError::PathNotFound, DosError::PathNotFound,
         "a wildcard is no DOS name"},
        {"ga:me.dat", DosError::PathNotFound, DosError::PathNotFound, DosError::PathNotFound,
         "a ':' inside a name, never a stream of the file ga"},
        {"plain.dat. .", DosError::None, DosError::None, DosError::None,
         "trailing dots and blanks dropped"},
        {"sub \\..\\plain.dat", DosError::None, DosError::None, DosError::None,
         "'..' applied by the program"},
        {"NUL.TXT.DAT", DosError::AccessDenied, DosError::AccessDenied, DosError::AccessDenied,
         "a device, whatever follows its name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        const std::string path = folder.Path(c.path);
        EXPECT_EQ(TryOpen(path, Access::Read), c.read);
        EXPECT_EQ(TryOpen(path, Access::ReadWrite), c.readWrite);
        // The create comes last, because it would make missing.dat and the two opens before it
        // must still find nothing.
        EXPECT_EQ(TryCreate(path), c.create);
    }
    EXPECT_EQ(folder.ReadFile("locked.dat"), "keep") << "a refused create cuts nothing";
    // The length 5 counts the NUL and ".bak"; without it the added string would be empty and the
    // row would only repeat the plain name.
    EXPECT_EQ(TryOpen(folder.Path("plain.dat") + std::string("\0.bak", 5), Access::Read),
              DosError::None)
        << "the name ends at its first NUL";
}

TEST(HostFiles, AFileHeldWithoutSharingGives5) {
    ScratchFolder folder;
    folder.WriteFile("held.dat", "x");
    // Share mode 0 lets nobody else open the file while this handle lives, not even the same
    // process.
    const HANDLE held = CreateFileA(folder.Path("held.dat").c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(TryOpen(folder.Path("held.dat"), platform::Access::Read), DosError::AccessDenied);
    // TryCreate passes on the first error it meets, so the refusal may come from the create or
    // from the close.
    EXPECT_EQ(TryCreate(folder.Path("held.dat")), DosError::AccessDenied);
    CloseHandle(held);
    // Once the handle is gone the file opens again, which also shows that the refused create did
    // not remove it.
    EXPECT_EQ(TryOpen(folder.Path("held.dat"), platform::Access::Read), DosError::None);
}

TEST(HostFiles, AttributesAreTheSystemsOwn) {
    ScratchFolder folder;
    folder.WriteFile("plain.dat", "x");
    folder.WriteFile("locked.dat", "x");
    folder.MakeReadOnly("locked.dat");
    folder.MakeFolder("sub");
    std::uint8_t attributes = 0;
    ASSERT_EQ(platform::LookUpAttributes(folder.Path("locked.dat"), attributes), DosError::None);
    // Only these two bits are compared, as Windows may set others by itself, such as the archive
    // bit on a new file.
    EXPECT_EQ(attributes & (platform::AttrReadOnly | platform::AttrDirectory),
              platform::AttrReadOnly);
    ASSERT_EQ(platform::LookUpAttributes(folder.Path("sub"), attributes), DosError::None);
    EXPECT_EQ(attributes & (platform::AttrReadOnly | platform::AttrDirectory),
              platform::AttrDirectory);
    ASSERT_EQ(platform::LookUpAttributes(folder.Path("plain.dat"), attributes), DosError::None);
    EXPECT_EQ(
        attributes & (platform::AttrReadOnly | platform::AttrDirectory | platform::AttrVolumeLabel),
        0);
    // The pair sets the two misses apart: the last name missing gives 2, a folder on the way
    // missing gives 3.
    EXPECT_EQ(platform::LookUpAttributes(folder.Path("missing.dat"), attributes),
              DosError::FileNotFound);
    EXPECT_EQ(platform::LookUpAttributes(folder.Path("nowhere\\x.dat"), attributes),
              DosError::PathNotFound);
}

// Six nested folders of 50 characters: a path past 300 is created, written and read, as the
// system's long form takes any length.
TEST(HostFiles, APathPast300CharactersIsCreatedWrittenAndRead) {
    ScratchFolder folder;
    std::string path = folder.Path();
    // Each pass adds a backslash and 50 letters, so six add 306 characters before the file's name.
    // The folders are made from the outside in, since CreateDirectoryW makes one level at a time.
    for (const char letter : std::string("ABCDEF")) {
        path += "\\" + std::string(50, letter);
        // The "\\?\" prefix lifts the usual limit on path length, and only the wide calls accept
        // it. Each byte becomes one wide character, which is right for ASCII paths.
        const std::wstring wide = L"\\\\?\\" + std::wstring(path.begin(), path.end());
        ASSERT_TRUE(CreateDirectoryW(wide.c_str(), nullptr));
    }
    path += "\\FREEDL.TXT";
    // Guards the test itself: with a shorter path it would pass without touching the long form.
    ASSERT_GT(path.size(), 300u);
    platform::Handle handle = -1;
    // The path goes in without the prefix, so the services have to lengthen it themselves.
    ASSERT_EQ(platform::CreateOrEmpty(path, handle), DosError::None);
    std::size_t written = 0;
    EXPECT_EQ(platform::WriteBytes(handle, "DEEP.ZIP\r\n", 10, written), DosError::None);
    EXPECT_EQ(platform::CloseOutput(handle, true), DosError::None);
    // With all bits set at the start, the directory check below fails if the lookup leaves the
    // byte alone.
    std::uint8_t attributes = 0xFF;
    EXPECT_EQ(platform::LookUpAttributes(path, attributes), DosError::None);
    EXPECT_EQ(attributes & platform::AttrDirectory, 0);
    ASSERT_EQ(platform::OpenExisting(path, platform::Access::Read, handle), DosError::None);
    char bytes[32] = {};
    std::size_t got = 0;
    EXPECT_EQ(platform::ReadBytes(handle, bytes, sizeof bytes, got), DosError::None);
    // The string is built from the count that was read, so a short read or extra bytes would both
    // fail here; the 10 bytes are 8 of name, a carriage return and a line feed.
    EXPECT_EQ(std::string(bytes, got), "DEEP.ZIP\r\n");
    EXPECT_EQ(platform::Close(handle), DosError::None);
}
