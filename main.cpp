// zorbu: builds FREEDL.TXT, the host's list of files callers may download free.
// It takes no arguments and asks nothing; arguments given are ignored.
#include "fileio/check_io.h"
#include "generator/run.h"
#include "platform/host_services.h"

int main() {
    host::StartProcess();
    StopOnFailedAllocation();
    RunGenerator();
}
