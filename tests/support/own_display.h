#pragma once

namespace testsupport {

// Starts an X server of this test process's own, with a window manager (openbox) that
// manages its windows like a desktop's, and points DISPLAY at it; both end with the
// process. Call before the window is opened. False if either does not come up.
bool startOwnDisplayWithWindowManager();

// Asks the window manager to maximise the current GL window, as its title bar's button does.
void maximiseWindow();

}  // namespace testsupport
