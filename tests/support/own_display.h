#pragma once

#include <string>

namespace testsupport {

// Starts an X server of this test process's own, with a window manager (openbox) that
// manages its windows like a desktop's, and points DISPLAY at it; both end with the
// process. Call before the window is opened. False if either does not come up.
bool startOwnDisplayWithWindowManager();

// Asks the window manager to maximise the current GL window, as its title bar's button does.
void maximiseWindow();

// The current GL window's class hint as "res_name res_class", empty if it has none.
std::string classOfCurrentWindow();

// Output of a shell command run on this process's display (xdotool, xprop).
std::string commandOutput(const std::string& command);

}  // namespace testsupport
