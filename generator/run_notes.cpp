// The run's facts and its warnings. The places searched and the lines told are few (PATH's
// entries, a fixed number of lines), so a run's memory stays flat however long its files.
#include "generator/run_notes.h"

#include <vector>

#include "fileio/check_io.h"
#include "fileio/search_file.h"
#include "platform/host_services.h"
#include "platform/operator_notes.h"

namespace {

// Lines of a text file told one by one; past this many, the rest are counted.
constexpr std::size_t MaxLineWarnings = 16;

struct SearchedPlace {
    std::string dosPlace;
    std::string found;
};

struct RunNotes {
    bool sysPathsNotFound = false;
    std::vector<SearchedPlace> searched;
    std::vector<std::string> lineWarnings;
    std::uint32_t lineWarningsUntold = 0;
    DatabaseCounts databases;
    bool databasesCounted = false;
    std::string firstMissingDatabase;
    std::string firstMissingFound;
};

RunNotes run;

// What the walk just made finds at a place searched for a file: a folder of the name is said
// to be one, which the search passes over.
std::string DescribeSearchedPlace(bool isFolder) {
    const std::string hostPath = notes::LastWalkHostPath();
    if (!isFolder || hostPath.empty()) return notes::DescribeLastWalk();
    std::string found;
    notes::AppendShown(found, hostPath);
    found += " is a folder, not a file, so the search passes it over";
    notes::AppendLastWalkMapping(found);
    return found;
}

// Where a searched place comes from, when its DOS form does not say: the current folder tried
// again (the list searched begins with "."), or a PATH entry reached through a link.
void AppendPlaceOrigin(std::string& line, std::string_view dosPlace) {
    const std::string_view first = run.searched.front().dosPlace;
    if (dosPlace.size() == first.size() + 2 && dosPlace.substr(0, 2) == ".\\" &&
        dosPlace.substr(2) == first) {
        line += " (the current folder again: the list searched begins with \".\")";
        return;
    }
    notes::AppendPathEntryOrigin(line, dosPlace);
}

void AppendSearchedPlaces(std::string& out) {
    notes::AppendNoteLine(out, "SYSPATHS.CFG not found; looked for, in this order:");
    for (const SearchedPlace& place : run.searched) {
        std::string line = "  ";
        notes::AppendShown(line, place.dosPlace);
        AppendPlaceOrigin(line, place.dosPlace);
        line += ": ";
        line += place.found;
        notes::AppendNoteLine(out, line);
    }
    notes::AppendNoteLine(out,
                          "  a run looks in its working folder first: from cron or a service, "
                          "change to the host's folder before starting it");
}

void AppendLineWarnings(std::string& out) {
    for (const std::string& warning : run.lineWarnings) {
        notes::AppendNoteLine(out, "warning: " + warning);
    }
    if (run.lineWarningsUntold > 0) {
        notes::AppendNoteLine(
            out, "warning: and " + std::to_string(run.lineWarningsUntold) +
                     (run.lineWarningsUntold == 1 ? " more line" : " more lines") + " like these");
    }
}

// Every database named and none found: DatabaseDir is the likely fault, not the lines.
void AppendNoDatabaseFound(std::string& out) {
    const DatabaseCounts& counts = run.databases;
    if (!run.databasesCounted || counts.Named == 0 || counts.Found > 0) return;
    std::string line = "warning: ZORBU.CFG names " + std::to_string(counts.Named) +
                       (counts.Named == 1 ? " database" : " databases") +
                       " and none was found (is DatabaseDir right?); the first, ";
    notes::AppendShown(line, run.firstMissingDatabase);
    line += ": ";
    line += run.firstMissingFound;
    notes::AppendNoteLine(out, line);
}

}  // namespace

void StartRunNotes() {
    SetWarnings(AppendRunWarnings);
}

void NoteSysPathsPassedOver(const ShortText& candidate, bool isFolder) {
    run.searched.push_back({std::string(candidate.View()), DescribeSearchedPlace(isFolder)});
}

void NoteSysPathsNotFound() {
    run.sysPathsNotFound = true;
}

bool SysPathsWereNotFound() {
    return run.sysPathsNotFound;
}

void NoteLineWarning(std::string_view text) {
    if (run.lineWarnings.size() < MaxLineWarnings) {
        run.lineWarnings.emplace_back(text);
    } else {
        ++run.lineWarningsUntold;
    }
}

std::uint32_t LineWarningCount() {
    return static_cast<std::uint32_t>(run.lineWarnings.size()) + run.lineWarningsUntold;
}

void NoteDatabaseNamed() {
    ++run.databases.Named;
}

void NoteDatabaseFound() {
    ++run.databases.Found;
}

void NoteDatabasePassedOver(const ShortText& dosPath) {
    ++run.databases.PassedOver;
    if (!run.firstMissingDatabase.empty()) return;
    run.firstMissingDatabase.assign(dosPath.View());
    run.firstMissingFound = notes::DescribeLastWalk();
}

void NoteDatabasesCounted() {
    run.databasesCounted = true;
}

const DatabaseCounts& CountedDatabases() {
    return run.databases;
}

void AppendRunWarnings(std::string& out) {
    if (run.sysPathsNotFound) AppendSearchedPlaces(out);
    notes::AppendHostWarnings(out);
    AppendLineWarnings(out);
    AppendNoDatabaseFound(out);
}
