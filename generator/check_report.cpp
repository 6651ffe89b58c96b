// --check: report lines go out as they arise, so a check holds no more than a run does; the
// exit status is 0 exactly when a run would end with 0 and write its list.
#include "generator/check_report.h"

#include <string>
#include <string_view>
#include <vector>

#include "console/text_screen.h"
#include "fileio/check_io.h"
#include "fileio/search_file.h"
#include "generator/run_notes.h"
#include "generator/run_state.h"
#include "platform/host_services.h"
#include "platform/operator_notes.h"

namespace {

struct CheckState {
    bool checking = false;
    std::uint32_t linesCut = 0;
};

CheckState check;

void Report(std::string_view text) {
    std::string line = "check: ";
    line += text;
    line += '\n';
    platform::WriteStandardOutput(line);
}

std::string Shown(std::string_view bytes) {
    std::string text;
    notes::AppendShown(text, bytes);
    return text;
}

// A DOS path and what the walk finds there; the drives are listed once, at the top. Returns
// the host path found, empty when none.
std::string ReportPlace(std::string_view label, const ShortText& dosPath, bool folder) {
    std::uint8_t attributes = 0;
    platform::LookUpAttributes(dosPath.View(), attributes);
    Report(std::string(label) + ": " + Shown(dosPath.View()) + ": " +
           notes::DescribeLastWalk(folder, notes::Mapping::Omitted));
    return notes::LastWalkHostPath();
}

// Files of the same folder whose names differ only in case: DOS sees one name, and a run takes
// one of them.
void ReportCaseTwins(const ShortText& dosPath) {
    std::string taken;
    std::vector<std::string> others;
    platform::FindCaseTwins(dosPath.View(), taken, others);
    if (others.empty()) return;
    std::string line = Shown(dosPath.View()) + " has case twins on the host, which DOS cannot " +
                       "tell apart: a run reads " + Shown(taken) + ", not ";
    const char* separator = "";
    for (const std::string& other : others) {
        line += separator;
        line += Shown(other);
        separator = ", ";
    }
    Report(line);
}

// A file a run reads: its DOS and host form, and its case twins.
std::string ReportFile(std::string_view label, const ShortText& dosPath) {
    std::string hostPath = ReportPlace(label, dosPath, false);
    ReportCaseTwins(dosPath);
    return hostPath;
}

void ReportDrives() {
    std::string folder;
    std::string source;
    for (std::uint8_t drive = 0; drive < 26; ++drive) {
        if (!platform::DescribeDrive(drive, folder, source)) continue;
        std::string line = "drive ";
        line += static_cast<char>('A' + drive);
        line += ": is " + Shown(folder);
        if (!source.empty()) line += " " + source;
        Report(line);
    }
    ShortText directory;
    const std::uint8_t current = platform::CurrentDrive();
    std::string line = "current folder: ";
    line += static_cast<char>('A' + current);
    line += ":\\";
    if (platform::CurrentDirectoryOf(current, directory)) line += Shown(directory.View());
    Report(line);
}

[[noreturn]] void EndCheck(std::uint16_t number, bool stopped) {
    if (check.linesCut > 0) {
        Report(std::to_string(check.linesCut) + (check.linesCut == 1 ? " line" : " lines") +
               " cut at 255");
    }
    const std::uint32_t linesOdd = LineWarningCount();
    if (linesOdd > 0) {
        Report(std::to_string(linesOdd) + (linesOdd == 1 ? " line" : " lines") +
               " with a name no DOS file name holds");
    }
    const DatabaseCounts& databases = CountedDatabases();
    Report(std::to_string(databases.Found) + " databases found, " +
           std::to_string(databases.PassedOver) + " passed over");
    std::uint8_t status = 0;
    if (stopped) {
        Report("a run would stop with " + notes::DescribeStop(number, notes::Mapping::Omitted));
        status = 1;
    } else if (number != 0) {
        status = static_cast<std::uint8_t>(number);  // a break
    } else if (SysPathsWereNotFound()) {
        Report("a run would show \"SYSPATHS.CFG not found!\" and write no list");
        status = 1;
    } else {
        Report("a run would end with 0 and write a list of " + std::to_string(Generator.FileCount) +
               " names");
    }
    WriteWarnings();
    platform::EndProcess(status);
}

}  // namespace

void StartCheck() {
    check.checking = true;
    KeepScreenHidden();
    platform::CreateAndWriteNothing();
    SetCheckEnd(EndCheck);
    ReportDrives();
}

void CheckSysPathsLoaded(const ShortText& path) {
    if (!check.checking) return;
    ReportFile("SYSPATHS.CFG", path);
    ReportPlace("ListDir", ListDir(), true);
    ReportPlace("ConfigDir", ConfigDir(), true);
    ReportPlace("DatabaseDir", DatabaseDir(), true);
}

void CheckExtraNamesFound(const ShortText& found, const ShortText& path) {
    if (!check.checking) return;
    // The candidate the search tries in ListDir, built as the search builds it.
    ShortText listed;
    ForEachSearchCandidate("ZORBU.TXT", ListDir(), [&](const ShortText& candidate) {
        listed = candidate;
        return false;
    });
    if (found.Empty()) {
        Report("ZORBU.TXT: none in the current folder nor as " + Shown(listed.View()) +
               ": a run adds no hand-kept names");
        return;
    }
    const std::string used = ReportFile("ZORBU.TXT", path);
    // Only the current folder's, the bare name, can hide ListDir's, unless they are one file.
    if (!(found == "ZORBU.TXT") || listed == "ZORBU.TXT" ||
        platform::WhatIsNamed(listed.View()) != platform::Named::File) {
        return;
    }
    if (notes::LastWalkHostPath() == used) return;
    ReportFile("ZORBU.TXT not read, hidden by the current folder's", listed);
}

void CheckConfigOpened(const ShortText& path) {
    if (check.checking) ReportFile("ZORBU.CFG", path);
}

void CheckLineRead(const TextFile& file) {
    if (!check.checking || !file.lineCut) return;
    ++check.linesCut;
    Report("line " + std::to_string(file.linesRead) + " of " + Shown(file.name.View()) +
           " is longer than 255 characters: a run keeps its first 255");
}

void CheckDatabasePassedOver(const ShortText& line, const ShortText& dosPath) {
    if (!check.checking) return;
    Report("line " + std::to_string(Generator.ZorbuCfgFile.linesRead) + " of ZORBU.CFG, " +
           Shown(line.View()) + ", is passed over: " + Shown(dosPath.View()) + ": " +
           notes::DescribeLastWalk(false, notes::Mapping::Omitted));
}

void CheckDatabaseFound(const ShortText& path) {
    if (!check.checking) return;
    ReportFile("database", path);
}

void CheckLineReported(std::string_view text) {
    if (!check.checking) return;
    Report(text);
}

void CheckListCreated() {
    if (!check.checking) return;
    const std::string_view plan = platform::OutputPlan();
    if (!plan.empty()) Report("FREEDL.TXT would be " + std::string(plan));
}
