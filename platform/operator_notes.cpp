// What the walk and the host calls learn: the last walk's fact and the last finding overwrite
// their slots; the warnings and PATH's links are few (bounded by the folders warned of, the
// drives and PATH's entries), so a run's memory stays flat; lines made at the end.
#include "platform/operator_notes.h"

#include <string>
#include <vector>

#include "platform/dos_error.h"
#include "platform/host_services.h"

namespace notes {

namespace {

// WriteOutOfMemoryNote spells this same prefix inside its own literal, so the two must be changed
// together.
constexpr std::string_view Prefix = "zorbu: ";

// A folder that cannot be read is said once; past this many, the rest go unsaid.
constexpr std::size_t MaxFolderWarnings = 16;

// The kind decides which fields of WalkFact hold good. A field that the kind's Note function did
// not set may still carry the value of an earlier fact, so AppendWalk reads fields only under
// their own case.
enum class WalkKind : std::uint8_t {
    None,
    Resolved,
    Unmapped,
    Invalid,
    Missing,
    NotAFolder,
    Refused,
    DanglingLink,
};

// One slot, reused by each walk. The drive fields are set when a walk starts and outlive the facts
// noted during it, which is how a missing file or a refusal can still name the mapping it was met
// under.
struct WalkFact {
    WalkKind kind = WalkKind::None;
    // Drawn from the same counter as Finding::serial, so the two can be ordered against each other
    // and against a mark.
    std::uint32_t serial = 0;
    char drive = 0;  // 0: no drive known (a refusal on an open file)
    std::string driveFolder;
    std::string driveSource;
    std::string path;  // the host path or folder reached
    std::string component;
    std::string reason;  // for a dangling link, its target
    std::string account;
    bool folderWanted = false;  // for a dangling link, a loop
    bool anyAccess = false;     // refused whatever the access asked
};

struct Finding {
    std::uint32_t serial = 0;
    std::string text;
};

// The last file operation that failed. It holds no explanation of its own, only the mark from
// which one is looked for when the stop is described.
struct Failure {
    bool noted = false;
    Operation operation = Operation::Opening;
    std::string dosName;
    std::uint16_t number = 0;
    std::uint32_t mark = 0;
    std::string_view asked;
};

// dosEntry is what a searched place is compared with; the other two are only shown.
struct PathEntryLink {
    std::string dosEntry;
    std::string hostEntry;
    std::string leadsTo;
};

struct NoteState {
    std::uint32_t serial = 0;
    WalkFact walk;
    Finding finding;
    Failure failure;
    std::vector<std::string> driveWarnings;
    std::vector<std::string> unreadableFolders;
    std::vector<std::string> folderWarnings;
    std::vector<std::string> displayWarnings;
    std::vector<PathEntryLink> pathLinks;
    std::string leftNameWarning;  // the new list's temporary name, which could not be removed
};

NoteState state;

// Increments before returning, so the first fact gets 1 and a mark of 0, taken before anything was
// noted, lies before it.
std::uint32_t NextSerial() {
    return ++state.serial;
}

// Resets what belongs to a single fact, the account and anyAccess, so that an earlier refusal's
// details do not stick to this one. The drive, component, reason and folderWanted are left alone:
// a caller whose kind uses one of the last three must set it afterwards.
void NewFact(WalkKind kind, std::string_view path) {
    state.walk.kind = kind;
    state.walk.account.clear();
    state.walk.anyAccess = false;
    state.walk.serial = NextSerial();
    state.walk.path.assign(path);
}

std::string_view OperationWord(Operation operation) {
    switch (operation) {
        case Operation::Opening:
            return "opening";
        case Operation::Creating:
            return "creating";
        case Operation::Reading:
            return "reading";
        case Operation::Writing:
            return "writing";
        case Operation::Closing:
            return "closing";
    }
    // Reached only by a value outside the enumerators; the switch has no default.
    return "using";
}

// The root folder is "/" on the host, though the walk keeps it as an empty prefix.
void AppendHostPath(std::string& line, std::string_view path) {
    AppendShown(line, path.empty() ? std::string_view("/") : path);
}

void AppendMapping(std::string& line, const WalkFact& fact) {
    // An empty source means that there is no mapping worth telling, and drive 0 that no drive was
    // walked; either way the line stays as it was.
    if (fact.drive == 0 || fact.driveSource.empty()) return;
    line += " (";
    line += fact.drive;
    line += ": is ";
    AppendHostPath(line, fact.driveFolder);
    line += ' ';
    line += fact.driveSource;
    line += ')';
}

// The drives in force, for a path on a drive that is none of them.
void AppendDriveMap(std::string& line) {
    std::string folder;
    std::string source;
    // The separator also records whether a drive was written. It opens the parenthesis for the
    // first one and is ", " from then on, so the test after the loop closes only a parenthesis
    // that was opened; with no drive mapped, nothing is added.
    const char* separator = " (mapped: ";
    for (std::uint8_t drive = 0; drive < 26; ++drive) {
        if (!platform::DescribeDrive(drive, folder, source)) continue;
        line += separator;
        separator = ", ";
        line += static_cast<char>('A' + drive);
        line += ": is ";
        AppendHostPath(line, folder);
        if (!source.empty()) {
            line += ' ';
            line += source;
        }
    }
    if (separator[0] == ',') line += ')';
}

// Cases that break go on to the mapping at the end; those that return must not, since they have no
// drive to name or have said it themselves.
void AppendWalk(std::string& line, const WalkFact& fact, Mapping mapping = Mapping::Named,
                std::string_view asked = {}) {
    switch (fact.kind) {
        case WalkKind::None:
            return;
        case WalkKind::Resolved:
            AppendHostPath(line, fact.path);
            break;
        case WalkKind::Unmapped:
            line += "drive ";
            line += fact.drive;
            line += ": is not mapped";
            if (mapping == Mapping::Named) AppendDriveMap(line);
            return;
        // WalkDosPath refuses a name before it looks up the drive, so the drive fields may still
        // be an earlier walk's. Returning here keeps that mapping out of the line.
        case WalkKind::Invalid:
            line += '"';
            AppendShown(line, fact.component);
            line += "\" is not a valid DOS name";
            return;
        case WalkKind::Missing:
            AppendHostPath(line, fact.path);
            line += fact.folderWanted ? " has no folder " : " has no file ";
            AppendShown(line, fact.component);
            break;
        case WalkKind::NotAFolder:
            AppendHostPath(line, fact.path);
            line += " is not a folder";
            break;
        case WalkKind::Refused:
            // An empty path here means a refusal on an open file, not the root folder, so
            // AppendHostPath, which would print "/", is not used.
            if (!fact.path.empty()) {
                AppendShown(line, fact.path);
                line += ": ";
            }
            AppendShown(line, fact.reason);
            // The order is reason, access asked, account. What was asked is dropped when no access
            // would have succeeded, as it would suggest a cause that does not apply.
            if (!fact.anyAccess) line += asked;
            if (!fact.account.empty()) {
                line += "; ";
                line += fact.account;
            }
            break;
        case WalkKind::DanglingLink:
            AppendHostPath(line, fact.path);
            line += " is a symbolic link to ";
            AppendShown(line, fact.reason);
            line += fact.folderWanted ? ", a loop of links" : ", which leads nowhere";
            break;
    }
    if (mapping == Mapping::Named) AppendMapping(line, fact);
}

// The fact that explains a failure: the latest one recorded after its mark.
void AppendExplanation(std::string& line, std::uint32_t mark, Mapping mapping) {
    // Strictly greater, because Mark returns the serial of the last fact already noted. With a
    // mark of 7, a fact numbered 7 is older than the call and one numbered 8 belongs to it. A walk
    // that has only started has a new serial but kind None, so it explains nothing.
    const bool walkCounts = state.walk.kind != WalkKind::None && state.walk.serial > mark;
    const bool findingCounts = !state.finding.text.empty() && state.finding.serial > mark;
    // Serials come from one counter and do not tie: with a mark of 4, a walk at 5 and a finding at
    // 6, the finding is told. When neither is newer than the mark, the line gets no explanation at
    // all.
    if (findingCounts && (!walkCounts || state.finding.serial > state.walk.serial)) {
        line += ": ";
        AppendShown(line, state.finding.text);
    } else if (walkCounts) {
        line += ": ";
        AppendWalk(line, state.walk, mapping, state.failure.asked);
    }
}

}  // namespace

void NoteWalkStart(char drive, std::string_view folder, std::string_view source) {
    // Kind None replaces the previous walk's fact at once, so a failure before this walk learns
    // anything is not explained by the one before.
    NewFact(WalkKind::None, "");
    state.walk.drive = drive;
    state.walk.driveFolder.assign(folder);
    state.walk.driveSource.assign(source);
}

void NoteUnmappedDrive(char drive) {
    NewFact(WalkKind::Unmapped, "");
    state.walk.drive = drive;
    // Without a source AppendMapping prints nothing, so the folder left from an earlier walk is
    // not shown for this drive.
    state.walk.driveSource.clear();
}

void NoteInvalidName(std::string_view component) {
    NewFact(WalkKind::Invalid, "");
    state.walk.component.assign(component);
}

void NoteMissingComponent(std::string_view hostFolder, std::string_view component,
                          bool folderWanted) {
    NewFact(WalkKind::Missing, hostFolder);
    state.walk.component.assign(component);
    state.walk.folderWanted = folderWanted;
}

void NoteNotAFolder(std::string_view hostPath) {
    NewFact(WalkKind::NotAFolder, hostPath);
}

void NoteRefusal(std::string_view hostPath, std::string_view reason) {
    NewFact(WalkKind::Refused, hostPath);
    state.walk.reason.assign(reason);
    // A refusal on an open file names no path, and no drive was walked for it.
    if (hostPath.empty()) state.walk.drive = 0;
}

void NoteRefusedAccount(std::string_view who) {
    // Must follow the refusal it belongs to, as NewFact clears the account. After any other kind
    // of fact the call does nothing.
    if (state.walk.kind == WalkKind::Refused) state.walk.account.assign(who);
}

void NoteRefusedWhateverTheAccess() {
    if (state.walk.kind == WalkKind::Refused) state.walk.anyAccess = true;
}

void NoteDanglingLink(std::string_view linkPath, std::string_view target, bool loop) {
    NewFact(WalkKind::DanglingLink, linkPath);
    state.walk.reason.assign(target);
    // folderWanted is reused to mean a loop; AppendWalk reads it that way under DanglingLink only.
    state.walk.folderWanted = loop;
}

void NotePathEntryLink(std::string_view dosEntry, std::string_view hostEntry,
                       std::string_view leadsTo) {
    state.pathLinks.push_back(
        {std::string(dosEntry), std::string(hostEntry), std::string(leadsTo)});
}

void NoteResolved(std::string_view hostPath) {
    NewFact(WalkKind::Resolved, hostPath);
}

void NoteUnreadableFolder(std::string_view hostFolder, std::string_view reason) {
    // Noted before the early returns below: a folder already warned of, or one past the limit,
    // still has to explain the failure at hand.
    NoteRefusal(hostFolder, reason);
    for (const std::string& folder : state.unreadableFolders) {
        // Folders are compared by their exact path text, and the reason given the first time is
        // the one that stays in the warning.
        if (folder == hostFolder) return;
    }
    if (state.unreadableFolders.size() >= MaxFolderWarnings) return;
    state.unreadableFolders.emplace_back(hostFolder);
    std::string line = "warning: cannot read folder ";
    AppendHostPath(line, hostFolder);
    line += ": ";
    AppendShown(line, reason);
    line += "; a name looked up in it counts as not found";
    state.folderWarnings.push_back(std::move(line));
}

void NoteLeftTemporaryName(std::string_view hostPath, std::string_view reason) {
    std::string line = "warning: cannot remove ";
    AppendHostPath(line, hostPath);
    line += ", the unfinished new list's name: ";
    AppendShown(line, reason);
    line += "; the next run removes it where it can";
    state.leftNameWarning = std::move(line);
}

void AppendLeftTemporaryName(std::string& out, std::string_view hostPath, std::string_view reason) {
    NoteLeftTemporaryName(hostPath, reason);
    AppendNoteLine(out, state.leftNameWarning);
    // Emptied because the line is already in out; otherwise a later AppendHostWarnings would say
    // it a second time.
    state.leftNameWarning.clear();
}

void NoteUnusableDriveVariable(std::string_view name, std::string_view value, std::string_view why,
                               std::string_view leaves) {
    // The name and value are escaped, while why and leaves are added as they stand, so those two
    // must be printable text without a line break.
    std::string line = "warning: ";
    AppendShown(line, name);
    line += '=';
    AppendShown(line, value);
    line += " is not used: ";
    line += why;
    line += "; ";
    line += leaves;
    state.driveWarnings.push_back(std::move(line));
}

void ForgetDriveVariables() {
    // The list has no check for duplicates, so reading the variables again without this would
    // repeat their warnings.
    state.driveWarnings.clear();
}

void NoteDisplayWarning(std::string_view text) {
    state.displayWarnings.push_back("warning: " + std::string(text));
}

std::uint32_t Mark() {
    return state.serial;
}

// Keeps the mark but copies no facts: DescribeStop reads the walk and finding slots as they stand
// when it is called. A later failure replaces this one.
void NoteFailedOperation(Operation operation, std::string_view dosName, std::uint16_t number,
                         std::uint32_t mark, std::string_view asked) {
    state.failure.noted = true;
    state.failure.operation = operation;
    // A DOS name ends at its first NUL, and whatever follows it in the buffer is dropped. Without
    // a NUL, find gives npos and the whole view is kept.
    state.failure.dosName.assign(dosName.substr(0, dosName.find('\0')));
    state.failure.number = number;
    state.failure.mark = mark;
    state.failure.asked = asked;
}

void NoteFinding(std::string_view text) {
    state.finding.serial = NextSerial();
    state.finding.text.assign(text);
}

// Gives an empty string when the last walk has noted nothing beyond its start. Resolved is handled
// here because AppendWalk would give the bare path, without saying that it exists.
std::string DescribeLastWalk(bool placeIsFolder, Mapping mapping) {
    std::string text;
    if (state.walk.kind == WalkKind::Resolved) {
        AppendHostPath(text, state.walk.path);
        text += " exists";
        if (mapping == Mapping::Named) AppendMapping(text, state.walk);
    } else if (state.walk.kind == WalkKind::Missing && placeIsFolder) {
        // Changes a copy, so that the recorded fact still says a file was missing when a stop is
        // described from it later.
        WalkFact asFolder = state.walk;
        asFolder.folderWanted = true;
        AppendWalk(text, asFolder, mapping);
    } else {
        AppendWalk(text, state.walk, mapping);
    }
    return text;
}

std::string LastWalkHostPath() {
    if (state.walk.kind != WalkKind::Resolved) return {};
    // The root must come back as "/", since an empty string tells the caller that nothing was
    // found.
    return state.walk.path.empty() ? std::string("/") : state.walk.path;
}

void AppendLastWalkMapping(std::string& line) {
    AppendMapping(line, state.walk);
}

void AppendPathEntryOrigin(std::string& line, std::string_view dosPlace) {
    for (const PathEntryLink& link : state.pathLinks) {
        const std::string_view entry = link.dosEntry;
        // The entry must end at a component boundary: "C:\BIN" matches "C:\BIN\X.EXE" but not
        // "C:\BINX\X.EXE". An entry such as "C:\" brings its own backslash, so the next byte need
        // not be one. The length test comes first because it keeps the index below inside
        // dosPlace. Case counts, and the first entry recorded that matches wins.
        if (dosPlace.size() <= entry.size() || dosPlace.substr(0, entry.size()) != entry ||
            (dosPlace[entry.size()] != '\\' && entry.back() != '\\')) {
            continue;
        }
        line += " (PATH has ";
        AppendShown(line, link.hostEntry);
        line += ", which leads to ";
        AppendShown(line, link.leadsTo);
        line += ')';
        return;
    }
}

std::string DescribeStop(std::uint16_t number, Mapping mapping) {
    std::string line = "error " + std::to_string(number) + " (";
    line += DosErrorMeaning(number);
    line += ')';
    // A noted failure may have been dealt with by the program, which then stops for something
    // else. If 2 was noted and the stop is for 5, only the number and its meaning are given, not
    // the unrelated file.
    if (!state.failure.noted || state.failure.number != number) return line;
    line += ' ';
    line += OperationWord(state.failure.operation);
    line += ' ';
    AppendShown(line, state.failure.dosName);
    AppendExplanation(line, state.failure.mark, mapping);
    return line;
}

// Adds the text unescaped, so it must hold no line break; text from outside goes through
// AppendShown while the line is built.
void AppendNoteLine(std::string& out, std::string_view text) {
    out += Prefix;
    out += text;
    out += '\n';
}

// Ordered by kind, not by time. The lists are not emptied, so a second call appends the same lines
// again.
void AppendHostWarnings(std::string& out) {
    for (const std::string& warning : state.driveWarnings) AppendNoteLine(out, warning);
    for (const std::string& warning : state.folderWarnings) AppendNoteLine(out, warning);
    for (const std::string& warning : state.displayWarnings) AppendNoteLine(out, warning);
    if (!state.leftNameWarning.empty()) AppendNoteLine(out, state.leftNameWarning);
}

// One literal, joined when compiled, in place of AppendNoteLine and DosErrorMeaning, since
// building a std::string may need the memory that has run out.
void WriteOutOfMemoryNote() {
    platform::WriteStandardError(
        "zorbu: error 8 (insufficient memory): the program's memory ran out (an address-space "
        "limit such as ulimit -v or a service's MemoryMax=, or the host out of memory)\n");
}

// Line breaks and control bytes become escapes, so a hostile or odd name cannot split a note or
// drive the terminal. A backslash is printed as it is, so the result cannot be turned back into
// the bytes with certainty.
void AppendShown(std::string& line, std::string_view bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    for (const char byte : bytes) {
        // char may be signed, and shifting a negative value would index outside Digits. Byte 0xE9
        // becomes 233, whose halves 14 and 9 give \xe9.
        const auto value = static_cast<unsigned char>(byte);
        if (value >= 0x20 && value < 0x7F) {
            line += byte;
        } else {
            line += "\\x";
            line += Digits[value >> 4];
            line += Digits[value & 0xF];
        }
    }
}

void ResetForTesting() {
    // The serial goes back to 0 too, so a mark taken before the reset must not be used after it:
    // new facts would count as older than it.
    state = NoteState{};
}

}  // namespace notes
