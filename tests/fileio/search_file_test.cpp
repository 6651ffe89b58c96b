// SearchFile: the order of candidates, and what counts as found on the real disk.
#include "fileio/search_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/fileio/drive_c.h"

namespace {

// Records the paths a search would try, in order, without touching the disk. The callback answers
// false, meaning not found, so the walk goes on to the end of the list. Later tests call
// SearchFile itself on files and folders made on drive C:, where the first hit ends the search and
// an empty result means nothing was found.
std::vector<std::string> Candidates(const std::string& name, const std::string& list) {
    std::vector<std::string> tried;
    ForEachSearchCandidate(ShortText(name), ShortText(list), [&](const ShortText& candidate) {
        tried.emplace_back(candidate.View());
        return false;
    });
    return tried;
}

}  // namespace

TEST(SearchFile, TriesCandidatesInListOrder) {
    struct Case {
        std::string list;
        std::vector<std::string> expected;
        std::string comment;
    };
    const Case cases[] = {
        {"", {"F.TXT"}, "an empty list tries only the name"},
        {";", {"F.TXT", "\\F.TXT"}, "an empty entry is the root"},
        {"A:;C:\\X\\;D;",
         {"F.TXT", "A:F.TXT", "C:\\X\\F.TXT", "D\\F.TXT"},
         "a colon or backslash at the end gets no backslash; a final ; adds nothing"},
        {";;x", {"F.TXT", "\\F.TXT", "\\F.TXT", "x\\F.TXT"}, "two ; together"},
        {" a ; b", {"F.TXT", " a \\F.TXT", " b\\F.TXT"}, "entries keep their spaces"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        EXPECT_EQ(Candidates("F.TXT", c.list), c.expected);
    }
}

TEST(SearchFile, ACandidatePast255CharactersIsNotTried) {
    // 250 letters, a backslash and the five of F.TXT make 256, one too many. The entry is skipped
    // rather than cut, and the search goes on with the next.
    const std::string longEntry(250, 'd');
    EXPECT_EQ(Candidates("F.TXT", longEntry + ";e"),
              (std::vector<std::string>{"F.TXT", "e\\F.TXT"}));
}

TEST(SearchFile, FindsFilesButNotFolders) {
    // A folder with the wanted name stands in the first entry, so the search must pass over it to
    // reach the file in the second.
    DriveC().MakeFolder("search/F.TXT");
    DriveC().WriteFile("search/in/f.txt", "x");
    DriveC().MakeReadOnly("search/in/f.txt");
    // The result joins the list entry and the asked name as they were spelled, not as the disk has
    // them: the file is f.txt in a lower-case folder. Being read-only does not stop it from being
    // found.
    EXPECT_EQ(SearchFile("F.TXT", "C:\\SEARCH;C:\\search\\IN"), "C:\\search\\IN\\F.TXT");
    EXPECT_EQ(SearchFile("F.TXT", "C:\\SEARCH"), "");
    EXPECT_EQ(SearchFile("MISSING.TXT", "C:\\search\\in;;Q:\\"), "");
}

TEST(SearchFile, TheBareNameIsTriedFirstInTheCurrentDirectory) {
    DriveC().WriteFile("WORK/SUB/here.txt", "x");
    DriveC().WriteFile("search/here.txt", "x");
    // Both places hold the file; the hit in the current directory comes back without a folder in
    // front.
    EXPECT_EQ(SearchFile("HERE.TXT", "C:\\SEARCH"), "HERE.TXT");
}
