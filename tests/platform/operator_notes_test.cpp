// The wording of the operator's notes, from facts given directly: each fact's sentence, the
// escaping of names, and that only facts recorded after an operation's mark explain it.
#include "platform/operator_notes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Feeds facts to the notes by hand and compares the text they give. A test resets the notes, takes
// a mark, records facts, names the failed operation with NoteFailedOperation and asks DescribeStop
// for the sentence. Where the mark stands among the facts decides which of them explain the
// failure, and the stop's number decides whether the operation is named at all.
std::string Shown(std::string_view bytes) {
    std::string line;
    notes::AppendShown(line, bytes);
    return line;
}

TEST(OperatorNoteWording, NamesAreShownAsPrintableAsciiAndHexBytes) {
    struct Case {
        std::string bytes, shown, comment;
    };
    const Case cases[] = {
        {"C:\\BBS\\A B~", "C:\\BBS\\A B~", "printable ASCII, backslash and blank as they are"},
        {"\x1b[2J", "\\x1b[2J", "an escape cannot reach the terminal"},
        {std::string("\x00\x1f\x7f\x80\xff", 5), "\\x00\\x1f\\x7f\\x80\\xff", "the edges"},
        {"caf\xc3\xa9", "caf\\xc3\\xa9", "UTF-8 is shown byte by byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        EXPECT_EQ(Shown(c.bytes), c.shown);
    }
}

TEST(OperatorNoteWording, EachWalkFactGivesItsSentence) {
    struct Case {
        // A function, not a ready fact, because it must run inside the loop, after the reset and
        // the start of the walk.
        std::function<void()> record;
        std::string expected, comment;
    };
    const std::string prefix = "error 3 (path not found) creating C:\\BBS\\LIST\\FREEDL.TXT: ";
    const Case cases[] = {
        {[] { notes::NoteMissingComponent("/srv/bbs/BBS", "LIST", true); },
         "/srv/bbs/BBS has no folder LIST (C: is /srv/bbs from DOSDRIVE_C)", "a missing folder"},
        {[] { notes::NoteMissingComponent("", "BBS", true); },
         "/ has no folder BBS (C: is /srv/bbs from DOSDRIVE_C)", "the host root"},
        {[] { notes::NoteNotAFolder("/srv/bbs/BBS/LIST"); },
         "/srv/bbs/BBS/LIST is not a folder (C: is /srv/bbs from DOSDRIVE_C)", "a file in the way"},
        {[] { notes::NoteRefusal("/srv/bbs/BBS/LIST", "Permission denied"); },
         "/srv/bbs/BBS/LIST: Permission denied (C: is /srv/bbs from DOSDRIVE_C)",
         "the host's words"},
        {[] { notes::NoteInvalidName("\\BBS\\L*"); }, "\"\\BBS\\L*\" is not a valid DOS name",
         "a name DOS cannot spell"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        // The notes are state shared by the whole process; without this, facts of the previous row
        // could explain this one.
        notes::ResetForTesting();
        const std::uint32_t mark = notes::Mark();
        // Gives the drive, folder and origin that end most sentences as "(C: is /srv/bbs from
        // DOSDRIVE_C)". An invalid name is reported without them.
        notes::NoteWalkStart('C', "/srv/bbs", "from DOSDRIVE_C");
        c.record();
        notes::NoteFailedOperation(notes::Operation::Creating, "C:\\BBS\\LIST\\FREEDL.TXT", 3,
                                   mark);
        EXPECT_EQ(notes::DescribeStop(3), prefix + c.expected);
    }
}

TEST(OperatorNoteWording, OnlyFactsAfterTheMarkExplainAFailure) {
    notes::ResetForTesting();
    notes::NoteWalkStart('C', "/srv/bbs", "from DOSDRIVE_C");
    notes::NoteMissingComponent("/srv/bbs", "ZORBU.TXT", false);  // a search that found nothing
    // Taken after the walk and the missing name, so neither may appear in the sentence for the
    // write.
    const std::uint32_t mark = notes::Mark();
    notes::NoteFailedOperation(notes::Operation::Writing, "C:\\BBS\\FREEDL.TXT", 160, mark);
    EXPECT_EQ(notes::DescribeStop(160), "error 160 (write fault) writing C:\\BBS\\FREEDL.TXT");

    // Recorded after the failed operation and still used, because it comes after that operation's
    // mark. The empty path leaves only the host's words.
    notes::NoteRefusal("", "Input/output error");
    EXPECT_EQ(notes::DescribeStop(160),
              "error 160 (write fault) writing C:\\BBS\\FREEDL.TXT: Input/output error")
        << "a refusal on an open file names no path and no mapping";

    // The recorded operation failed with 160, so its path and reason must not be attached to a
    // stop with 201.
    EXPECT_EQ(notes::DescribeStop(201), "error 201 (range check)")
        << "a stop no file operation made says only its number";
}

TEST(OperatorNoteWording, AFindingAfterTheWalkIsTheReason) {
    notes::ResetForTesting();
    const std::uint32_t mark = notes::Mark();
    notes::NoteWalkStart('C', "/srv/bbs", "from DOSDRIVE_C");
    // The walk succeeded, so the mapping is no longer part of the reason; the finding recorded
    // next takes its place.
    notes::NoteResolved("/srv/bbs/bbs/syspaths.cfg");
    notes::NoteFinding("it holds 212 bytes, a record is 360");
    notes::NoteFailedOperation(notes::Operation::Reading, "C:\\BBS\\SYSPATHS.CFG", 100, mark);
    EXPECT_EQ(notes::DescribeStop(100),
              "error 100 (disk read error) reading C:\\BBS\\SYSPATHS.CFG: it holds 212 bytes, a "
              "record is 360");
}

}  // namespace
