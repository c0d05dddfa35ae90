/*
 * Caps pool sizes by one process-wide limit: with limit 4, 15 wanted gives 4; 0 wanted still gives
 * 1.
 */
#include "engine/threads/worker_threads.h"

#include <algorithm>
#include <atomic>

namespace ml {

namespace {
std::atomic<int> g_limit{0};
}  // namespace

void SetWorkerThreadLimit(int limit) { g_limit = std::max(0, limit); }

int WorkerThreadLimit() { return g_limit; }

int WorkerThreads(int wanted) {
  const int limit = g_limit;
  const int n = limit > 0 ? std::min(wanted, limit) : wanted;
  return std::max(1, n);
}

}  // namespace ml
