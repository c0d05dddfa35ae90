// Mudlark platform seam: objects and references.
//
// Every scene thing (a GameObject or a Component) is an `Object`. Objects die at fixed points
// (end of frame, scene switch-over), and other components may still hold references to them.
// `Ref<T>` is the reference a component field holds: it knows whether its target is still alive,
// so `if (ref)` is false once the target is destroyed, as game code expects.
#pragma once

#include <memory>
#include <string>

namespace ml {

class Object {
 public:
  Object() : alive_(std::make_shared<bool>(true)) {}
  // A copy is a new object with its own life; the runtime names and places it.
  Object(const Object& other) : name(other.name), alive_(std::make_shared<bool>(true)) {}
  Object& operator=(const Object&) = delete;
  virtual ~Object() { *alive_ = false; }

  bool Alive() const { return *alive_ && !destroyRequested_; }
  const std::shared_ptr<bool>& LifeToken() const { return alive_; }
  // Destroy() was called and the end of the frame has not freed it yet.
  bool DestroyRequested() const { return destroyRequested_; }

  std::string name;

 protected:
  friend class Runtime;
  friend class Scene;
  void MarkDestroyRequested() { destroyRequested_ = true; }

 private:
  std::shared_ptr<bool> alive_;
  bool destroyRequested_ = false;
};

// Untyped part of a reference, so field visitors can print and remap any reference.
class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(Object* o) { Reset(o); }
  Object* GetObject() const { return (object_ && life_ && *life_) ? object_ : nullptr; }
  void Reset(Object* o) {
    object_ = o;
    life_ = o ? o->LifeToken() : nullptr;
  }
  // The type the reference may hold, for remapping and the inspector.
  virtual bool Accepts(Object* o) const = 0;
  virtual ~RefBase() = default;

 protected:
  RefBase(const RefBase&) = default;
  RefBase& operator=(const RefBase&) = default;

 private:
  Object* object_ = nullptr;
  std::shared_ptr<bool> life_;
};

template <class T>
class Ref final : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* t) : RefBase(t) {}  // NOLINT: implicit like a pointer
  Ref(const Ref&) = default;
  Ref& operator=(const Ref&) = default;
  Ref& operator=(T* t) {
    Reset(t);
    return *this;
  }

  T* get() const { return static_cast<T*>(GetObject()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }

  bool Accepts(Object* o) const override { return dynamic_cast<T*>(o) != nullptr; }
};

}  // namespace ml
