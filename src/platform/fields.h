// Mudlark platform seam: public fields of components.
//
// Components expose plain public fields that the scene sets up and other components change.
// A component lists them once in `Fields(FieldVisitor&)`; with that list the runtime
//  - copies references inside a spawned copy of a template (they point into the copy),
//  - prints the scene (`print scene`), and the inspector edits fields live,
//  - resolves automation addresses such as `GameManager.timeText`.
// Listing a field is a promise that it is public state; private state is left out.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/object.h"

namespace ml {

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void Visit(const char* name, bool& v) = 0;
  virtual void Visit(const char* name, int& v) = 0;
  virtual void Visit(const char* name, float& v) = 0;
  virtual void Visit(const char* name, std::string& v) = 0;
  virtual void Visit(const char* name, glm::vec3& v) = 0;
  virtual void Visit(const char* name, glm::vec4& v) = 0;  // colours (r, g, b, a)
  virtual void VisitRef(const char* name, RefBase& r) = 0;
  // An enum stored as int; `names[i]` is the name of value i.
  virtual void VisitEnum(const char* name, int& v, std::span<const char* const> names) = 0;
  // A list: `at(i)` visits element i under the name "name[i]".
  virtual void VisitList(const char* name, std::size_t count,
                         const std::function<void(FieldVisitor&, std::size_t)>& at) = 0;
  // A plain record nested in a component (for example one level of a level table).
  virtual void VisitRecord(const char* name, const std::function<void(FieldVisitor&)>& fields) = 0;

  // Helpers so components write `v.Field("x", x)` for every kind.
  void Field(const char* n, bool& x) { Visit(n, x); }
  void Field(const char* n, int& x) { Visit(n, x); }
  void Field(const char* n, float& x) { Visit(n, x); }
  void Field(const char* n, std::string& x) { Visit(n, x); }
  void Field(const char* n, glm::vec3& x) { Visit(n, x); }
  void Field(const char* n, glm::vec4& x) { Visit(n, x); }
  template <class T>
  void Field(const char* n, Ref<T>& r) {
    VisitRef(n, r);
  }
  template <class E>
  requires std::is_enum_v<E>
  void Field(const char* n, E& e, std::span<const char* const> names) {
    int v = static_cast<int>(e);
    VisitEnum(n, v, names);
    e = static_cast<E>(v);
  }
  template <class T>
  void Field(const char* n, std::vector<T>& list) {
    VisitList(n, list.size(), [&list](FieldVisitor& v, std::size_t i) { v.Element(list[i]); });
  }
  // A record type provides `void Fields(FieldVisitor&)`.
  template <class R>
  requires requires(R r, FieldVisitor& v) { r.Fields(v); }
  void Field(const char* n, R& record) {
    VisitRecord(n, [&record](FieldVisitor& v) { record.Fields(v); });
  }

 private:
  template <class T>
  void Element(T& x) {
    Field("", x);
  }
};

}  // namespace ml
