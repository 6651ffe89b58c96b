// ShowStatus: the two status rows, in the colours of their codes.
#include "generator/show_status.h"

#include "common/text_helpers.h"
#include "console/colour_writer.h"
#include "generator/run_state.h"

namespace {

// Label in white, ": " in yellow, the value in light magenta.
ShortText StatusPrefix(const char* label) {
    return ColourCode('U') + label + ColourCode('2') + ": " + ColourCode('B');
}

}  // namespace

// Rewritten for each database: a terminal is sent the latest state at most every 20 ms.
void ShowStatus(const ShortText& subject) {
    WriteColourAtSoon(5, 2, StatusPrefix("Database") + subject);
    WriteColourAtSoon(6, 2, StatusPrefix("Total Files") + LongToText(Generator.FileCount));
}
