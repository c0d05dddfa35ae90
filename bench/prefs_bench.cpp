// Preference store costs: a committed set (one journal append, no sync), a cached get, and a
// durable save (a purchase: two sets and the flush that makes them survive a power cut).
// Run with --benchmark_repetitions=9 --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/prefs/prefs_setup.h"

namespace {

// A store in a fresh folder, removed afterwards.
struct BenchStore {
  BenchStore() {
    dir = std::filesystem::temp_directory_path() / ("mudlark-prefs-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    store = ml::OpenSqlitePreferenceStore(dir.string());
    // A store the size of a played-through game: every key of the key table and the vehicles.
    for (int i = 0; i < 60; ++i) store->SetInt("Key" + std::to_string(i), i);
  }
  ~BenchStore() {
    store.reset();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::unique_ptr<ml::PreferenceStore> store;
};

void BM_PrefsCommittedSetInt(benchmark::State& state) {
  BenchStore b;
  int value = 0;
  // A new value every time, so every call commits.
  for (auto _ : state) b.store->SetInt("Earning", ++value);
}
BENCHMARK(BM_PrefsCommittedSetInt)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_PrefsCommittedSetString(benchmark::State& state) {
  BenchStore b;
  int value = 0;
  for (auto _ : state) b.store->SetString("GameOver", (++value & 1) ? "LevelComplete" : "Crash");
}
BENCHMARK(BM_PrefsCommittedSetString)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_PrefsCachedGetInt(benchmark::State& state) {
  BenchStore b;
  b.store->SetInt("Controls", 1);
  for (auto _ : state) benchmark::DoNotOptimize(b.store->GetInt("Controls"));
}
BENCHMARK(BM_PrefsCachedGetInt)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_PrefsCachedGetString(benchmark::State& state) {
  BenchStore b;
  b.store->SetString("GameOver", "LevelComplete");
  for (auto _ : state) benchmark::DoNotOptimize(b.store->GetString("GameOver"));
}
BENCHMARK(BM_PrefsCachedGetString)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_PrefsFlush(benchmark::State& state) {
  BenchStore b;
  int value = 0;
  for (auto _ : state) {
    b.store->SetInt("Earning", ++value);
    b.store->Flush();
  }
}
BENCHMARK(BM_PrefsFlush)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PrefsDurablePurchase(benchmark::State& state) {
  BenchStore b;
  int value = 0;
  for (auto _ : state) {
    b.store->SetInt("Car" + std::to_string(++value % 7), 1);
    b.store->SetInt("Earning", value);
    b.store->Flush();
  }
}
BENCHMARK(BM_PrefsDurablePurchase)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
