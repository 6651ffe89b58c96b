// The run on the real binary: finding and loading SYSPATHS.CFG, creating FREEDL.TXT, the
// exit statuses and the stop line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "fixtures/host_records.h"
#include "tests/support/test_host.h"
#include "tests/support/zorbu_host.h"

using testing_support::HostFileExists;
using testing_support::IsStopLine;
using testing_support::ReadHostFile;
using testing_support::ZorbuHost;

namespace {

// SYSPATHS.CFG names C:\BBS, C:\BBS\TEXT and C:\BBS\DATA; ZORBU.CFG is empty, so a run ends
// normally with an empty list.
void WriteQuietHost(const ZorbuHost& host) {
    host.WriteStandardSysPaths();
    host.WriteFile("bbs/zorbu.cfg", "");
}

}  // namespace

TEST(Run, WithoutSysPathsEndsWithStatus0AndCreatesNothing) {
    ZorbuHost host;
    host.MakeFolder("bbs/text");
    host.WriteFile("bbs/zorbu.cfg", "");
    const auto result = host.Run();
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, "") << "the message goes to the screen, not stdout";
    EXPECT_FALSE(HostFileExists(host.Path("bbs/text/FREEDL.TXT")));
}

TEST(Run, FindsSysPathsInTheCurrentDirectoryBeforeThePath) {
    struct Case {
        bool inCurrent, inPath, pathSet;
        std::string listFolder;  // where FREEDL.TXT lands, empty for none
        std::string comment;
    };
    const Case cases[] = {
        {true, true, true, "bbs/text", "the current directory wins"},
        {false, true, true, "bbs/alt", "found along PATH"},
        {false, true, false, "", "without PATH only the current directory is searched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        ZorbuHost host;
        host.MakeFolder("bbs/text");
        host.MakeFolder("bbs/alt");
        host.WriteFile("bbs/zorbu.cfg", "");
        if (c.inCurrent) host.WriteSysPaths("C:\\BBS", "C:\\BBS\\TEXT", "C:\\BBS\\DATA");
        if (c.inPath) {
            host.WriteSysPaths("C:\\BBS", "C:\\BBS\\ALT", "C:\\BBS\\DATA", "etc/syspaths.cfg");
        }
        auto environment = host.Environment();
        environment.erase("PATH");
        if (c.pathSet) environment["PATH"] = "/usr/bin:" + host.Path("etc");
        const auto result = host.Run(environment);
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(HostFileExists(host.Path("bbs/text/FREEDL.TXT")), c.listFolder == "bbs/text");
        EXPECT_EQ(HostFileExists(host.Path("bbs/alt/FREEDL.TXT")), c.listFolder == "bbs/alt");
    }
}

TEST(Run, ReadsTheFirst360BytesOfSysPaths) {
    struct Case {
        std::size_t size;
        int status;
    };
    for (const Case c : {Case{359, 100}, Case{360, 0}, Case{400, 0}}) {
        SCOPED_TRACE(c.size);
        ZorbuHost host;
        WriteQuietHost(host);
        std::string record = fixtures::SysPathsRecord("C:\\BBS", "C:\\BBS\\TEXT", "C:\\BBS\\DATA");
        record.resize(c.size, 'x');
        host.WriteFile("bbs/syspaths.cfg", record);
        const auto result = host.Run();
        EXPECT_EQ(result.exitStatus, c.status);
        if (c.status == 0) {
            EXPECT_EQ(result.standardOutput, "");
        } else {
            EXPECT_TRUE(IsStopLine(result.standardOutput, c.status)) << result.standardOutput;
        }
        EXPECT_EQ(HostFileExists(host.Path("bbs/text/FREEDL.TXT")), c.status == 0);
    }
}

TEST(Run, CreatesFreeDlAtTheListDirAsItStands) {
    struct Case {
        std::string listDir;
        int status;
        std::string created;  // host path of FREEDL.TXT, empty when none
        std::string comment;
    };
    const Case cases[] = {
        {"C:\\BBS\\TEXT", 0, "bbs/text/FREEDL.TXT", "the usual case"},
        {"C:\\BBS\\MISSING", 3, "", "a folder that does not exist"},
        {"", 0, "FREEDL.TXT", "empty: the root of the current drive"},
        {"C:\\BBS\\TEXT\\", 0, "bbs/text/FREEDL.TXT", "a trailing backslash doubles it"},
        {"c:\\bbs\\text", 0, "bbs/text/FREEDL.TXT", "lower case: names ignore case"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        ZorbuHost host;
        WriteQuietHost(host);
        host.WriteSysPaths("C:\\BBS", c.listDir, "C:\\BBS\\DATA");
        const auto result = host.Run();
        EXPECT_EQ(result.exitStatus, c.status);
        if (c.status != 0) {
            EXPECT_TRUE(IsStopLine(result.standardOutput, c.status)) << result.standardOutput;
        }
        if (!c.created.empty()) {
            EXPECT_EQ(ReadHostFile(host.Path(c.created)), "");
        }
    }
}

TEST(Run, ReplacesAnOldListButNotAReadOnlyOne) {
    ZorbuHost host;
    WriteQuietHost(host);
    host.WriteFile("bbs/text/freedl.txt", "OLD.ZIP\r\n");
    EXPECT_EQ(host.Run().exitStatus, 0);
    EXPECT_EQ(ReadHostFile(host.Path("bbs/text/freedl.txt")), "") << "the existing spelling";

    host.WriteFile("bbs/text/freedl.txt", "KEEP.ZIP\r\n");
    host.MakeReadOnly("bbs/text/freedl.txt");
    const auto result = host.Run();
    EXPECT_EQ(result.exitStatus, 5);
    EXPECT_TRUE(IsStopLine(result.standardOutput, 5)) << result.standardOutput;
    EXPECT_EQ(ReadHostFile(host.Path("bbs/text/freedl.txt")), "KEEP.ZIP\r\n");
}

TEST(Run, AReadOnlySysPathsStopsWith5) {
    ZorbuHost host;
    WriteQuietHost(host);
    host.MakeReadOnly("bbs/syspaths.cfg");
    const auto result = host.Run();
    EXPECT_EQ(result.exitStatus, 5);
    EXPECT_TRUE(IsStopLine(result.standardOutput, 5)) << result.standardOutput;
}

TEST(Run, TheStopLineGoesToStandardOutputWhenItIsAFile) {
    ZorbuHost host;
    WriteQuietHost(host);
    host.WriteSysPaths("C:\\BBS", "C:\\NOWHERE", "C:\\BBS\\DATA");
    testing_support::ProgramRun run;
    run.program = "/bin/sh";
    run.arguments = {"-c", "exec \"$0\" ignored arguments >stop.txt",
                     testing_support::ZorbuBinary()};
    run.environment = host.Environment();
    run.workingFolder = host.Path("bbs");
    const auto result = testing_support::RunProgram(run);
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_TRUE(IsStopLine(ReadHostFile(host.Path("bbs/stop.txt")), 3));
}

TEST(Run, AHardLinkedListIsRefusedWhereOthersMayWriteItsFolder) {
    if (testing_support::WindowsTestHost()) GTEST_SKIP() << "POSIX folder permissions";
    struct Case {
        mode_t folderMode;
        bool otherOwner;
        int status;
        std::string comment;
    };
    const Case cases[] = {
        {0755, false, 0, "a folder only the running user writes: the sysop's own link"},
        {0775, false, 5, "its group may write the folder"},
        {0757, false, 5, "anyone may write the folder"},
        {0755, true, 5, "another user owns the folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        if (c.otherOwner && geteuid() != 0) continue;  // only root can give a folder away
        ZorbuHost host;
        WriteQuietHost(host);
        host.WriteFile("bbs/text/zorbu.txt", "a.zip\r\n");
        host.WriteFile("secret.txt", "kept\r\n");
        ASSERT_EQ(link(host.Path("secret.txt").c_str(), host.Path("bbs/text/FREEDL.TXT").c_str()),
                  0);
        ASSERT_EQ(chmod(host.Path("bbs/text").c_str(), c.folderMode), 0);
        if (c.otherOwner) {
            ASSERT_EQ(chown(host.Path("bbs/text").c_str(), 65534, 65534), 0);
        }
        const auto result = host.Run();
        EXPECT_EQ(result.exitStatus, c.status);
        if (c.status == 0) {
            EXPECT_EQ(ReadHostFile(host.Path("secret.txt")), "A.ZIP\r\n") << "written as before";
            EXPECT_EQ(result.standardError, "");
        } else {
            EXPECT_TRUE(IsStopLine(result.standardOutput, 5)) << result.standardOutput;
            EXPECT_EQ(ReadHostFile(host.Path("secret.txt")), "kept\r\n");
            EXPECT_NE(result.standardError.find("creating C:\\BBS\\TEXT\\FREEDL.TXT: " +
                                                host.Path("bbs/text/FREEDL.TXT") +
                                                ": it has 2 hard links"),
                      std::string::npos)
                << result.standardError;
            // A check applies the same refusal, and leaves the other name as it is too.
            testing_support::ProgramRun check;
            check.program = testing_support::ZorbuBinary();
            check.arguments = {"--check"};
            check.environment = host.Environment();
            check.workingFolder = host.Path("bbs");
            const auto checked = testing_support::RunProgram(check);
            EXPECT_EQ(checked.exitStatus, 1);
            EXPECT_NE(checked.standardOutput.find("a run would stop with error 5 (access denied) "
                                                  "creating C:\\BBS\\TEXT\\FREEDL.TXT"),
                      std::string::npos)
                << checked.standardOutput;
            EXPECT_EQ(ReadHostFile(host.Path("secret.txt")), "kept\r\n");
        }
    }
}
