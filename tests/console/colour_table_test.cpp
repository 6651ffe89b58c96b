// ColourTable after InitColourTable: a sample of listed entries, the unlisted ones, and how
// many entries differ from white on black at all.
#include <gtest/gtest.h>

#include "console/colour_table.h"
#include "tests/console/screen_fixture.h"

namespace {

// Checks ColourTable from two sides: sampled entries are looked up by code and compared, then a
// pass over the whole table counts the entries that are not white on black. The sample sits on the
// borders of the listed runs, while the count notices an entry added or lost where the sample does
// not look. Both tests only read the table.
struct Entry {
    // Held as int, not char, so that codes such as 193 stay positive where char is signed and can
    // serve as an index.
    int code;
    ColourPair colours;
    const char* comment;
};

// Each pair is foreground, then background: {15, 4} is white on red. Both neighbours of a run are
// sampled too, so a run one entry too long shows at 192, 200, 203 or 211.
const Entry Sample[] = {
    {'U', {15, 0}, "unlisted, the header's white"},
    {'7', {9, 0}, "light blue: the rule"},
    {'2', {14, 0}, "yellow: the status separators"},
    {'B', {13, 0}, "light magenta: the status values"},
    {'A', {2, 0}, "green"},
    {'a', {15, 0}, "lower case has no entry of its own; the writers upper-case it"},
    {'%', {0, 0}, "black on black"},
    {'3', {5, 0}, "magenta"},
    {'4', {15, 1}, "white on blue"},
    {'C', {15, 4}, "white on red"},
    {'Z', {15, 3}, "white on cyan"},
    {'`', {13, 0}, "the last listed printable code"},
    {'~', {15, 0}, "unlisted"},
    {0, {0, 0}, "the first entry"},
    {3, {0, 4}, "byte 3 as a code character"},
    {14, {4, 6}, "red on brown"},
    {16, {4, 7}, "red on light grey"},
    {' ', {4, 3}, "the space"},
    {'&', {15, 4}, "white on red"},
    {'-', {8, 0}, "dark grey"},
    {'\\', {12, 0}, "the backslash"},
    {127, {15, 0}, "unlisted"},
    {192, {15, 0}, "unlisted, just before the 193 run"},
    {193, {8, 0}, "first of 193-199"},
    {194, {12, 0}, ""},
    {195, {10, 0}, ""},
    {196, {14, 0}, ""},
    {197, {9, 0}, ""},
    {198, {13, 0}, ""},
    {199, {11, 0}, "last of 193-199"},
    {200, {15, 0}, "unlisted, between the runs"},
    {203, {15, 0}, "unlisted, just before the 204 run"},
    {204, {15, 4}, "first of 204-210"},
    {205, {15, 2}, ""},
    {206, {15, 6}, ""},
    {207, {15, 1}, ""},
    {208, {15, 5}, ""},
    {209, {15, 3}, ""},
    {210, {15, 7}, "last of 204-210"},
    {211, {15, 0}, "unlisted, just after"},
    {255, {15, 0}, "the last entry"},
};

TEST(ColourTableTest, ListedEntriesHoldTheirColoursAndTheRestWhiteOnBlack) {
    for (const Entry& entry : Sample) {
        SCOPED_TRACE(std::to_string(entry.code) + ": " + entry.comment);
        EXPECT_EQ(ColourTable[static_cast<std::size_t>(entry.code)], entry.colours);
    }
}

TEST(ColourTableTest, Exactly110EntriesDifferFromWhiteOnBlack) {
    int listed = 0;
    // An entry counts by its value, not by being listed: one set explicitly to {15, 0} would not
    // add to the 110.
    for (const ColourPair& colours : ColourTable) listed += colours == ColourPair{15, 0} ? 0 : 1;
    EXPECT_EQ(listed, 110);
    for (const ColourPair& colours : ColourTable) {
        EXPECT_LE(colours.Foreground, 15);
        EXPECT_LE(colours.Background, 7);
    }
}

}  // namespace
