// ShowStatus and the colour codes of the program's own texts.
#include "generator/show_status.h"

#include "common/text_helpers.h"
#include "console/colour_writer.h"
#include "generator/run_state.h"

ShortText ColourCode(char code) {
    ShortText text;
    text += '\x03';
    text += code;
    return text;
}

namespace {

// Label in white, ": " in yellow, the value in light magenta.
ShortText StatusPrefix(const char* label) {
    return ColourCode('U') + label + ColourCode('2') + ": " + ColourCode('B');
}

}  // namespace

void ShowStatus(const ShortText& subject) {
    WriteColourAt(5, 2, StatusPrefix("Database") + subject);
    WriteColourAt(6, 2, StatusPrefix("Total Files") + LongToText(Generator.FileCount));
}
