#pragma once

#include <string>

namespace testsupport {

// Starts an X server of this test process's own and points DISPLAY at it; it ends with the
// process. A test that moves, raises or clicks windows needs one: on a display that other
// tests share, their windows appear over its own and take its clicks. Call before any
// window is opened. False if it does not come up.
bool startOwnDisplay();

// One more X server of this process's own, of the given screen size ("320x320x24"), for a
// program this test starts: its name (":7"), empty if it does not come up. DISPLAY is left
// alone.
std::string startSeparateDisplay(const std::string& screen);

// The same, with a window manager (openbox) that manages its windows like a desktop's;
// false if either does not come up.
bool startOwnDisplayWithWindowManager();

// Asks the window manager to maximise the current GL window, as its title bar's button does.
void maximiseWindow();

// The current GL window's class hint as "res_name res_class", empty if it has none.
std::string classOfCurrentWindow();

// Output of a shell command run on this process's display (xdotool, xprop).
std::string commandOutput(const std::string& command);

}  // namespace testsupport
