// The resolver's facts handed on to the operator's notes: after every lookup, and after an
// open or create refused what it found, so a stop or a warning says where the path stopped.
#pragma once

namespace platform {

// Tells the notes what the last lookup found, or where and why it stopped.
void TellLookup();

}  // namespace platform
