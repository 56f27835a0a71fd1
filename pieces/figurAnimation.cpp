#include "pieces/figurAnimation.h"

bool Figuranimation::zeichnet = false;
bool Figuranimation::grow = false;
bool Figuranimation::shrink = false;

Figuranimation::~Figuranimation() = default;
