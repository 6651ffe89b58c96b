// The run from its first step to its last: header, system paths, FREEDL.TXT, the two stages,
// the final status. Never returns.
#pragma once

[[noreturn]] void RunGenerator();
