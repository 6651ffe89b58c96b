// --check: report lines go out as they arise, so a check holds no more than a run does; the
// exit status is 0 exactly when a run would end with 0 and write its list.
#include "generator/check_report.h"

#include <string>
#include <string_view>

#include "console/text_screen.h"
#include "fileio/check_io.h"
#include "generator/run_state.h"
#include "platform/host_services.h"
#include "platform/operator_notes.h"

namespace {

struct CheckState {
    bool checking = false;
    std::uint32_t linesRead = 0;  // of the text file being read
    const TextFile* linesOf = nullptr;
    std::uint32_t linesCut = 0;
    std::uint32_t databasesPassedOver = 0;
    std::uint32_t databasesFound = 0;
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

// A DOS path and what the walk finds there.
void ReportPlace(std::string_view label, const ShortText& dosPath, bool folder) {
    std::uint8_t attributes = 0;
    platform::LookUpAttributes(dosPath.View(), attributes);
    Report(std::string(label) + ": " + Shown(dosPath.View()) + ": " +
           notes::DescribeLastWalk(folder));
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
    Report(std::to_string(check.databasesFound) + " databases found, " +
           std::to_string(check.databasesPassedOver) + " passed over");
    std::uint8_t status = 0;
    if (stopped) {
        Report("a run would stop with " + notes::DescribeStop(number));
        status = 1;
    } else if (number != 0) {
        status = static_cast<std::uint8_t>(number);  // a break
    } else if (notes::SysPathsWereNotFound()) {
        Report("a run would show \"SYSPATHS.CFG not found!\" and write no list");
        status = 1;
    } else {
        Report("a run would end with 0 and write a list of " + std::to_string(Generator.FileCount) +
               " names");
    }
    notes::WriteEndNotes();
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
    ReportPlace("SYSPATHS.CFG", path, false);
    ReportPlace("ListDir", ListDir(), true);
    ReportPlace("ConfigDir", ConfigDir(), true);
    ReportPlace("DatabaseDir", DatabaseDir(), true);
}

void CheckLineRead(const TextFile& file) {
    if (!check.checking) return;
    if (check.linesOf != &file) {
        check.linesOf = &file;
        check.linesRead = 0;
    }
    ++check.linesRead;
    if (!file.lineCut) return;
    ++check.linesCut;
    Report("line " + std::to_string(check.linesRead) + " of " + Shown(file.name.View()) +
           " is longer than 255 characters: a run keeps its first 255");
}

void CheckDatabasePassedOver(const ShortText& line, const ShortText& dosPath) {
    if (!check.checking) return;
    ++check.databasesPassedOver;
    Report("line " + std::to_string(check.linesRead) + " of ZORBU.CFG, " + Shown(line.View()) +
           ", is passed over: " + Shown(dosPath.View()) + ": " + notes::DescribeLastWalk());
}

void CheckDatabaseFound() {
    if (check.checking) ++check.databasesFound;
}

void CheckListCreated() {
    if (!check.checking) return;
    const std::string_view plan = platform::OutputPlan();
    if (!plan.empty()) Report("FREEDL.TXT would be " + std::string(plan));
}
