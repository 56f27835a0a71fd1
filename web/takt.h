#pragma once

namespace web {

// The ticks of GLUT's timers that have run since the start: the game's clock re-arms itself
// every frame, so this counts the frames the game has stepped.
long takte();

}  // namespace web
