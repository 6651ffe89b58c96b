// Text input against the reference split: arbitrary file bytes, read with the generator's own
// loop (TextAtEnd, then ReadLine) through the real TextFile and its 128-byte refills.
#include <sstream>

#include "fileio/check_io.h"
#include "fileio/text_file.h"
#include "fixtures/host_file.h"
#include "tests/properties/fuzz_host.h"
#include "tests/properties/properties.h"
#include "tests/properties/reference_rules.h"

namespace properties {

namespace {

TextFile file;

std::string Shown(const std::vector<std::string>& lines) {
    std::ostringstream text;
    for (const std::string& line : lines) text << "[" << line.size() << ":" << line << "]";
    return text.str();
}

std::string Failed(const char* what) {
    const std::string text =
        what + std::string(", IoStatus ") + std::to_string(DosErrorNumber(IoStatus));
    IoStatus = DosError::None;
    return text;
}

}  // namespace

std::string CheckTextInput(std::string_view input) {
    const FuzzHost& fuzzHost = TheFuzzHost();
    fixtures::WriteHostFile(fuzzHost.tree.Path("c/scratch/TEXT.IN"), input);
    IoStatus = DosError::None;
    OpenTextInput(file, "C:\\SCRATCH\\TEXT.IN");
    if (IoStatus != DosError::None) return Failed("OpenTextInput failed");

    std::vector<std::string> lines;
    for (;;) {
        const bool atEnd = TextAtEnd(file);
        if (IoStatus != DosError::None) return Failed("TextAtEnd failed");
        if (atEnd) break;
        const ShortText line = ReadLine(file);
        if (IoStatus != DosError::None) return Failed("ReadLine failed");
        lines.emplace_back(line.View());
        // Each line read takes at least one byte: more lines than bytes means the reading no
        // longer moves.
        if (lines.size() > input.size()) return "more lines than bytes: the reading is stuck";
    }
    const bool stillAtEnd = TextAtEnd(file);
    CloseText(file);
    if (IoStatus != DosError::None) return Failed("CloseText failed");
    if (!stillAtEnd) return "the end does not stay";

    const std::vector<std::string> expected = reference::TextLines(input);
    if (lines != expected) return "lines " + Shown(lines) + "\nexpected " + Shown(expected);
    return "";
}

}  // namespace properties
