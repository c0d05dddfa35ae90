#include "engine/prefs/cached_store.h"

#include <algorithm>
#include <bit>

#include "platform/device.h"
#include "platform/log.h"

namespace ml {

CachedPreferenceStore::CachedPreferenceStore(std::vector<PrefEntry> initial, std::unique_ptr<PrefsBackend> backend)
    : backend_(std::move(backend)) {
  for (auto& e : initial) {
    std::string key = e.key;
    values_[std::move(key)] = Cached{std::move(e), true};
  }
}

CachedPreferenceStore::~CachedPreferenceStore() = default;

const CachedPreferenceStore::Cached* CachedPreferenceStore::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

std::int32_t CachedPreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  std::lock_guard lock(mutex_);
  const Cached* c = Find(key);
  return c && c->entry.type == PrefType::Int ? c->entry.intValue : defaultValue;
}

float CachedPreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  std::lock_guard lock(mutex_);
  const Cached* c = Find(key);
  return c && c->entry.type == PrefType::Float ? c->entry.floatValue : defaultValue;
}

std::string CachedPreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  std::lock_guard lock(mutex_);
  const Cached* c = Find(key);
  return c && c->entry.type == PrefType::String ? c->entry.stringValue : std::string(defaultValue);
}

bool CachedPreferenceStore::HasKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return Find(key) != nullptr;
}

std::optional<PrefType> CachedPreferenceStore::TypeOf(std::string_view key) const {
  std::lock_guard lock(mutex_);
  const Cached* c = Find(key);
  if (!c) return std::nullopt;
  return c->entry.type;
}

void CachedPreferenceStore::SetInt(std::string_view key, std::int32_t value) {
  PrefEntry e;
  e.key = key;
  e.type = PrefType::Int;
  e.intValue = value;
  Store(std::move(e));
}

void CachedPreferenceStore::SetFloat(std::string_view key, float value) {
  PrefEntry e;
  e.key = key;
  e.type = PrefType::Float;
  e.floatValue = value;
  Store(std::move(e));
}

void CachedPreferenceStore::SetString(std::string_view key, std::string_view value) {
  PrefEntry e;
  e.key = key;
  e.type = PrefType::String;
  e.stringValue = value;
  Store(std::move(e));
}

namespace {
bool SameValue(const PrefEntry& a, const PrefEntry& b) {
  if (a.type != b.type) return false;
  switch (a.type) {
    case PrefType::Int: return a.intValue == b.intValue;
    // Bitwise, so -0.0 and NaN payloads are stored as written.
    case PrefType::Float:
      return std::bit_cast<std::uint32_t>(a.floatValue) == std::bit_cast<std::uint32_t>(b.floatValue);
    case PrefType::String: return a.stringValue == b.stringValue;
  }
  return false;
}
}  // namespace

void CachedPreferenceStore::Store(PrefEntry entry) {
  bool failed = false;
  {
    std::lock_guard lock(mutex_);
    auto it = values_.find(std::string_view(entry.key));
    // Rewriting the value that is already on disk costs a commit and changes nothing; screens
    // that write their state every frame would otherwise grow the journal for nothing.
    if (it != values_.end() && it->second.persisted && SameValue(it->second.entry, entry)) return;
    bool persisted = backend_ && backend_->Write(entry);
    failed = backend_ && !persisted;
    if (it != values_.end()) {
      it->second = Cached{std::move(entry), persisted};
    } else {
      std::string key = entry.key;
      values_.emplace(std::move(key), Cached{std::move(entry), persisted});
    }
    if (failed && writeFailureReported_) failed = false;
    if (failed) writeFailureReported_ = true;
  }
  // Outside the lock: the log and the toast queue may call back into code that reads prefs.
  if (failed) ReportWriteFailure();
}

void CachedPreferenceStore::ReportWriteFailure() {
  Log::Warning("Preferences: a value could not be written to disk; progress from now on may not be saved");
  ShowToast(kPrefsNotSavedToast);
}

void CachedPreferenceStore::Flush() {
  std::lock_guard lock(mutex_);
  if (backend_ && !backend_->Flush()) Log::Warning("Preferences: flush to disk failed");
}

std::vector<PrefEntry> CachedPreferenceStore::Entries() const {
  std::vector<PrefEntry> out;
  {
    std::lock_guard lock(mutex_);
    out.reserve(values_.size());
    for (const auto& [key, c] : values_) out.push_back(c.entry);
  }
  std::sort(out.begin(), out.end(), [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
  return out;
}

}  // namespace ml
