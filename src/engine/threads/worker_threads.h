// How many worker threads the process may run beside its main thread (`--threads N`).
//
// The game itself runs on the main thread only: scenes, scripts and physics (Debian's Bullet is
// built without its task scheduler, so it starts no threads of its own). A headless run starts no
// thread at all. The workers that do exist are:
//   - the software renderer's (Mesa llvmpipe, windowed runs): LP_NUM_THREADS, set when the
//     window opens;
//   - the font atlas bake at start-up (windowed runs);
//   - the download pool (promotion files);
//   - the sound preparer (one thread, only with a real sound device).
// The GL driver and the sound library also keep threads of their own (a shader cache, a mixer)
// that touch no game state. Each pool asks WorkerThreads(wanted) how many it may start. Nothing a
// pool computes may depend on how many it got: the simulation and the pictures are the same with
// 1 worker or 15.
#pragma once

namespace ml {

// The limit; 0 (the default) leaves every pool at its own size.
void SetWorkerThreadLimit(int limit);
int WorkerThreadLimit();

// How many of `wanted` workers a pool may start: at least 1, at most the limit when one is set.
int WorkerThreads(int wanted);

}  // namespace ml
