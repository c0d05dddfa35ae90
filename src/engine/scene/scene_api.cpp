// The free functions of the scene, time and loading seams, on the current runtime.
#include "engine/scene/runtime.h"
#include "platform/async.h"
#include "platform/scene.h"
#include "platform/scene_loading.h"
#include "platform/time.h"

namespace ml {

namespace Time {
// Inside a fixed step this gives the constant 0.02 rather than the frame's own delta, so code that
// multiplies by it is right in both FixedUpdate and Update.
float deltaTime() {
  Runtime& rt = Runtime::Current();
  return rt.inFixedStep() ? Runtime::kFixedDeltaTime : rt.deltaTime();
}
float unscaledDeltaTime() { return Runtime::Current().unscaledDeltaTime(); }
float time() { return static_cast<float>(Runtime::Current().gameTime()); }
float unscaledTime() { return static_cast<float>(Runtime::Current().realTime()); }
float realtimeSinceStartup() { return static_cast<float>(Runtime::Current().realTime()); }
float timeScale() { return Runtime::Current().timeScale(); }
void SetTimeScale(float scale) { Runtime::Current().SetTimeScale(scale); }
float fixedDeltaTime() { return Runtime::kFixedDeltaTime; }
float maximumDeltaTime() { return Runtime::kMaximumDeltaTime; }
std::int64_t frameCount() { return Runtime::Current().frameCount(); }
}  // namespace Time

// Kept in double, unlike the float readings above. RunRoutines compares a wait's `until` with
// these same two clocks, so a deadline has to be built from the matching one.
double GameClockNow() { return Runtime::Current().gameTime(); }
double RealClockNow() { return Runtime::Current().realTime(); }
// False means there is nothing to wait for: the child was null, or it ran to its end at once and
// its frame is already destroyed. The parent must then carry on without touching the handle.
bool AdoptChildRoutine(Routine::Handle child, std::coroutine_handle<> parent) {
  return Runtime::Current().AdoptChild(child, parent);
}

namespace SceneManager {
// Only queues the load, so the old scene is still active when this returns. An unregistered name
// is logged and dropped.
void LoadScene(const std::string& name) { Runtime::Current().RequestLoad(name); }
std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name) {
  // Null for an unregistered name, so callers must check before using the operation.
  return Runtime::Current().RequestLoadAsync(name);
}
std::string ActiveSceneName() { return Runtime::Current().activeScene().name(); }
}  // namespace SceneManager

GameObject* Instantiate(GameObject& original, Transform* parent) { return Runtime::Current().Clone(original, parent); }

GameObject* Instantiate(GameObject& original, const glm::vec3& position, const glm::quat& rotation, Transform* parent) {
  // Place before waking so Awake sees the final pose.
  GameObject* copy = Runtime::Current().Clone(original, parent, &position, &rotation);
  return copy;
}

void Destroy(GameObject* object, float delaySeconds) { Runtime::Current().RequestDestroy(object, delaySeconds); }
void Destroy(Component* component) { Runtime::Current().RequestDestroy(component); }
void DontDestroyOnLoad(GameObject* object) { Runtime::Current().MakePersistent(object); }

std::vector<Component*> FindComponentsByTypeName(std::string_view typeName, bool includeInactive) {
  return Runtime::Current().FindComponents(includeInactive,
                                           [typeName](Component* c) { return typeName == c->TypeName(); });
}

std::vector<Component*> FindAllComponents(const std::type_info& type, bool includeInactive,
                                          const std::function<bool(Component*)>& isType) {
  // Results are remembered under `type`, so `isType` must give the same answer for a given type on
  // every call.
  return Runtime::Current().FindComponentsCached(type, includeInactive, isType);
}

Scene& CurrentScene() { return Runtime::Current().currentBuildScene(); }

std::uint64_t SceneStructureVersion() { return Runtime::structureVersion(); }
std::uint64_t SceneActivationVersion() { return Runtime::activationVersion(); }

GameObject* CreateGameObject(const std::string& name, GameObject* parent) {
  // A parent's scene wins over the one being built, which keeps a child in the same scene as its
  // parent.
  Scene& scene = parent ? parent->scene() : CurrentScene();
  return scene.CreateObject(name, parent);
}

// ---- async operations ----

void AsyncOperation::OnCompleted(std::function<void()> callback) {
  if (done_) {
    callback();
    return;
  }
  // One callback is held: registering again before completion replaces the earlier one.
  completed_ = std::move(callback);
}

void AsyncOperation::Complete() {
  if (done_) return;
  done_ = true;
  progress_ = 1.0f;
  if (completed_) {
    // Moved to a local first, and no member is touched after the call, so the callback may drop
    // the last reference to this operation.
    auto cb = std::move(completed_);
    completed_ = nullptr;
    cb();
  }
}

void PostToMainThread(std::function<void()> work) { Runtime::Current().Post(std::move(work)); }

}  // namespace ml
