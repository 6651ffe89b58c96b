// The arguments answered instead of the job (--help, -h, /?, --version and --check), and the
// options refused.
#include "generator/arguments.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host_services.h"
#include "platform/operator_notes.h"

namespace {

// Sorts the command line into one Choice and carries out the answers that take the place of the
// job. ChooseAnswer only classifies and writes nothing, so the caller must act on what it returns.
// The three functions after it each build their whole text, write it with a single host call and
// end the process, so control never comes back from them.
constexpr std::uint8_t UsageErrorStatus = 64;

constexpr std::string_view UsageLine = "Usage: zorbu [--help | --version | --check]\n";

constexpr std::string_view HelpBody =
    "\n"
    "Writes FREEDL.TXT, the QARN host's list of files callers may download free, from\n"
    "ZORBU.TXT and the file databases ZORBU.CFG names, where the host's SYSPATHS.CFG says.\n"
    "SYSPATHS.CFG is looked for in the current folder, then along PATH. A word or a /X\n"
    "switch is ignored, as on DOS; any other argument that begins with - is refused.\n"
    "\n"
    "  --check    make every open and read a run makes, create and write nothing, and\n"
    "             report what was found; exit status 0 when a run would write its list\n"
    "  --version  the name and version\n"
    "  --help, -h, /?\n"
    "             this text\n"
    "\n"
    "Drives: DOSDRIVE_<L>=/host/folder maps drive L: (DOSDRIVE_C=/srv/bbs); with no\n"
    "DOSDRIVE_ variable at all C: is /, and when no drive maps / Z: does. On Windows the\n"
    "system's own drives are used.\n"
    "\n"
    "Exit status: 0 the list is written (also after \"SYSPATHS.CFG not found!\"); 2, 3, 5,\n"
    "100, 101, ... a file operation failed, its DOS error number, with a \"Runtime error\"\n"
    "line on standard output and the reason on standard error; 64 an unknown option,\n"
    "nothing run; 255 stopped by Ctrl-C. --check: 0 a run would write its list, 1 not.\n"
    "\n"
    "More: man zorbu, and the README.\n";

// Compares the whole word and its case: "--Help" or "--check=1" matches nothing here and ends up
// refused. The null test comes first because a string_view cannot be built from a null pointer.
bool Is(const char* argument, std::string_view word) {
    return argument != nullptr && std::string_view(argument) == word;
}

}  // namespace

Choice ChooseAnswer(int count, const char* const* arguments) {
    // Starts at 1 because argument 0 is the program's own name. With "foo /X --check --bad", the
    // first two are passed over, --check is returned and --bad is never looked at.
    for (int i = 1; i < count; ++i) {
        const char* argument = arguments[i];
        if (argument == nullptr) continue;
        if (Is(argument, "--help") || Is(argument, "-h") || Is(argument, "/?")) {
            return {Answer::Help, nullptr};
        }
        if (Is(argument, "--version")) return {Answer::Version, nullptr};
        if (Is(argument, "--check")) return {Answer::Check, nullptr};
        // Must stay after the known options, which begin with the same character. A lone "-" is
        // refused too, while an empty argument is ignored. The pointer is kept without copying the
        // text.
        if (argument[0] == '-') return {Answer::Refuse, argument};
    }
    return {};
}

void AnswerHelp() {
    std::string text(UsageLine);
    text += HelpBody;
    platform::WriteStandardOutput(text);
    platform::EndProcess(0);
}

void AnswerVersion() {
    platform::WriteStandardOutput("zorbu " ZORBU_VERSION "\n");
    platform::EndProcess(0);
}

void RefuseOption(const char* argument) {
    std::string text = "zorbu: unknown option ";
    notes::AppendShown(text, argument);
    text += " (zorbu --help lists the options)\n";
    text += UsageLine;
    platform::WriteStandardError(text);
    platform::EndProcess(UsageErrorStatus);
}
