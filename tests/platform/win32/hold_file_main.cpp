// A second process for the list tests: holds the file named by its argument open for reading,
// sharing reading and writing but not deletion, as a host reading its list may; says "held" on
// standard output and keeps the file until its standard input ends.
#include <cstdio>

#include "platform/win32/windows_api.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const HANDLE held = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) return 1;
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    CloseHandle(held);
    return 0;
}
