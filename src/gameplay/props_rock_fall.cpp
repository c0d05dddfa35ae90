/*
 * Start launches a coroutine that waits, then destroys the listed rocks that still exist.
 */
#include "gameplay/props_rock_fall.h"

#include "platform/time.h"

namespace ml {

void DestroyRocks::Start() { StartCoroutine(ClearLater()); }

Routine DestroyRocks::ClearLater() {
  co_await WaitForSecondsRealtime{kLifeSeconds};
  for (auto& rock : Rocks)
    if (rock) Destroy(rock.get());
}

}  // namespace ml
