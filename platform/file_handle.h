// platform::Handle: an open file as the host knows it, which the portable code only keeps and
// hands back to the host services.
#pragma once

namespace platform {

// A descriptor on POSIX; on Windows the handle's value, which the system keeps within 32 bits.
using Handle = int;

}  // namespace platform
