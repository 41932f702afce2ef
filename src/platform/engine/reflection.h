#pragma once
// The component registry: every component type describes its fields and public operations once.
// Scene loading, the automation interface (`state`, `call`, `element`), button bindings and tests
// all go through these descriptions, so a new field or operation needs no extra wiring.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace engine {

using Json = nlohmann::json;

// A value in a scene file or a command does not fit the field or argument it is meant for.
class ValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How names in a file or a command become objects: the scene loader resolves paths and
// template names, the automation interface resolves live objects.
struct DecodeContext {
  std::function<ObjectRef(const std::string&)> resolve;
};

using RemapFn = std::function<ObjectRef(ObjectRef)>;

// An operation bound by the designer: a button's click, a slider's change handler, a scene event.
struct Binding {
  ObjectRef target;
  std::string component;
  std::string method;
  Json args = Json::array();
  bool IsSet() const { return !method.empty(); }
};

template <class E>
struct EnumNames;  // specialise with: static constexpr std::pair<E, const char*> kValues[] = {...};

template <class T, class = void>
struct Codec;

std::string JsonKind(const Json& j);

template <>
struct Codec<bool> {
  static const char* Name() { return "bool"; }
  static Json Encode(bool v) { return v; }
  static void Decode(const Json& j, bool& v, const DecodeContext&) {
    if (!j.is_boolean()) throw ValueError("expected true or false, got " + JsonKind(j));
    v = j.get<bool>();
  }
};

template <>
struct Codec<int> {
  static const char* Name() { return "int"; }
  static Json Encode(int v) { return v; }
  static void Decode(const Json& j, int& v, const DecodeContext&);
};

// A JSON number as a float; one a float cannot hold is refused (ValueError).
float DecodeFloat(const Json& j);

template <>
struct Codec<float> {
  static const char* Name() { return "float"; }
  static Json Encode(float v) { return v; }
  static void Decode(const Json& j, float& v, const DecodeContext&) { v = DecodeFloat(j); }
};

template <>
struct Codec<std::string> {
  static const char* Name() { return "string"; }
  static Json Encode(const std::string& v) { return v; }
  static void Decode(const Json& j, std::string& v, const DecodeContext&) {
    if (!j.is_string()) throw ValueError("expected a string, got " + JsonKind(j));
    v = j.get<std::string>();
  }
};

template <>
struct Codec<Vec2> {
  static const char* Name() { return "vec2"; }
  static Json Encode(Vec2 v) { return Json::array({v.x, v.y}); }
  static void Decode(const Json& j, Vec2& v, const DecodeContext&);
};

template <>
struct Codec<Vec3> {
  static const char* Name() { return "vec3"; }
  static Json Encode(Vec3 v) { return Json::array({v.x, v.y, v.z}); }
  static void Decode(const Json& j, Vec3& v, const DecodeContext&);
};

template <>
struct Codec<Color> {
  static const char* Name() { return "color"; }
  static Json Encode(Color c) { return Json::array({c.r, c.g, c.b, c.a}); }
  static void Decode(const Json& j, Color& c, const DecodeContext&);
};

Json EncodeObjectRef(ObjectRef r);

template <>
struct Codec<ObjectRef> {
  static const char* Name() { return "object"; }
  static Json Encode(ObjectRef r) { return EncodeObjectRef(r); }
  static void Decode(const Json& j, ObjectRef& r, const DecodeContext& ctx);
  static void Remap(ObjectRef& r, const RemapFn& fn) { r = fn(r); }
};

std::string TypeNameOf(const std::type_info& t);

template <class T>
struct Codec<Ref<T>> {
  static const char* Name() { return "component"; }
  static Json Encode(const Ref<T>& r) { return EncodeObjectRef(r.Get() ? r.object() : ObjectRef{}); }
  static void Decode(const Json& j, Ref<T>& r, const DecodeContext& ctx) {
    ObjectRef o;
    Codec<ObjectRef>::Decode(j, o, ctx);
    Object* obj = o.Get();
    if (!obj) {
      r = Ref<T>();
      return;
    }
    T* c = obj->GetInChildren<T>();
    if (!c) throw ValueError("object '" + obj->path() + "' has no " + TypeNameOf(typeid(T)));
    r = Ref<T>(c->object().ref(), c);
  }
  static void Remap(Ref<T>& r, const RemapFn& fn) {
    ObjectRef o = fn(r.object());
    Object* obj = o.Get();
    T* c = obj ? obj->Get<T>() : nullptr;
    r = c ? Ref<T>(o, c) : Ref<T>();
  }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const char* Name() { return "enum"; }
  static Json Encode(E v) {
    for (auto& [value, name] : EnumNames<E>::kValues)
      if (value == v) return name;
    return static_cast<int>(v);
  }
  static void Decode(const Json& j, E& v, const DecodeContext&) {
    std::string all;
    if (j.is_string())
      for (auto& [value, name] : EnumNames<E>::kValues)
        if (j.get<std::string>() == name) {
          v = value;
          return;
        }
    for (auto& [value, name] : EnumNames<E>::kValues) all += std::string(all.empty() ? "" : ", ") + name;
    throw ValueError("expected one of " + all + ", got " + j.dump());
  }
};

template <>
struct Codec<Binding> {
  static const char* Name() { return "binding"; }
  static Json Encode(const Binding& b);
  static void Decode(const Json& j, Binding& b, const DecodeContext& ctx);
  static void Remap(Binding& b, const RemapFn& fn) { b.target = fn(b.target); }
};

template <class T>
struct HasRefs : std::false_type {};
template <>
struct HasRefs<ObjectRef> : std::true_type {};
template <class T>
struct HasRefs<Ref<T>> : std::true_type {};
template <>
struct HasRefs<Binding> : std::true_type {};
template <class T>
struct HasRefs<std::vector<T>> : HasRefs<T> {};

template <class T>
struct Codec<std::vector<T>> {
  static std::string NameStr() { return std::string("list of ") + Codec<T>::Name(); }
  static const char* Name() {
    static const std::string n = NameStr();
    return n.c_str();
  }
  static Json Encode(const std::vector<T>& v) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(Codec<T>::Encode(e));
    return a;
  }
  static void Decode(const Json& j, std::vector<T>& v, const DecodeContext& ctx) {
    if (!j.is_array()) throw ValueError(std::string("expected a list, got ") + JsonKind(j));
    std::vector<T> out(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      try {
        T e{};
        Codec<T>::Decode(j[i], e, ctx);
        out[i] = std::move(e);
      } catch (const ValueError& e) {
        throw ValueError("entry " + std::to_string(i) + ": " + e.what());
      }
    }
    v = std::move(out);
  }
  static void Remap(std::vector<T>& v, const RemapFn& fn) {
    if constexpr (HasRefs<T>::value)
      for (auto& e : v) Codec<T>::Remap(e, fn);
  }
};

struct FieldInfo {
  std::string name;
  std::string typeName;
  bool readOnly = false;
  std::function<Json(const Component&)> get;
  std::function<void(Component&, const Json&, const DecodeContext&)> set;
  std::function<void(Component&, const RemapFn&)> remap;  // only for fields that hold references
};

struct MethodInfo {
  std::string name;
  std::vector<std::string> argTypes;
  std::function<Json(Component&, const Json& args, const DecodeContext&)> invoke;
};

struct TypeInfo {
  std::string name;
  std::type_index cppType = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::function<std::unique_ptr<Component>(const Component&)> clone;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  std::uint16_t kind = 0;  // its number in the registry, from 1 (Component::kind)

  const FieldInfo* FindField(std::string_view n) const;
  // The operation of that name taking that many arguments (-1: any, the first found).
  const MethodInfo* FindMethod(std::string_view n, int arity = -1) const;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class C, class M>
  TypeBuilder& Field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = Codec<M>::Name();
    f.get = [member](const Component& c) { return Codec<M>::Encode(static_cast<const T&>(c).*member); };
    f.set = [member](Component& c, const Json& j, const DecodeContext& ctx) {
      Codec<M>::Decode(j, static_cast<T&>(c).*member, ctx);
    };
    if constexpr (HasRefs<M>::value)
      f.remap = [member](Component& c, const RemapFn& fn) { Codec<M>::Remap(static_cast<T&>(c).*member, fn); };
    Put(std::move(f));
    return *this;
  }

  // A value shown to tools but not set from files (derived or static state).
  TypeBuilder& Computed(std::string name, std::function<Json(const T&)> get) {
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = "computed";
    f.readOnly = true;
    f.get = [get = std::move(get)](const Component& c) { return get(static_cast<const T&>(c)); };
    Put(std::move(f));
    return *this;
  }

  template <class R, class C, class... A>
  TypeBuilder& Method(std::string name, R (C::*fn)(A...)) {
    return AddMethod<R, A...>(std::move(name), fn);
  }
  template <class R, class C, class... A>
  TypeBuilder& Method(std::string name, R (C::*fn)(A...) const) {
    return AddMethod<R, A...>(std::move(name), fn);
  }

  // Takes every field and operation of a registered base type.
  template <class B>
  TypeBuilder& Inherit();

 private:
  void Put(FieldInfo f) {
    for (auto& e : info_.fields)
      if (e.name == f.name) {
        e = std::move(f);
        return;
      }
    info_.fields.push_back(std::move(f));
  }
  template <class R, class... A, class F>
  TypeBuilder& AddMethod(std::string name, F fn) {
    static_assert(std::is_member_function_pointer_v<F>);
    MethodInfo m;
    m.name = std::move(name);
    (m.argTypes.push_back(Codec<std::decay_t<A>>::Name()), ...);
    m.invoke = [fn](Component& c, const Json& args, const DecodeContext& ctx) -> Json {
      return Invoke<R, A...>(static_cast<T&>(c), fn, args, ctx, std::index_sequence_for<A...>{});
    };
    info_.methods.push_back(std::move(m));
    return *this;
  }
  template <class R, class... A, class F, std::size_t... I>
  static Json Invoke(T& t, F fn, const Json& args, const DecodeContext& ctx, std::index_sequence<I...>) {
    std::tuple<std::decay_t<A>...> values{};
    (DecodeArg<std::decay_t<A>>(args, I, std::get<I>(values), ctx), ...);
    if constexpr (std::is_same_v<R, void>) {
      (t.*fn)(std::get<I>(values)...);
      return nullptr;
    } else if constexpr (std::is_same_v<R, Routine>) {
      t.StartRoutine((t.*fn)(std::get<I>(values)...));
      return nullptr;
    } else {
      return Codec<std::decay_t<R>>::Encode((t.*fn)(std::get<I>(values)...));
    }
  }
  template <class V>
  static void DecodeArg(const Json& args, std::size_t i, V& out, const DecodeContext& ctx) {
    try {
      Codec<V>::Decode(args.at(i), out, ctx);
    } catch (const ValueError& e) {
      throw ValueError("argument " + std::to_string(i + 1) + ": " + e.what());
    }
  }
  TypeInfo& info_;
};

class Registry {
 public:
  static Registry& Instance();

  // Registering a name again replaces its description: the game specialises a kit component
  // under the kit's own name, and scene files keep naming it as before.
  template <class T>
  TypeBuilder<T> Register(const std::string& name) {
    TypeInfo& info = Slot(name, typeid(T));
    info.cppType = typeid(T);
    info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    info.clone = [](const Component& c) -> std::unique_ptr<Component> {
      if constexpr (std::is_copy_constructible_v<T>)
        return std::unique_ptr<Component>(new T(static_cast<const T&>(c)));
      else
        return nullptr;
    };
    info.fields.clear();
    info.methods.clear();
    return TypeBuilder<T>(info);
  }

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* FindByType(std::type_index t) const;

 private:
  TypeInfo& Slot(const std::string& name, std::type_index t);
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

template <class T>
template <class B>
TypeBuilder<T>& TypeBuilder<T>::Inherit() {
  static_assert(std::is_base_of_v<B, T>);
  const TypeInfo* base = Registry::Instance().FindByType(typeid(B));
  if (!base) throw std::logic_error("Inherit: base type not registered: " + TypeNameOf(typeid(B)));
  // The base's accessors cast to the base type, which is valid on the derived object.
  for (const auto& f : base->fields) Put(f);
  for (const auto& m : base->methods) info_.methods.push_back(m);
  return *this;
}

// Every described field of the component as one JSON object.
Json DescribeState(const Component& c);
// One described field of the component; null when it has no such field.
Json DescribeField(const Component& c, std::string_view field);
// Calls a bound operation; returns false and says why in `error` when it cannot.
bool InvokeBinding(const Binding& b, std::string* error = nullptr);
// Calls an operation of a component by name with JSON arguments. Throws ValueError with a clear
// message for an unknown operation or a bad argument.
Json InvokeMethod(Component& c, std::string_view method, const Json& args, const DecodeContext& ctx);

}  // namespace engine
