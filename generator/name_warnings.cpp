// The warning about a name holding a control byte, made once for both the run and the check.
#include "generator/name_warnings.h"

#include <string>

#include "generator/check_report.h"
#include "generator/run_notes.h"
#include "platform/operator_notes.h"

bool HoldsControlByte(const ShortText& name) {
    for (const char byte : name.View()) {
        if (static_cast<unsigned char>(byte) < 0x20) return true;
    }
    return false;
}

void WarnOfControlByte(const TextFile& file, const ShortText& name, std::string_view outcome) {
    // Made in the same buffer each time, so a list full of such lines allocates no more.
    static std::string text;
    text = "line ";
    text += std::to_string(file.linesRead);
    text += " of ";
    notes::AppendShown(text, file.name.View());
    text += ", \"";
    notes::AppendShown(text, name.View());
    text += "\", holds a control byte, which no DOS file name holds: ";
    text += outcome;
    NoteLineWarning(text);
    CheckLineReported(text);
}
