// The opening animation every dialog shares: its first child (the card) gets a punch-scale, so a
// dialog pops open the same way on the menus, the result screen and the pause menu.
#pragma once

namespace ml {

class GameObject;

// Punches the card (child 0) of `dialog`; a dialog without children opens without animation.
void PunchOpen(GameObject& dialog);

}  // namespace ml
