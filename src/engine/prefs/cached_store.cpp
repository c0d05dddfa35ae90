/*
 * Keeps typed values in a map under one mutex and passes each changed value on to the backend
 * while the lock is held. The setters build an entry and hand it to one common path, which updates
 * the cache first and the disk second. A key that fails to save joins a waiting list, and the next
 * changed value or flush writes the whole list as one batch. What happened is copied out under the
 * lock, then logged and shown to the player after it is released.
 */
#include "engine/prefs/cached_store.h"

#include <algorithm>
#include <bit>

#include "platform/device.h"
#include "platform/log.h"

namespace ml {

CachedPreferenceStore::CachedPreferenceStore(std::vector<PrefEntry> initial, std::unique_ptr<PrefsBackend> backend)
    : backend_(std::move(backend)) {
  for (auto& e : initial) {
    // Copied first, because the entry is moved from on the next line. If a key comes twice, the
    // later entry wins.
    std::string key = e.key;
    values_[std::move(key)] = Cached{std::move(e), true};
  }
}

CachedPreferenceStore::~CachedPreferenceStore() = default;

// Call with mutex_ held, and use the pointer only while it is held: a later store replaces the
// entry in place.
const CachedPreferenceStore::Cached* CachedPreferenceStore::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

std::int32_t CachedPreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  std::lock_guard lock(mutex_);
  const Cached* c = Find(key);
  // Types are not converted: a key stored as Float 3.0 gives the default here.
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
      // With == a repeated NaN would never match itself and would be committed again on each call.
      return std::bit_cast<std::uint32_t>(a.floatValue) == std::bit_cast<std::uint32_t>(b.floatValue);
    case PrefType::String: return a.stringValue == b.stringValue;
  }
  return false;
}
}  // namespace

void CachedPreferenceStore::Store(PrefEntry entry) {
  Outcome outcome;
  {
    std::lock_guard lock(mutex_);
    auto it = values_.find(std::string_view(entry.key));
    // Rewriting the value that is already on disk costs a commit and changes nothing; screens
    // that write their state every frame would otherwise grow the journal for nothing.
    if (it != values_.end() && it->second.persisted && SameValue(it->second.entry, entry)) return;
    if (it == values_.end()) {
      std::string key = entry.key;
      it = values_.emplace(std::move(key), Cached{std::move(entry), false}).first;
    } else {
      // The new value is readable from here on, whether or not the save below succeeds.
      it->second = Cached{std::move(entry), false};
    }
    if (backend_) outcome = OutcomeLocked(SaveLocked(it->first));
  }
  // Outside the lock: the log and the toast queue may call back into code that reads prefs.
  Report(outcome, false);
}

// Call under the lock, right after the save, since later writes can replace both savedAgain_ and
// the backend's error. Any result but Unchanged needs a backend.
CachedPreferenceStore::Outcome CachedPreferenceStore::OutcomeLocked(Saving what) const {
  Outcome o{what, savedAgain_, ""};
  if (what != Saving::Unchanged) o.why = backend_->LastError();
  return o;
}

CachedPreferenceStore::Saving CachedPreferenceStore::SaveLocked(const std::string& key) {
  if (unsaved_.empty()) {
    // The common case: one value, one commit, nothing waiting.
    Cached& c = values_.find(key)->second;
    c.persisted = backend_->Write(c.entry);
    return Noted(c.persisted, key);
  }
  // A key waits only once, since the retry reads its current value from the cache: with a and b
  // waiting, setting a leaves two keys and setting c makes three.
  if (std::find(unsaved_.begin(), unsaved_.end(), key) == unsaved_.end()) unsaved_.push_back(key);
  return RetryUnsavedLocked();
}

CachedPreferenceStore::Saving CachedPreferenceStore::RetryUnsavedLocked() {
  std::vector<const PrefEntry*> batch;
  batch.reserve(unsaved_.size());
  // Keys are never erased from values_, so each find succeeds, and the pointers hold because
  // nothing is inserted before WriteAll returns.
  for (const std::string& k : unsaved_) batch.push_back(&values_.find(k)->second.entry);
  const bool ok = backend_->WriteAll(batch);
  if (ok) {
    for (const std::string& k : unsaved_) values_.find(k)->second.persisted = true;
    // Counted before the list is cleared. On failure the list stays as it is for the next try.
    savedAgain_ = unsaved_.size();
    unsaved_.clear();
    return Saving::WorksAgain;
  }
  return Saving::StillFailing;
}

// Reached only while unsaved_ is empty, so a run of failures reports StartedFailing once; later
// saves go through the retry.
CachedPreferenceStore::Saving CachedPreferenceStore::Noted(bool ok, const std::string& key) {
  if (ok) return Saving::Unchanged;
  unsaved_.push_back(key);
  return Saving::StartedFailing;
}

void CachedPreferenceStore::Report(const Outcome& o, bool remind) {
  const std::string& why = o.why;
  switch (o.what) {
    case Saving::Unchanged: break;
    case Saving::StartedFailing:
      Log::Warning("Preferences: a value could not be written to disk" + (why.empty() ? "" : " (" + why + ")") +
                   "; it is kept for this run and written again with the next save");
      ShowToast(kPrefsNotSavedToast);
      break;
    case Saving::StillFailing:
      if (remind) ShowToast(kPrefsNotSavedToast);
      break;
    case Saving::WorksAgain:
      Log::Info("Preferences: saving works again; " + std::to_string(o.savedAgain) +
                " value(s) that could not be written are on disk now");
      ShowToast(kPrefsSavedAgainToast);
      break;
  }
}

void CachedPreferenceStore::Flush() {
  Outcome outcome;
  bool flushed = true;
  std::string why;
  {
    std::lock_guard lock(mutex_);
    if (!backend_) return;
    // Retried first, so the flush below covers recovered values too. The flush runs even if the
    // retry fails, for the values committed earlier, and the outcome has copied its error text by
    // then.
    if (!unsaved_.empty()) outcome = OutcomeLocked(RetryUnsavedLocked());
    flushed = backend_->Flush();
    if (!flushed) why = backend_->LastError();
  }
  // A flush is the game keeping what the player earned: if that cannot be saved, say so again.
  Report(outcome, true);
  if (!flushed) Log::Warning("Preferences: flush to disk failed" + (why.empty() ? "" : " (" + why + ")"));
}

std::vector<PrefEntry> CachedPreferenceStore::Entries() const {
  std::vector<PrefEntry> out;
  {
    std::lock_guard lock(mutex_);
    out.reserve(values_.size());
    for (const auto& [key, c] : values_) out.push_back(c.entry);
  }
  // The map has no fixed order, so the copy is sorted by key, outside the lock to keep writers
  // from waiting.
  std::sort(out.begin(), out.end(), [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
  return out;
}

}  // namespace ml
