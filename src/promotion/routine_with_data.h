// Runs a routine that produces values and keeps the last one, so that the caller can wait for
// the routine and then read what it came to. A routine produces a value through the `produce`
// hook it is made with (a download produces whether its file was written):
//
//   RoutineWithData<bool> cd([&](auto produce) { return downloadImage(index, produce); });
//   co_await cd.coroutine();          // runs `target` to its end, waiting for whatever it waits for
//   if (!cd.result.value_or(false)) Error("Failded to load image");
//
// The record must stay where it is while the routine runs (a local of the calling routine).
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "platform/time.h"

namespace ml {

template <class T>
class RoutineWithData {
 public:
  using Produce = std::function<void(T)>;

  explicit RoutineWithData(const std::function<Routine(Produce)>& makeTarget)
      : target(makeTarget([this](T value) { result = std::move(value); })) {}
  RoutineWithData(const RoutineWithData&) = delete;
  RoutineWithData& operator=(const RoutineWithData&) = delete;

  // The wrapper's own routine, what the caller waits on: it ends when `target` ends.
  Routine coroutine() { co_await std::move(target); }

  std::optional<T> result;  // the last value `target` produced (none before the first)
  Routine target;           // the wrapped routine
};

}  // namespace ml
