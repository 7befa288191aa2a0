#pragma once
// When the connection to the X display breaks (the X server ended, a remote session dropped), Xlib
// ends the program once its handler returns. The handler installed here first writes that to the
// log (and the terminal), so the end is never silent. Install it once the window has opened the
// display: it replaces the framework's, which only stops the message loop.

void installDisplayLossHandler();
