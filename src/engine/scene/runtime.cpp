// The frame and the object lifecycle.
#include "engine/scene/runtime.h"

#include <algorithm>
#include <chrono>
#include <functional>

#include "platform/audio.h"
#include "platform/log.h"

namespace ml {

namespace {
// The runtime made last; each one keeps the one before it in `previous_`.
Runtime* g_current = nullptr;

class Stopwatch {
 public:
  double LapMicros() {
    auto now = std::chrono::steady_clock::now();
    double us = std::chrono::duration<double, std::micro>(now - last_).count();
    // The same reading ends this lap and starts the next, so no time falls between two phases.
    last_ = now;
    return us;
  }

 private:
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// Depth-first, parents before children.
void WalkObjects(GameObject& g, const std::function<void(GameObject&)>& visit) {
  visit(g);
  for (int i = 0; i < g.transform().childCount(); ++i) WalkObjects(g.transform().GetChild(i)->gameObject(), visit);
}
}  // namespace

Runtime::Runtime() : active_(std::make_unique<Scene>("")), persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {
  active_->running_ = true;
  persistent_->running_ = true;
  SetHeapPolicy();
  previous_ = g_current;
  g_current = this;
}

Runtime::~Runtime() {
  Shutdown();
  // A system that outlives the runtime (a window drawing one game after another) must not keep it.
  for (RuntimeSystem* s : std::vector<RuntimeSystem*>(systems_)) s->RuntimeEnding(*this);
  // A runtime made inside another's lifetime (a tool, a test) hands the role back.
  if (g_current == this) g_current = previous_;
}

// The order matters: quit callbacks run while routines and timers still exist, those go next, and
// only then are the components retired. Fresh, empty running scenes take the place of the old
// ones, so `active_` and `persistent_` are never left null.
void Runtime::Shutdown() {
  if (applicationPaused_) {
    applicationPaused_ = false;
    // The audio pause is a global flag that would otherwise stay set after this runtime ends.
    // Components get no OnApplicationPause for this.
    AudioListener::pause = false;
  }
  // The app is ending: every awoken component hears it while everything still exists.
  for (Scene* scene : {active_.get(), persistent_.get()}) {
    if (!scene) continue;
    for (GameObject* g : scene->AllObjects())
      for (std::size_t i = 0; i < g->components_.size(); ++i) {
        Component& c = *g->components_[i];
        if (c.awoken_ && !c.DestroyRequested()) c.OnApplicationQuit();
      }
  }
  for (auto& slot : routines_) DestroyRoutineChain(*slot);
  routines_.clear();
  invokes_.clear();
  loads_.clear();
  if (active_) TearDown(*active_);
  if (persistent_) TearDown(*persistent_);
  active_ = std::make_unique<Scene>("");
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
  active_->running_ = true;
  persistent_->running_ = true;
}

// Must not be called without a runtime; code that may run outside one asks HasCurrent first.
Runtime& Runtime::Current() { return *g_current; }
bool Runtime::HasCurrent() { return g_current != nullptr; }

// Systems are not owned, and they are called in the order they were added.
void Runtime::AddSystem(RuntimeSystem* system) { systems_.push_back(system); }
void Runtime::RemoveSystem(RuntimeSystem* system) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

Scene& Runtime::currentBuildScene() { return building_ ? *building_ : *active_; }

// ---- the frame ----

void Runtime::Frame(double realSeconds, const std::function<void()>& sampleInput) {
  Stopwatch watch;
  ++frameCount_;
  if (heapTrimDue_ || frameCount_ == settledTrimFrame_) ReturnFreedHeap();
  // Posted work runs before input and game time, so the whole frame sees its effects. Its time
  // counts towards the input lap.
  DrainPosted();
  if (sampleInput) sampleInput();
  profile_ = FrameProfile{};
  profile_.input = watch.LapMicros();

  if (realSeconds < 0) realSeconds = 0;
  unscaledDeltaTime_ = static_cast<float>(realSeconds);
  realTime_ += realSeconds;
  // The cap comes before the scale and keeps a long stall from asking for a flood of fixed steps.
  // A frame of 0.02 s under the cap at a time scale of 0.5 adds 0.01 s of game time, while
  // `unscaledDeltaTime_` stays 0.02. Paused, the step is 0, yet Update and LateUpdate still run.
  double scaled = applicationPaused_ ? 0.0 : std::min(realSeconds, static_cast<double>(kMaximumDeltaTime)) * timeScale_;
  deltaTime_ = static_cast<float>(scaled);
  gameTime_ += scaled;

  // Physics runs on whole fixed steps of game time, before Update, so Update sees this
  // frame's physics results.
  fixedAccumulator_ += scaled;
  RunFixedSteps();
  profile_.fixed = watch.LapMicros();

  // Components woken during the fixed steps get their Start here, before their first Update. One
  // woken during Update waits for the next frame, since RunPass skips whatever has not started.
  RunStarts();
  RunPass(updateList_, &Component::Update);
  profile_.update = watch.LapMicros();
  RunInvokes();
  RunRoutines();
  profile_.routines = watch.LapMicros();
  RunPass(lateList_, &Component::LateUpdate);
  // A copy of the list is walked, here and in the fixed steps, so that a system may add or remove
  // systems in its call.
  for (RuntimeSystem* s : std::vector<RuntimeSystem*>(systems_)) s->LateFrame();
  profile_.late = watch.LapMicros();
  // Frees happen only here, after every callback of the frame, so nothing runs on a freed object.
  FlushDestroys();
  profile_.destroy = watch.LapMicros();
  AdvanceLoads();
  profile_.sceneSwitch = watch.LapMicros();
}

// Takes whole steps out of the accumulator and leaves the rest for later frames: with a step of
// 0.02 s, 0.05 s gives two steps and keeps 0.01 s.
void Runtime::RunFixedSteps() {
  // A tiny tolerance so that 50 frames of 0.02 s give exactly 50 steps despite rounding.
  constexpr double kEpsilon = 1e-7;
  while (fixedAccumulator_ + kEpsilon >= kFixedDeltaTime) {
    fixedAccumulator_ -= kFixedDeltaTime;
    inFixedStep_ = true;
    // Repeated in every step, so that what one step creates can start before the next.
    RunStarts();
    RunPass(fixedList_, &Component::FixedUpdate);
    for (RuntimeSystem* s : std::vector<RuntimeSystem*>(systems_)) s->FixedStep(kFixedDeltaTime);
    inFixedStep_ = false;
    ++profile_.fixedSteps;
  }
  // The tolerance can overdraw slightly: 0.01999995 counts as a step of 0.02 and leaves
  // -0.00000005, which is dropped here.
  if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
}

void Runtime::RunStarts() {
  if (pendingStart_.empty()) return;
  // The queue is taken whole, so components woken by a Start call land in a new queue for the next
  // RunStarts.
  auto batch = std::move(pendingStart_);
  pendingStart_.clear();
  for (auto& [c, life] : batch) {
    // The life flag must be tested first, as the pointer may lead to a freed component. `started_`
    // catches duplicates: one enabled, disabled and enabled again before its Start is queued
    // twice.
    if (!*life || c->DestroyRequested() || c->started_) continue;
    if (!c->isActiveAndEnabled()) continue;  // re-queued when enabled again
    // Set before the call, so that a component switched off and on inside its own Start is not
    // queued again.
    c->started_ = true;
    c->Start();
  }
}

void Runtime::RunPass(std::vector<Component*>& list, void (Component::*call)()) {
  // Components added during the pass are beyond `n`: they join the next pass.
  const std::size_t n = list.size();
  // By index, since a callback may wake components that are added to this list and move its
  // storage.
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    // Checked just before each call, because an earlier callback in the same pass may have
    // disabled or hidden this one. Null entries are left by ScrubFromLists.
    if (!c || !c->started_ || c->DestroyRequested() || !c->enabled_) continue;
    if (!c->gameObject_->activeInHierarchy()) continue;
    (c->*call)();
  }
}

// ---- lifecycle ----

void Runtime::AwakenComponent(Component& c) {
  if (!c.gameObject_->activeInHierarchy()) return;  // woken when the object first shows
  // Runs once in a component's life, so it joins each frame list at most once. It stays listed
  // while disabled or hidden, and RunPass skips it. The flag goes up before Awake, so a nested
  // wake cannot repeat this.
  if (!c.awoken_) {
    c.awoken_ = true;
    if (c.WantsFrameCalls()) {
      unsigned mask = c.FrameCallMask();
      if (mask & Component::kFixedUpdate) fixedList_.push_back(&c);
      if (mask & Component::kUpdate) updateList_.push_back(&c);
      if (mask & Component::kLateUpdate) lateList_.push_back(&c);
    }
    c.Awake();
  }
  // Everything is asked again because Awake may have disabled, hidden or destroyed the component.
  // `enabledCalled_` pairs each OnEnable with one OnDisable.
  if (c.enabled_ && !c.enabledCalled_ && !c.DestroyRequested() && c.gameObject_->activeInHierarchy()) {
    c.enabledCalled_ = true;
    c.OnEnable();
    // Start is left to RunStarts, so that objects built together are all awake first. The token
    // tells it whether the component still lives.
    if (!c.started_) pendingStart_.emplace_back(&c, c.LifeToken());
  }
}

void Runtime::Awaken(GameObject& root) {
  // Snapshot: Awake may create or re-parent objects.
  std::vector<GameObject*> tree;
  WalkObjects(root, [&](GameObject& g) { tree.push_back(&g); });
  for (GameObject* g : tree) {
    if (g->DestroyRequested() || !g->activeInHierarchy()) continue;
    // Components added by an Awake call are not in this snapshot; Attach wakes them itself.
    std::vector<Component*> comps;
    for (auto& c : g->components_) comps.push_back(c.get());
    for (Component* c : comps)
      if (!c->DestroyRequested()) AwakenComponent(*c);
  }
}

void Runtime::ActivationChanged(GameObject& object, bool nowActive) {
  if (nowActive)
    Awaken(object);
  else
    DisableTree(object);
}

void Runtime::DisableTree(GameObject& root) {
  std::vector<GameObject*> tree;
  WalkObjects(root, [&](GameObject& g) { tree.push_back(&g); });
  for (GameObject* g : tree) {
    // By index: OnDisable may add components to the object.
    for (std::size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      // Hiding an object ends its routines, as engines of this kind do.
      StopRoutinesOf(c);
      // Only a component that had its OnEnable gets OnDisable. Calls set with Invoke are not
      // cancelled here, unlike in RetireComponent.
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
    }
  }
}

// Called after the flag has changed. On a hidden object nothing happens yet: AwakenComponent reads
// the flag when the object is shown. Unlike hiding the object, disabling a component leaves its
// routines alone.
void Runtime::ComponentEnabledChanged(Component& c) {
  if (!c.gameObject_->activeInHierarchy()) return;
  if (c.enabled_) {
    AwakenComponent(c);
  } else if (c.enabledCalled_) {
    c.enabledCalled_ = false;
    c.OnDisable();
  }
}

void Runtime::RequestDestroy(GameObject* object, float delay) {
  if (!object || object->DestroyRequested()) return;
  if (delay > 0.0f) {
    // The delay counts in game time: 2 s at a time scale of 0.5 takes about 4 real seconds, and a
    // pause holds it.
    delayedDestroys_.push_back({object, object->LifeToken(), gameTime_ + delay});
    return;
  }
  // Only queues the object, which stays usable until FlushDestroys. A second request in the same
  // frame is harmless, as DestroyObjectNow finds it gone.
  destroyObjects_.push_back(object);
}

void Runtime::RequestDestroy(Component* component) {
  if (!component || component->DestroyRequested()) return;
  destroyComponents_.push_back(component);
}

void Runtime::FlushDestroys() {
  // Delayed destroys that fell due this frame join the queue.
  for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
    // The token comes first: an object destroyed earlier, by itself or with its parent, must not
    // be reached through this entry.
    if (!*it->life) {
      it = delayedDestroys_.erase(it);
    } else if (it->due <= gameTime_) {
      destroyObjects_.push_back(it->object);
      it = delayedDestroys_.erase(it);
    } else {
      ++it;
    }
  }
  // OnDestroy may destroy more: loop until quiet.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    // The queue is moved out before it is worked through, so requests made by OnDestroy collect in
    // an empty one and get the next round.
    auto comps = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (Component* c : comps) DestroyComponentNow(c);
    auto objs = std::move(destroyObjects_);
    destroyObjects_.clear();
    for (GameObject* g : objs) DestroyObjectNow(g);
  }
  CompactLists();
}

// Ends a component's life without freeing it, which is left to the caller. Routines and timers
// stop first, then OnDisable and OnDestroy run while the component still counts as live, and only
// then is it marked. One that never woke gets no OnDestroy.
void Runtime::RetireComponent(Component& c) {
  if (c.DestroyRequested()) return;
  StructureChanged();
  StopRoutinesOf(&c);
  CancelInvoke(&c, nullptr);
  if (c.enabledCalled_) {
    c.enabledCalled_ = false;
    c.OnDisable();
  }
  if (c.awoken_) c.OnDestroy();
  c.MarkDestroyRequested();
  StructureChanged();  // again: a lookup made by the callbacks above still saw it
  // The list is walked without a copy, so ComponentDestroyed must not add or remove systems.
  for (RuntimeSystem* s : systems_) s->ComponentDestroyed(c);
  listsDirty_ = true;
}

void Runtime::DestroyComponentNow(Component* c) {
  // The pointer may be stale if the object went first: check against its owner's list.
  for (auto& p : scenesOf()) {
    // Until a match is found, `c` is compared only as an address and never followed.
    for (auto& o : p->objects_) {
      auto& list = o->components_;
      auto it = std::find_if(list.begin(), list.end(), [&](auto& u) { return u.get() == c; });
      if (it == list.end()) continue;
      RetireComponent(*c);
      // Must come before the erase frees the component, or the frame lists would keep a dangling
      // pointer.
      ScrubFromLists(c);
      list.erase(it);
      StructureChanged();
      return;
    }
  }
}

std::vector<Scene*> Runtime::scenesOf() {
  std::vector<Scene*> s{active_.get(), persistent_.get()};
  if (building_) s.push_back(building_);
  return s;
}

void Runtime::DestroyObjectNow(GameObject* object) {
  Scene* owner = nullptr;
  for (Scene* s : scenesOf())
    for (auto& o : s->objects_)
      if (o.get() == object) owner = s;
  if (!owner) return;  // already gone

  // Children first, as their teardown may look at the parent.
  std::vector<GameObject*> tree;
  WalkObjects(*object, [&](GameObject& g) { tree.push_back(&g); });
  // The walk gives parents first: A with children B and C is listed as A, B, C and retired as C,
  // B, A.
  std::reverse(tree.begin(), tree.end());
  // All components of the tree are retired before any object is marked, so an OnDestroy can still
  // reach the rest of the tree.
  for (GameObject* g : tree)
    for (std::size_t i = 0; i < g->components_.size(); ++i) RetireComponent(*g->components_[i]);
  for (GameObject* g : tree) {
    for (RuntimeSystem* s : systems_) s->ObjectDestroyed(*g);
    g->MarkDestroyRequested();
  }
  StructureChanged();
  // Must run before the objects are freed below, because it reads the mark on each listed
  // component.
  CompactLists();
  // Only the top of the tree is unlinked, from a parent that lives on; the links inside go with
  // the tree.
  if (Transform* p = object->transform().parent()) {
    auto& sib = p->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &object->transform()), sib.end());
    object->transform().parent_ = nullptr;
  }
  auto& objs = owner->objects_;
  objs.erase(std::remove_if(objs.begin(), objs.end(), [](auto& o) { return o->DestroyRequested(); }), objs.end());
}

void Runtime::ScrubFromLists(Component* c) {
  // Entries become null instead of being erased, so the others keep their index; CompactLists
  // drops them later.
  for (auto* list : {&fixedList_, &updateList_, &lateList_})
    std::replace(list->begin(), list->end(), c, static_cast<Component*>(nullptr));
}

void Runtime::CompactLists() {
  if (!listsDirty_) return;
  listsDirty_ = false;
  for (auto* list : {&fixedList_, &updateList_, &lateList_})
    list->erase(std::remove_if(list->begin(), list->end(), [](Component* c) { return !c || c->DestroyRequested(); }),
                list->end());
}

// Retires and marks everything but frees nothing: Shutdown does that by replacing the scene.
void Runtime::TearDown(Scene& scene) {
  StructureChanged();
  std::vector<GameObject*> all = scene.AllObjects();
  std::reverse(all.begin(), all.end());
  for (GameObject* g : all)
    for (std::size_t i = 0; i < g->components_.size(); ++i) RetireComponent(*g->components_[i]);
  for (GameObject* g : all) {
    for (RuntimeSystem* s : systems_) s->ObjectDestroyed(*g);
    g->MarkDestroyRequested();
  }
  CompactLists();
  scene.running_ = false;
}

void Runtime::MakePersistent(GameObject* object) {
  if (!object) return;
  StructureChanged();
  // The whole tree moves, even when a child is given, so that parents and children stay in one
  // scene.
  GameObject* root = &object->transform().root()->gameObject();
  Scene* from = &root->scene();
  if (from == persistent_.get()) return;
  std::vector<GameObject*> tree;
  WalkObjects(*root, [&](GameObject& g) { tree.push_back(&g); });
  for (GameObject* g : tree) {
    auto& src = from->objects_;
    auto it = std::find_if(src.begin(), src.end(), [&](auto& u) { return u.get() == g; });
    if (it == src.end()) continue;
    // Only ownership moves; the object keeps its address, so pointers to it stay good and no
    // lifecycle callback runs.
    persistent_->objects_.push_back(std::move(*it));
    src.erase(it);
    g->scene_ = persistent_.get();
  }
}

std::vector<Component*> Runtime::FindComponents(bool includeInactive, const std::function<bool(Component*)>& match) {
  std::vector<Component*> out;
  for (Scene* s : {active_.get(), persistent_.get()}) {
    for (auto& o : s->objects_) {
      if (o->DestroyRequested()) continue;
      if (!includeInactive && !o->activeInHierarchy()) continue;
      for (auto& c : o->components_)
        if (!c->DestroyRequested() && match(c.get())) out.push_back(c.get());
    }
  }
  return out;
}

std::vector<Component*> Runtime::FindComponentsCached(const std::type_info& type, bool includeInactive,
                                                      const std::function<bool(Component*)>& match) {
  // Any change of structure since the last search drops all cached results at once.
  if (cacheVersion_ != structureVersion_) {
    findCache_.clear();
    cacheVersion_ = structureVersion_;
  }
  auto it = findCache_.find(std::type_index(type));
  // Hidden components are stored too and filtered on reading, so showing or hiding an object does
  // not make the entry stale. The key is the type alone, so `match` must give the same answers for
  // the same type.
  if (it == findCache_.end()) it = findCache_.emplace(std::type_index(type), FindComponents(true, match)).first;
  if (includeInactive) return it->second;
  std::vector<Component*> active;
  for (Component* c : it->second)
    if (c->gameObject().activeInHierarchy()) active.push_back(c);
  return active;
}

void Runtime::SetApplicationPaused(bool paused) {
  if (paused == applicationPaused_) return;
  applicationPaused_ = paused;
  AudioListener::pause = paused;
  // A snapshot: a component may create objects in its call. Nothing is freed before the end of
  // the frame, so the pointers stay good; one destroyed meanwhile is skipped.
  std::vector<Component*> awake;
  for (Scene* s : {persistent_.get(), active_.get()})
    for (auto& g : s->objects_)
      if (!g->DestroyRequested())
        for (auto& c : g->components_)
          if (c->awoken_ && !c->DestroyRequested()) awake.push_back(c.get());
  for (Component* c : awake)
    if (!c->DestroyRequested()) c->OnApplicationPause(paused);
}

// May be called from any thread; the work itself runs in Frame, on the thread that calls it.
void Runtime::Post(std::function<void()> work) {
  std::lock_guard lock(postedMutex_);
  posted_.push_back(std::move(work));
}

void Runtime::DrainPosted() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(postedMutex_);
    // Swapped out under the lock and run after it is released, so work may post more without a
    // deadlock. A job that posts itself again therefore runs once a frame.
    work.swap(posted_);
  }
  for (auto& w : work) w();
}

}  // namespace ml
