// The arguments answered instead of the job: --help, -h, /?, --version and --check.
#include "generator/arguments.h"

#include <string_view>

#include "platform/host_services.h"

namespace {

constexpr std::string_view HelpText =
    "Usage: zorbu [--help | --version | --check]\n"
    "\n"
    "Writes FREEDL.TXT, the QARN host's list of files callers may download free, from\n"
    "ZORBU.TXT and the file databases ZORBU.CFG names, where the host's SYSPATHS.CFG says.\n"
    "SYSPATHS.CFG is looked for in the current folder, then along PATH. Any other argument\n"
    "is ignored.\n"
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
    "line on standard output and the reason on standard error; 255 stopped by Ctrl-C.\n"
    "\n"
    "More: man zorbu, and the README.\n";

bool Is(const char* argument, std::string_view word) {
    return argument != nullptr && std::string_view(argument) == word;
}

}  // namespace

Answer ChooseAnswer(int count, const char* const* arguments) {
    for (int i = 1; i < count; ++i) {
        const char* argument = arguments[i];
        if (Is(argument, "--help") || Is(argument, "-h") || Is(argument, "/?")) return Answer::Help;
        if (Is(argument, "--version")) return Answer::Version;
        if (Is(argument, "--check")) return Answer::Check;
    }
    return Answer::Run;
}

void AnswerHelp() {
    platform::WriteStandardOutput(HelpText);
    platform::EndProcess(0);
}

void AnswerVersion() {
    platform::WriteStandardOutput("zorbu " ZORBU_VERSION "\n");
    platform::EndProcess(0);
}
