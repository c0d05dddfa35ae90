// Scene registry and loading: direct loads, background loads with a held switch-over.
#include <algorithm>
#include <map>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/scene/runtime.h"
#include "platform/log.h"

namespace ml {

namespace {
std::map<std::string, SceneDefinition>& Registry() {
  static std::map<std::string, SceneDefinition> registry;
  return registry;
}

// The operation's constructor is protected so only the runtime can make one.
class RuntimeSceneLoad final : public SceneLoadOperation {
 public:
  explicit RuntimeSceneLoad(std::string name) : SceneLoadOperation(std::move(name)) {}
  using SceneLoadOperation::Complete;
  using SceneLoadOperation::SetProgress;
};
}  // namespace

void RegisterScene(SceneDefinition definition) {
  std::string name = definition.name;
  Registry()[name] = std::move(definition);
}

bool SceneExists(const std::string& name) { return Registry().count(name) != 0; }

std::vector<std::string> RegisteredSceneNames() {
  std::vector<std::string> names;
  for (auto& [n, d] : Registry()) names.push_back(n);
  return names;
}

void Runtime::RequestLoad(const std::string& name) {
  if (!SceneExists(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
    return;
  }
  PendingLoad load;
  load.name = name;
  loads_.push_back(std::move(load));
}

std::shared_ptr<SceneLoadOperation> Runtime::RequestLoadAsync(const std::string& name) {
  if (!SceneExists(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
    return nullptr;
  }
  PendingLoad load;
  load.name = name;
  load.op = std::make_shared<RuntimeSceneLoad>(name);
  auto op = load.op;
  loads_.push_back(std::move(load));
  return op;
}

bool Runtime::LoadSceneNow(const std::string& name) {
  if (!SceneExists(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
    return false;
  }
  PendingLoad load;
  load.name = name;
  while (BuildStep(load)) {
  }
  SwitchTo(std::move(load.scene));
  return true;
}

// Runs the next build step of a load; false when every step has run.
bool Runtime::BuildStep(PendingLoad& load) {
  const SceneDefinition& def = Registry().at(load.name);
  if (!load.scene) load.scene = std::make_unique<Scene>(load.name);
  if (load.stepsDone >= def.steps.size()) return false;
  Scene* previous = building_;
  building_ = load.scene.get();
  def.steps[load.stepsDone](*load.scene);
  building_ = previous;
  ++load.stepsDone;
  return load.stepsDone < def.steps.size();
}

void Runtime::AdvanceLoads() {
  if (loads_.empty()) return;
  // A direct load wins over background loads requested before it, as it replaces the scene now.
  auto direct = std::find_if(loads_.rbegin(), loads_.rend(), [](const PendingLoad& l) { return !l.op; });
  if (direct != loads_.rend()) {
    PendingLoad load = std::move(*direct);
    loads_.clear();
    while (BuildStep(load)) {
    }
    SwitchTo(std::move(load.scene));
    return;
  }
  // Background loads: one build step per frame, the first ready one that is allowed switches.
  for (std::size_t i = 0; i < loads_.size(); ++i) {
    PendingLoad& load = loads_[i];
    auto* op = static_cast<RuntimeSceneLoad*>(load.op.get());
    const std::size_t total = std::max<std::size_t>(1, Registry().at(load.name).steps.size());
    if (load.stepsDone < Registry().at(load.name).steps.size() || !load.scene) BuildStep(load);
    op->SetProgress(0.9f * static_cast<float>(load.stepsDone) / static_cast<float>(total));
    bool built = load.stepsDone >= Registry().at(load.name).steps.size();
    if (built && op->allowSceneActivation) {
      PendingLoad ready = std::move(load);
      loads_.erase(loads_.begin() + static_cast<std::ptrdiff_t>(i));
      SwitchTo(std::move(ready.scene));
      static_cast<RuntimeSceneLoad*>(ready.op.get())->Complete();
      return;
    }
  }
}

void Runtime::SwitchTo(std::unique_ptr<Scene> scene) {
  TearDown(*active_);
  // Delayed calls and routines of the old scene end with it (their owners are gone).
  std::unique_ptr<Scene> old = std::move(active_);
  active_ = std::move(scene);
  active_->running_ = true;
  old.reset();
  StructureChanged();
  for (GameObject* root : active_->Roots()) Awaken(*root);
  // Objects the new scene's builder kept across scene changes (DontDestroyOnLoad while it was
  // being built) left it before it ran: they start with it too.
  for (GameObject* root : persistent_->Roots()) Awaken(*root);
  for (RuntimeSystem* s : std::vector<RuntimeSystem*>(systems_)) s->SceneSwitched(*active_);
  heapTrimDue_ = true;
  settledTrimFrame_ = frameCount_ + kSettledTrimFrames;
}

void Runtime::SetHeapPolicy() {
#if defined(__GLIBC__)
  // glibc serves blocks above a threshold with their own mappings and raises that threshold as it
  // sees such blocks freed. A scene of one level frees few large blocks at load, so the threshold
  // stayed low and the software rasteriser's large per-frame blocks were mapped and faulted in
  // anew every frame (High: 55 -> 37 frames a second). A fixed threshold keeps them in the heap,
  // which the trim after each switch-over hands back.
  // A fixed threshold also stops glibc raising the trim threshold with it, so free() shrank the
  // heap whenever its free top passed 128 kB: the rasteriser's per-frame blocks (more than 4 MB
  // at 720p) were handed back and faulted in again every frame, about 5 of the main thread's
  // 16 ms at Medium and 9 of its 25 at High. The free top may keep that much; the trim after
  // each switch-over still returns the rest.
  static const bool set = [] {
    constexpr int kLargeBlockBytes = 32 * 1024 * 1024;
    constexpr int kKeptTopBytes = 16 * 1024 * 1024;
    return mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes) == 1 && mallopt(M_TRIM_THRESHOLD, kKeptTopBytes) == 1;
  }();
  (void)set;
#endif
}

void Runtime::ReturnFreedHeap() {
  heapTrimDue_ = false;
#if defined(__GLIBC__)
  // glibc gives back only the free top of its main heap by itself; a trim also releases the free
  // pages inside it and in the other arenas.
  malloc_trim(0);
#endif
}

}  // namespace ml
