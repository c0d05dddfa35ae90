/*
 * Disables the animator beside it, or does nothing without one.
 */
#include "gameplay/props_switches.h"

#include "platform/animator.h"

namespace ml {

void animtoroff::AnimOff() {
  if (auto* animator = GetComponent<Animator>()) animator->SetEnabled(false);
}

}  // namespace ml
