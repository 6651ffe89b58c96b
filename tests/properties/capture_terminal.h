// The terminal the colour writer property draws on: the POSIX display's own code, with the
// controlling terminal (platform/posix/terminal.h) replaced at link time by one that keeps
// every byte it is sent. Link the capture_terminal object library to use it.
#pragma once

#include <string>

namespace properties {

// Small, so that texts of 255 bytes wrap and scroll.
constexpr int CaptureColumns = 23;
constexpr int CaptureRows = 7;

// The bytes sent to the terminal since the last call.
std::string TakeTerminalOutput();

}  // namespace properties
