// The list replaced whole on real files: the old list is what every reader sees until the new
// one is written whole, a failed write leaves it byte for byte with no new name in its folder,
// a list another process holds without sharing its deletion stops the close with 5 and stays,
// and a list with other hard links is written in place, held from a second writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host_services.h"
#include "platform/win32/windows_api.h"
#include "tests/platform/win32/scratch_folder.h"

using win32_testing::ScratchFolder;

namespace {

using Names = std::vector<std::string>;

void Write(platform::Handle handle, std::string_view bytes) {
    std::size_t written = 0;
    ASSERT_EQ(platform::WriteBytes(handle, bytes.data(), bytes.size(), written), DosError::None);
    ASSERT_EQ(written, bytes.size());
}

// What another program reads under the name now, sharing everything.
std::string ReadShared(const std::string& path) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<none>";
    char bytes[256];
    DWORD got = 0;
    ReadFile(file, bytes, sizeof bytes, &got, nullptr);
    CloseHandle(file);
    return std::string(bytes, got);
}

// A second process holding a file open, from the moment it says so to its destruction.
class FileHolder {
  public:
    explicit FileHolder(const std::string& path) {
        char self[MAX_PATH + 1];
        const DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
        std::string program(self, length);
        program = program.substr(0, program.find_last_of('\\') + 1) + "win32_hold_file.exe";
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        HANDLE childInput = nullptr;
        HANDLE childOutput = nullptr;
        CreatePipe(&childInput, &input_, &inherited, 0);
        CreatePipe(&output_, &childOutput, &inherited, 0);
        SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childInput;
        startup.hStdOutput = childOutput;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        std::string command = "\"" + program + "\" \"" + path + "\"";
        started_ = CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0,
                                  nullptr, nullptr, &startup, &process_) != 0;
        CloseHandle(childInput);
        CloseHandle(childOutput);
        char said[8] = {};
        DWORD got = 0;
        if (started_) ReadFile(output_, said, 4, &got, nullptr);
        holding_ = std::string(said, got) == "held";
    }
    ~FileHolder() {
        CloseHandle(input_);  // its input ends: it lets go
        if (started_) {
            WaitForSingleObject(process_.hProcess, 10000);
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
        CloseHandle(output_);
    }
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;

    bool Holding() const { return holding_; }

  private:
    HANDLE input_ = nullptr;
    HANDLE output_ = nullptr;
    PROCESS_INFORMATION process_{};
    bool started_ = false;
    bool holding_ = false;
};

}  // namespace

TEST(ListOutput, TheOldListIsWhatReadersSeeUntilTheNewOneIsWholeAndKeepsItsSpelling) {
    ScratchFolder folder;
    folder.WriteFile("freedl.txt", "OLD.ZIP\r\n");
    platform::Handle handle = -1;
    ASSERT_EQ(platform::CreateOrEmpty(folder.Path("FREEDL.TXT"), handle), DosError::None);
    std::uint64_t size = 99;
    EXPECT_EQ(platform::MeasureFile(handle, size), DosError::None);
    EXPECT_EQ(size, 0u) << "the run writes from an empty file";
    Write(handle, "NEW.ZIP\r\n");
    EXPECT_EQ(ReadShared(folder.Path("FREEDL.TXT")), "OLD.ZIP\r\n") << "a reader meanwhile";
    EXPECT_EQ(platform::CloseOutput(handle, true), DosError::None);
    EXPECT_EQ(folder.ReadFile("FREEDL.TXT"), "NEW.ZIP\r\n");
    EXPECT_EQ(folder.Names(), Names{"freedl.txt"}) << "the host's spelling, and no other name";
}

TEST(ListOutput, AFailedWriteLeavesTheOldListOrNoneAndNoNewName) {
    {
        SCOPED_TRACE("an old list");
        ScratchFolder folder;
        folder.WriteFile("FREEDL.TXT", "OLD.ZIP\r\n");
        platform::Handle handle = -1;
        ASSERT_EQ(platform::CreateOrEmpty(folder.Path("FREEDL.TXT"), handle), DosError::None);
        Write(handle, "HALF.Z");
        EXPECT_EQ(platform::CloseOutput(handle, false), DosError::None);
        EXPECT_EQ(folder.ReadFile("FREEDL.TXT"), "OLD.ZIP\r\n");
        EXPECT_EQ(folder.Names(), Names{"FREEDL.TXT"});
    }
    {
        SCOPED_TRACE("no list before");
        ScratchFolder folder;
        platform::Handle handle = -1;
        ASSERT_EQ(platform::CreateOrEmpty(folder.Path("FREEDL.TXT"), handle), DosError::None);
        Write(handle, "HALF.Z");
        EXPECT_EQ(platform::CloseOutput(handle, false), DosError::None);
        EXPECT_EQ(folder.Names(), Names{});
    }
    {
        SCOPED_TRACE("no list before, and a whole one");
        ScratchFolder folder;
        platform::Handle handle = -1;
        ASSERT_EQ(platform::CreateOrEmpty(folder.Path("FREEDL.TXT"), handle), DosError::None);
        Write(handle, "ONE.ZIP\r\n");
        EXPECT_EQ(platform::CloseOutput(handle, true), DosError::None);
        EXPECT_EQ(folder.Names(), Names{"FREEDL.TXT"}) << "spelled as the program gave it";
        EXPECT_EQ(folder.ReadFile("FREEDL.TXT"), "ONE.ZIP\r\n");
    }
}

TEST(ListOutput, AListAnotherProcessHoldsWithoutSharingDeletionStopsTheCloseWith5AndStays) {
    ScratchFolder folder;
    folder.WriteFile("FREEDL.TXT", "OLD.ZIP\r\n");
    FileHolder holder(folder.Path("FREEDL.TXT"));
    ASSERT_TRUE(holder.Holding());
    platform::Handle handle = -1;
    ASSERT_EQ(platform::CreateOrEmpty(folder.Path("FREEDL.TXT"), handle), DosError::None);
    Write(handle, "NEW.ZIP\r\n");
    EXPECT_EQ(platform::CloseOutput(handle, true), DosError::AccessDenied);
    EXPECT_EQ(ReadShared(folder.Path("FREEDL.TXT")), "OLD.ZIP\r\n");
    EXPECT_EQ(folder.Names(), Names{"FREEDL.TXT"});
}

// A replace would part the list from its other names; written in place, it is held from a
// second writer and still read by others.
TEST(ListOutput, AListWithOtherHardLinksIsWrittenInPlaceAndHeld) {
    ScratchFolder folder;
    folder.WriteFile("FREEDL.TXT", "OLD.ZIP\r\n");
    ASSERT_TRUE(CreateHardLinkA(folder.Path("PUBLISH.TXT").c_str(),
                                folder.Path("FREEDL.TXT").c_str(), nullptr));
    platform::Handle handle = -1;
    ASSERT_EQ(platform::CreateOrEmpty(folder.Path("FREEDL.TXT"), handle), DosError::None);
    Write(handle, "NEW.ZIP\r\n");
    platform::Handle second = -1;
    EXPECT_EQ(platform::CreateOrEmpty(folder.Path("FREEDL.TXT"), second), DosError::AccessDenied);
    EXPECT_EQ(ReadShared(folder.Path("PUBLISH.TXT")), "NEW.ZIP\r\n") << "read while written";
    EXPECT_EQ(platform::CloseOutput(handle, true), DosError::None);
    EXPECT_EQ(folder.ReadFile("PUBLISH.TXT"), "NEW.ZIP\r\n");
    EXPECT_EQ(folder.ReadFile("FREEDL.TXT"), "NEW.ZIP\r\n");
}

// A run killed between lifting its new file's mark and the replace leaves a name behind; the
// next run removes it once no process of its number lives, and leaves a living run's alone.
TEST(ListOutput, ALeftoverOfAKilledRunIsRemovedAndALivingRunsKept) {
    ScratchFolder folder;
    folder.WriteFile("FREEDL.TXT", "OLD.ZIP\r\n");
    folder.WriteFile("~zorbu-new-999999-0.$$$", "HALF");
    folder.WriteFile("~zorbu-old-999999-1.$$$", "OLDER.ZIP\r\n");
    const std::string living = "~zorbu-new-" + std::to_string(GetCurrentProcessId()) + "-900.$$$";
    folder.WriteFile(living, "MINE");
    platform::Handle handle = -1;
    ASSERT_EQ(platform::CreateOrEmpty(folder.Path("FREEDL.TXT"), handle), DosError::None);
    Write(handle, "NEW.ZIP\r\n");
    EXPECT_EQ(platform::CloseOutput(handle, true), DosError::None);
    EXPECT_EQ(folder.Names(), (Names{"FREEDL.TXT", living}));
    EXPECT_EQ(folder.ReadFile("FREEDL.TXT"), "NEW.ZIP\r\n");
}
