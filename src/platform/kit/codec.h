#pragma once
// Scene-file codecs for the kit's small value structs (inventory items, AI states, feedback
// sets, model bindings). Each struct lists its members once; the codec reads and writes them as
// a JSON object, refuses unknown keys, and remaps object references when a template is copied.
#include <string>
#include <tuple>

#include "platform/engine/reflection.h"

namespace kit {

template <class S, class T>
struct Member {
  using Type = T;
  constexpr Member(const char* n, T S::*p) : name(n), ptr(p) {}
  const char* name;
  T S::*ptr;
};

// Specialise with: static constexpr auto kList = std::tuple{Member{"name", &S::name}, ...};
template <class S>
struct StructMembers;

template <class S>
struct StructCodec {
  static engine::Json Encode(const S& s) {
    engine::Json j = engine::Json::object();
    std::apply([&](const auto&... m) { ((j[m.name] = engine::Codec<typename std::decay_t<decltype(m)>::Type>::Encode(s.*(m.ptr))), ...); },
               StructMembers<S>::kList);
    return j;
  }

  // Keys left out keep the struct's defaults, so scene files name only what differs.
  static void Decode(const engine::Json& j, S& s, const engine::DecodeContext& ctx) {
    if (!j.is_object()) throw engine::ValueError("expected an object, got " + engine::JsonKind(j));
    S out{};
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      const engine::Json& value = it.value();
      bool known = false;
      std::apply(
          [&](const auto&... m) {
            (
                [&] {
                  if (known || key != m.name) return;
                  known = true;
                  try {
                    engine::Codec<typename std::decay_t<decltype(m)>::Type>::Decode(value, out.*(m.ptr), ctx);
                  } catch (const engine::ValueError& e) {
                    throw engine::ValueError("'" + key + "': " + e.what());
                  }
                }(),
                ...);
          },
          StructMembers<S>::kList);
      if (!known) throw engine::ValueError("unknown key '" + key + "'");
    }
    s = std::move(out);
  }

  static void Remap(S& s, const engine::RemapFn& fn) {
    std::apply(
        [&](const auto&... m) {
          (
              [&] {
                using T = typename std::decay_t<decltype(m)>::Type;
                if constexpr (engine::HasRefs<T>::value) engine::Codec<T>::Remap(s.*(m.ptr), fn);
              }(),
              ...);
        },
        StructMembers<S>::kList);
  }
};

}  // namespace kit
