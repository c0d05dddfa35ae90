// The scene runtime behind platform/scene.h, time.h and scene_loading.h.
//
// One Runtime exists per process (tests make their own); it owns the active scene, the surviving
// objects, the clocks, delayed calls, routines and pending scene loads. The app's loop calls
// Frame(realSeconds) once per frame; engine facilities (physics, audio, rendering) plug in as
// RuntimeSystems and get their calls at the named points of the frame.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/async.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"
#include "platform/time.h"

namespace ml {

class Runtime;

// An engine facility that takes part in the frame. All calls on the main thread.
class RuntimeSystem {
 public:
  virtual ~RuntimeSystem() = default;
  // One fixed step of `dt` game seconds, after every FixedUpdate (physics steps here and
  // delivers trigger/collision callbacks).
  virtual void FixedStep(float dt) {}
  // After LateUpdate, before destroys (audio follows its sources, cameras settle).
  virtual void LateFrame() {}
  // An object is about to be freed (drop handles to its components).
  virtual void ObjectDestroyed(GameObject& object) {}
  // A component is about to be freed.
  virtual void ComponentDestroyed(Component& component) {}
  // The active scene changed (after the switch-over).
  virtual void SceneSwitched(Scene& scene) {}
  // The runtime is being destroyed with this system still added: forget it.
  virtual void RuntimeEnding(Runtime& runtime) {}
};

// Time spent in each step of the last frame, in microseconds (read by bench/).
struct FrameProfile {
  double input = 0, fixed = 0, update = 0, routines = 0, late = 0, destroy = 0, sceneSwitch = 0;
  int fixedSteps = 0;
};

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Ends every scene (OnApplicationQuit to every awoken component first, then OnDisable/OnDestroy,
  // systems told) while the systems still exist; the destructor does this too, but the app calls
  // it first so systems can go before the runtime.
  void Shutdown();

  static Runtime& Current();
  static bool HasCurrent();

  // One frame of `realSeconds` wall time (the fixed frame step in headless runs).
  // `sampleInput` runs first (window events or the automation's queued input).
  void Frame(double realSeconds, const std::function<void()>& sampleInput = {});
  // Trims the heap at the start of the next frame, as after a switch-over: for a system that has
  // just freed a lot (the renderer after it uploaded a scene's ground and built its programs).
  void ReturnFreedHeapSoon() { heapTrimDue_ = true; }

  void AddSystem(RuntimeSystem* system);
  void RemoveSystem(RuntimeSystem* system);

  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return *persistent_; }
  Scene& currentBuildScene();
  // Replaces the active scene now (used at start-up and by tests); runs every build step.
  bool LoadSceneNow(const std::string& name);
  void RequestLoad(const std::string& name);
  std::shared_ptr<SceneLoadOperation> RequestLoadAsync(const std::string& name);

  // Clocks and scale.
  double gameTime() const { return gameTime_; }
  double realTime() const { return realTime_; }
  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0.0f ? 0.0f : s; }
  std::int64_t frameCount() const { return frameCount_; }
  static constexpr float kFixedDeltaTime = 0.02f;
  static constexpr float kMaximumDeltaTime = 0.333f;

  const FrameProfile& lastProfile() const { return profile_; }

  // The app is paused (a full-screen ad covers it): game time and fixed steps stand still, game
  // audio holds, and every component hears OnApplicationPause. Frames go on on real time.
  void SetApplicationPaused(bool paused);
  bool applicationPaused() const { return applicationPaused_; }

  // --- used by the seam implementation ---
  void Awaken(GameObject& object);  // lifecycle when an object/component enters a running scene
  void AwakenComponent(Component& c);
  void ActivationChanged(GameObject& object, bool nowActive);
  void ComponentEnabledChanged(Component& c);
  void RequestDestroy(GameObject* object, float delay);
  void RequestDestroy(Component* component);
  void MakePersistent(GameObject* object);
  GameObject* Clone(GameObject& original, Transform* parent, const glm::vec3* position = nullptr,
                    const glm::quat* rotation = nullptr);
  std::vector<Component*> FindComponents(bool includeInactive, const std::function<bool(Component*)>& match);
  // The same, remembered per type until the scene's structure changes (objects or components
  // added or freed, re-parented, scenes switched): lookups such as the main camera run every frame
  // and must not walk the whole scene each time. Showing or hiding an object changes no list: the
  // active ones are picked from the remembered list on each call (a brake lamp that goes on and
  // off would otherwise send every such lookup through the whole scene again).
  std::vector<Component*> FindComponentsCached(const std::type_info& type, bool includeInactive,
                                               const std::function<bool(Component*)>& match);
  // Marks the structure changed; cached lookups are made again on next use.
  static void StructureChanged() { ++structureVersion_; }
  // Goes up with every such change (a lookup kept elsewhere holds while it stays).
  static std::uint64_t structureVersion() { return structureVersion_; }
  // Moves on whenever an object is shown or hidden (its own flag).
  static void ShownOrHidden() { ++activationVersion_; }
  static std::uint64_t activationVersion() { return activationVersion_; }

  // Delayed calls
  void AddInvoke(Component* owner, const std::string& name, double delay, double repeat, std::function<void()> call);
  void CancelInvoke(Component* owner, const std::string* name);
  bool IsInvoking(const Component* owner, const std::string& name) const;

  // Routines
  RoutineId StartRoutine(Component* owner, Routine routine);
  void StopRoutine(Component* owner, RoutineId id);
  void StopRoutinesOf(Component* owner);
  bool AdoptChild(Routine::Handle child, std::coroutine_handle<> parent);
  std::size_t routineCount() const { return routines_.size(); }
  bool inFixedStep() const { return inFixedStep_; }

  void Post(std::function<void()> work);

 private:
  struct Invocation {
    Component* owner;
    std::shared_ptr<bool> ownerLife;
    std::string name;
    double due;
    double repeat;  // <= 0: once
    std::function<void()> call;
    bool cancelled = false;
  };
  struct RoutineSlot {
    std::uint64_t id;
    Component* owner;
    std::shared_ptr<bool> ownerLife;
    Routine::Handle current;  // the innermost routine; its promise's `parent` leads to the top
    bool stopped = false;
  };
  struct PendingLoad {
    std::string name;
    std::shared_ptr<SceneLoadOperation> op;  // null for a direct load
    std::unique_ptr<Scene> scene;
    std::size_t stepsDone = 0;
  };

  struct DelayedDestroy {
    GameObject* object;
    std::shared_ptr<bool> life;
    double due;
  };

  void RunStarts();
  void RunFixedSteps();
  void RunPass(std::vector<Component*>& list, void (Component::*call)());
  void RunInvokes();
  void RunRoutines();
  // Resumes the slot's innermost routine and unwinds finished children; false when it ended.
  bool ResumeRoutine(RoutineSlot& slot);
  void DestroyRoutineChain(RoutineSlot& slot);
  bool IsInResumeChain(const RoutineSlot* slot) const;
  void FlushDestroys();
  void AdvanceLoads();
  bool BuildStep(PendingLoad& load);
  void SwitchTo(std::unique_ptr<Scene> scene);
  // Hands the heap freed by the last switch-over back to the system (see heapTrimDue_).
  void ReturnFreedHeap();
  // Fixes the allocator's policy for large blocks (once per process; see runtime_loading.cpp).
  static void SetHeapPolicy();
  void TearDown(Scene& scene);
  void DestroyObjectNow(GameObject* object);
  void DestroyComponentNow(Component* c);
  void RetireComponent(Component& c);  // OnDisable/OnDestroy, stop routines, tell systems
  void ScrubFromLists(Component* c);
  void CompactLists();
  void DisableTree(GameObject& object);
  void DrainPosted();
  std::vector<Scene*> scenesOf();

  Runtime* previous_ = nullptr;  // the current runtime before this one was made
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  Scene* building_ = nullptr;
  std::vector<RuntimeSystem*> systems_;

  double gameTime_ = 0, realTime_ = 0, fixedAccumulator_ = 0;
  float deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1;
  bool applicationPaused_ = false;
  std::int64_t frameCount_ = 0;

  std::vector<Invocation> invokes_;
  std::vector<std::unique_ptr<RoutineSlot>> routines_;
  RoutineSlot* resuming_ = nullptr;        // the slot whose routine is running right now
  std::vector<RoutineSlot*> resumeStack_;  // routines that started routines, outermost first
  std::uint64_t nextRoutineId_ = 1;
  std::vector<GameObject*> destroyObjects_;
  std::vector<DelayedDestroy> delayedDestroys_;
  // Awoken components that take each pass, in creation order (null = freed).
  std::vector<Component*> fixedList_, updateList_, lateList_;
  std::vector<std::pair<Component*, std::shared_ptr<bool>>> pendingStart_;
  bool listsDirty_ = false;
  bool inFixedStep_ = false;
  std::vector<Component*> destroyComponents_;
  std::vector<PendingLoad> loads_;
  // A scene was switched to: at the start of the next frame, once the old scene, its physics and
  // the renderer's uploads of the new one have been freed, the heap is trimmed. The allocator keeps
  // freed memory otherwise, and every load would leave the process at the previous scene's peak.
  bool heapTrimDue_ = false;
  // And once more when the new scene has settled: its first second still frees what it set up
  // (the renderer's first draws of each kind, the level's start), some megabytes on a large level.
  static constexpr std::int64_t kSettledTrimFrames = 90;
  std::int64_t settledTrimFrame_ = -1;

  static inline std::uint64_t structureVersion_ = 0;
  static inline std::uint64_t activationVersion_ = 0;
  std::uint64_t cacheVersion_ = ~std::uint64_t{0};
  std::map<std::type_index, std::vector<Component*>> findCache_;  // every match, hidden ones too

  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_;
  FrameProfile profile_;
};

}  // namespace ml
