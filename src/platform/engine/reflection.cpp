/*
 * Describes components to the rest of the engine by name: their fields as JSON, their methods as
 * operations that data can call. The Registry finds a TypeInfo by name or by C++ type, and the
 * codecs turn JSON into C++ values, throwing ValueError with a readable reason when the JSON does
 * not fit. InvokeMethod picks a method by name and argument count. InvokeBinding goes from a
 * stored Binding to a live object and component, calls InvokeMethod and turns a ValueError into
 * false and a message. A component type must be registered before a Binding that names it is
 * decoded.
 */
#include "platform/engine/reflection.h"

#include <cmath>
#include <cxxabi.h>
#include <limits>

#include "platform/engine/world.h"

namespace engine {

// Worded to follow "got" in the error messages. Both integer kinds read the same, because whether
// the parser stored a number as signed or unsigned means nothing to the reader.
std::string JsonKind(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number with a fraction";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "an unknown value";
  }
}

// The registered name comes first, so messages use the name the data uses; other types fall back
// to the demangled C++ name, or the raw one if demangling fails.
std::string TypeNameOf(const std::type_info& t) {
  if (const TypeInfo* info = Registry::Instance().FindByType(t)) return info->name;
  int status = 0;
  // The buffer comes from malloc and is ours to free. It is null on failure, which free accepts.
  char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && d ? d : t.name();
  std::free(d);
  return out;
}

// Each stored form of a number has its own range check before the cast, and `v` is left alone when
// the value is refused.
void Codec<int>::Decode(const Json& j, int& v, const DecodeContext&) {
  if (j.is_number_unsigned()) {
    // Read as unsigned: above 2^63 a signed read would wrap into range.
    if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX)) throw ValueError("integer out of range: " + j.dump());
    v = static_cast<int>(j.get<std::uint64_t>());
    return;
  }
  // Also true for unsigned numbers, so the unsigned case has to be handled first.
  if (j.is_number_integer()) {
    auto x = j.get<std::int64_t>();
    // Checked while still 64 bits wide: -2147483648 passes and -2147483649 is refused.
    if (x < INT32_MIN || x > INT32_MAX) throw ValueError("integer out of range: " + j.dump());
    v = static_cast<int>(x);
    return;
  }
  // 5.0 is a whole number as far as a designer is concerned.
  if (j.is_number_float()) {
    double d = j.get<double>();
    if (std::floor(d) == d && d >= INT32_MIN && d <= INT32_MAX) {
      v = static_cast<int>(d);
      return;
    }
  }
  // Only a simple value is quoted; a list or an object is named by its kind, so the message stays
  // short. 5.5 ends here as "a number with a fraction 5.5".
  throw ValueError("expected an integer, got " + JsonKind(j) + (j.is_primitive() ? " " + j.dump() : ""));
}

float DecodeFloat(const Json& j) {
  if (!j.is_number()) throw ValueError("expected a number, got " + JsonKind(j));
  // The range test below is written as "not within" so that a NaN, for which every comparison is
  // false, is refused as well.
  const double d = j.get<double>();
  // A float holds less than a double: 1e39 would arrive as infinity.
  if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
    throw ValueError("number out of range: " + j.dump());
  return static_cast<float>(d);
}

namespace {
// `out` needs room for maxCount floats. Entries past the list's end are not written, so a caller
// that accepts fewer must fill them first.
void DecodeFloats(const Json& j, float* out, std::size_t minCount, std::size_t maxCount, const char* what) {
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount)
    throw ValueError(std::string("expected ") + what + ", got " + (j.is_array() ? "a list of " + std::to_string(j.size()) : JsonKind(j)));
  for (std::size_t i = 0; i < j.size(); ++i) {
    // DecodeFloat would refuse this too, but could not say which entry was wrong.
    if (!j[i].is_number()) throw ValueError(std::string("expected ") + what + ", entry " + std::to_string(i) + " is " + JsonKind(j[i]));
    out[i] = DecodeFloat(j[i]);
  }
}
}  // namespace

void Codec<Vec2>::Decode(const Json& j, Vec2& v, const DecodeContext&) {
  // Decoded into a local first, so a bad entry leaves the caller's vector as it was. Vec3 and
  // Color do the same.
  float f[2];
  DecodeFloats(j, f, 2, 2, "[x, y]");
  v = {f[0], f[1]};
}

void Codec<Vec3>::Decode(const Json& j, Vec3& v, const DecodeContext&) {
  float f[3];
  DecodeFloats(j, f, 3, 3, "[x, y, z]");
  v = {f[0], f[1], f[2]};
}

void Codec<Color>::Decode(const Json& j, Color& c, const DecodeContext&) {
  if (j.is_string()) {
    // "#rrggbb" or "#rrggbbaa"
    std::string s = j.get<std::string>();
    // Called only once `ok` has passed, since stoi throws its own exceptions on text that is not
    // hex. "#ff8000" gives 255/255 = 1, 128/255 = about 0.5, and 0.
    auto hex = [&](std::size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
              s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!ok) throw ValueError("expected a colour \"#rrggbb\" or [r, g, b, a], got \"" + s + "\"");
    c = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
    return;
  }
  // Alpha starts at 1, so a list of three is an opaque colour.
  float f[4] = {1, 1, 1, 1};
  DecodeFloats(j, f, 3, 4, "a colour [r, g, b, a] from 0 to 1");
  c = {f[0], f[1], f[2], f[3]};
}

// Null when the reference leads to no live object. Of the two entries only the id is read back by
// Decode; the name is there for people.
Json EncodeObjectRef(ObjectRef r) {
  Object* o = r.Get();
  if (!o) return nullptr;
  return Json{{"id", o->id()}, {"name", o->name}};
}

void Codec<ObjectRef>::Decode(const Json& j, ObjectRef& r, const DecodeContext& ctx) {
  // Null clears the reference and needs no resolver, so it is accepted in any context.
  if (j.is_null()) {
    r = {};
    return;
  }
  if (j.is_object() && j.contains("id") && j["id"].is_number_unsigned()) {
    // Tools name live objects by number.
    if (!ctx.resolve) throw ValueError("references cannot be given here");
    // The whole number: the resolver refuses one past an id's 32 bits rather than wrap it round.
    r = ctx.resolve("#" + std::to_string(j["id"].get<std::uint64_t>()));
    return;
  }
  if (!j.is_string()) throw ValueError("expected the name or path of an object, got " + JsonKind(j));
  if (!ctx.resolve) throw ValueError("references cannot be given here");
  r = ctx.resolve(j.get<std::string>());
}

Json Codec<Binding>::Encode(const Binding& b) {
  // Null is what Decode turns back into an unset binding.
  if (!b.IsSet()) return nullptr;
  return Json{{"target", EncodeObjectRef(b.target)}, {"component", b.component}, {"method", b.method}, {"args", b.args}};
}

void Codec<Binding>::Decode(const Json& j, Binding& b, const DecodeContext& ctx) {
  if (j.is_null()) {
    b = {};
    return;
  }
  if (!j.is_object() || !j.contains("method") || !j["method"].is_string())
    throw ValueError("expected an operation {\"target\": ..., \"component\": ..., \"method\": ..., \"arg\": ...}");
  // Refusing unknown keys brings a misspelt "target" to light instead of quietly leaving the
  // binding without one.
  for (auto& [k, v] : j.items())
    if (k != "target" && k != "component" && k != "method" && k != "arg" && k != "args")
      throw ValueError("unknown key '" + k + "' in an operation");
  // Filled apart and moved into `b` at the end, so an error midway leaves the old binding whole.
  Binding out;
  out.method = j["method"].get<std::string>();
  if (j.contains("component")) {
    if (!j["component"].is_string()) throw ValueError("an operation's component must be a component name");
    out.component = j["component"].get<std::string>();
    const TypeInfo* t = Registry::Instance().Find(out.component);
    if (!t) throw ValueError("unknown component '" + out.component + "'");
    // "args" wins when both are given: {"args": [1, 2]} counts 2, {"arg": 5} counts 1, and neither
    // counts 0. Without a component named, the method is not checked until InvokeBinding looks for
    // it.
    int arity = j.contains("args") ? static_cast<int>(j["args"].size()) : j.contains("arg") ? 1 : 0;
    if (!t->FindMethod(out.method, arity))
      throw ValueError(out.component + " has no operation '" + out.method + "' taking " + std::to_string(arity) +
                       " argument" + (arity == 1 ? "" : "s"));
  }
  if (j.contains("target")) Codec<ObjectRef>::Decode(j["target"], out.target, ctx);
  if (j.contains("args")) {
    if (!j["args"].is_array()) throw ValueError("an operation's args must be a list");
    out.args = j["args"];
  } else if (j.contains("arg")) {
    // A single "arg" is wrapped, so one that is itself a list stays one argument: [1, 2] becomes
    // [[1, 2]].
    out.args = Json::array({j["arg"]});
  }
  b = std::move(out);
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

// A negative arity accepts any count. Overloads are told apart by the number of arguments and not
// by their types, so the first with the right count is taken.
const MethodInfo* TypeInfo::FindMethod(std::string_view n, int arity) const {
  for (auto& m : methods)
    if (m.name == n && (arity < 0 || static_cast<int>(m.argTypes.size()) == arity)) return &m;
  return nullptr;
}

Registry& Registry::Instance() {
  static Registry r;
  return r;
}

// An entry with the same name and a matching C++ type is handed back to be filled again; a
// different type under a known name gets a new description, and the name then leads to that one.
TypeInfo& Registry::Slot(const std::string& name, std::type_index t) {
  auto it = byName_.find(name);
  if (it != byName_.end() && it->second->cppType == t) return *it->second;
  // `kind` is 16 bits wide and counts from 1, so 65535 descriptions fit and 0 is never given out.
  if (types_.size() >= std::numeric_limits<std::uint16_t>::max()) throw std::logic_error("too many component types");
  // Each description is allocated separately, so the plain pointers in the two maps stay valid as
  // types_ grows.
  types_.push_back(std::make_unique<TypeInfo>());
  TypeInfo* info = types_.back().get();
  info->name = name;
  info->kind = static_cast<std::uint16_t>(types_.size());
  // A replaced description stays reachable by its C++ type, so the replacement can inherit it.
  byName_[name] = info;
  byType_[t] = info;
  return *info;
}

const TypeInfo* Registry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::FindByType(std::type_index t) const {
  auto it = byType_.find(t);
  return it == byType_.end() ? nullptr : it->second;
}

// Compares descriptions by address, so after a name has been replaced only components with the
// newest description match. The first match in the object's order is returned.
Component* Object::GetByTypeName(std::string_view typeName) const {
  const TypeInfo* t = Registry::Instance().Find(typeName);
  if (!t) return nullptr;
  for (auto& c : components_)
    if (c->type() == t) return c.get();
  return nullptr;
}

Json DescribeState(const Component& c) {
  Json out = Json::object();
  if (!c.type()) return out;
  for (auto& f : c.type()->fields) out[f.name] = f.get(c);
  return out;
}

// Null for a component without a description and for an unknown field, but a field's own value may
// be null too, as with an unset reference.
Json DescribeField(const Component& c, std::string_view field) {
  const FieldInfo* f = c.type() ? c.type()->FindField(field) : nullptr;
  return f ? f->get(c) : Json();
}

Json InvokeMethod(Component& c, std::string_view method, const Json& args, const DecodeContext& ctx) {
  if (!c.type()) throw ValueError("this component has no described operations");
  if (!args.is_array()) throw ValueError("'args' must be a list");
  // Looked up by name and count together; the arguments themselves are left to the method's own
  // invoke.
  const MethodInfo* m = c.type()->FindMethod(method, static_cast<int>(args.size()));
  if (!m) {
    // A second search by name alone, only to tell a wrong number of arguments from an operation
    // that does not exist.
    const MethodInfo* any = c.type()->FindMethod(method);
    if (any)
      throw ValueError(c.type()->name + "." + std::string(method) + " takes " + std::to_string(any->argTypes.size()) +
                       " argument(s), not " + std::to_string(args.size()));
    throw ValueError(c.type()->name + " has no operation '" + std::string(method) + "'");
  }
  return m->invoke(c, args, ctx);
}

// `error` may be null, and is written only on failure. Whatever the method returns is dropped.
bool InvokeBinding(const Binding& b, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (!b.IsSet()) return fail("nothing is bound");
  Object* target = b.target.Get();
  if (!target) return fail("the bound object is gone");
  Component* c = nullptr;
  if (!b.component.empty()) {
    c = target->GetByTypeName(b.component);
  } else {
    // With no component named, the first one that has a method of this name and argument count is
    // used, so the order of components decides between several.
    for (auto& comp : target->components())
      if (comp->type() && comp->type()->FindMethod(b.method, static_cast<int>(b.args.size()))) {
        c = comp.get();
        break;
      }
  }
  if (!c) return fail("'" + target->path() + "' has no " + (b.component.empty() ? "component with " + b.method : b.component));
  // Resolves references given inside the arguments: by path first, then by a search that includes
  // inactive objects. It holds `target` by reference, so it must not outlive this call.
  DecodeContext ctx{[&target](const std::string& s) -> ObjectRef {
    World& w = target->world();
    if (Object* o = w.FindByPath(s)) return o->ref();
    if (Object* o = w.FindObjectIncludingInactive(s)) return o->ref();
    throw ValueError("refers to nothing: no object '" + s + "'");
  }};
  // Only a ValueError becomes a false result; any other exception goes through to the caller.
  try {
    InvokeMethod(*c, b.method, b.args, ctx);
  } catch (const ValueError& e) {
    return fail(e.what());
  }
  return true;
}

}  // namespace engine
