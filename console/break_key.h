// The break key: a request raised at any moment by the host, acted on only after a screen
// write and at the end of the run.
#pragma once

// When a break is waiting: the held output shown, typed keys dropped, "^C" and a line end
// written at the cursor in CurrentColours, and the run ended with status 255 and no stop
// line. Returns at once when none is waiting.
void CheckBreak();
