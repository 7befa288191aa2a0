#include "DisplayLossHandler.h"

#include "runtime/Log.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace {

// Nothing can be drawn any more and no clean shut-down is possible without the display (every
// window call would fail again), so the program ends here, with the line written first.
int displayConnectionLost(Display*)
{
    kelvanto::log::error("the X display connection was lost; Kelvanto ends");
    std::_Exit(1);
}

}  // namespace

void installDisplayLossHandler()
{
    XSetIOErrorHandler(displayConnectionLost);
}
