// The break key: what acting on a waiting break request does. The host raises the request;
// the screen operations and the end of the run ask for it here.
#include "console/break_key.h"

#include "console/screen_model.h"
#include "fileio/check_io.h"
#include "platform/host_services.h"

namespace {

struct BreakState {
    // Set once a break is being acted on, so a second Ctrl-C on the way out adds nothing.
    bool Acting = false;
};

BreakState breakState;

}  // namespace

void CheckBreak() {
    if (breakState.Acting || !platform::BreakRequested()) return;
    breakState.Acting = true;
    ShowScreen();
    platform::DiscardTypedKeys();
    platform::ClearBreakRequest();
    DrawChar('^');
    DrawChar('C');
    DrawLineEnd();
    ShowScreen();
    EndProgram(255);
}
