#include "app/fenster.h"

// A tab has no window of its own for a class or an icon: the page names the game and carries
// its icon, and the page's keys bring Shift+Tab as Tab with Shift held.
void kennzeichneFenster() {}

void bindeUmschaltTab() {}
