// zorbu: builds FREEDL.TXT, the board's list of files callers may download free.
// The job takes no arguments; --help, --version and --check are answered, any other option
// refused, words and DOS switches ignored.
#include "fileio/check_io.h"
#include "generator/arguments.h"
#include "generator/check_report.h"
#include "generator/run.h"
#include "platform/host_services.h"

int main(int count, char** arguments) {
    platform::StartProcess();
    StopOnFailedAllocation();
    const Choice choice = ChooseAnswer(count, arguments);
    switch (choice.answer) {
        case Answer::Help:
            AnswerHelp();
        case Answer::Version:
            AnswerVersion();
        case Answer::Refuse:
            RefuseOption(choice.argument);
        case Answer::Check:
            StartCheck();
            break;
        case Answer::Run:
            break;
    }
    RunGenerator();
}
