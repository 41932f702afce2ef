/*
 * Lets a test or tool drive the world with lines of JSON. RunAutomation reads a line, Handle
 * parses it, and Dispatch picks the handler that the constructor registered under the command's
 * "op". Handlers check their arguments through the Arg helpers, act on the shared World and return
 * the reply's fields. A bad command is thrown as AutomationError from any depth, and Handle turns
 * it into a reply with "ok" false. Among the ops here, only "load" and "run" call World::Step
 * themselves; "input" just fills the pending state for later steps.
 */
#include "platform/engine/automation.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>

#include "platform/engine/json_text.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/scrambled_settings.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Upper bound of one `run`: an hour of play, so a typo cannot hang a test for ever.
constexpr std::int64_t kMaxRunFrames = 60LL * 60 * 60;

// The reference points into the command, so it is good only while the command lives. The contains
// check must come first, as reading an absent key from a const JSON object is undefined.
const Json& Arg(const Json& c, const char* name) {
  if (!c.contains(name)) throw AutomationError(std::string("missing argument '") + name + "'");
  return c[name];
}

std::string StringArg(const Json& c, const char* name) {
  const Json& v = Arg(c, name);
  if (!v.is_string()) throw AutomationError(std::string("'") + name + "' must be a string");
  return v.get<std::string>();
}

double NumberArg(const Json& c, const char* name) {
  const Json& v = Arg(c, name);
  if (!v.is_number()) throw AutomationError(std::string("'") + name + "' must be a number");
  return v.get<double>();
}

// Turns the decoder's ValueError into an AutomationError that starts with `what`, so the reply
// names the argument at fault.
float FloatOf(const Json& v, const std::string& what) {
  try {
    return DecodeFloat(v);
  } catch (const ValueError& e) {
    throw AutomationError(what + ": " + e.what());
  }
}

Vec2 Vec2Arg(const Json& c, const char* name) {
  const Json& v = Arg(c, name);
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    throw AutomationError(std::string("'") + name + "' must be [x, z]");
  const std::string what = std::string("'") + name + "'";
  return {FloatOf(v[0], what), FloatOf(v[1], what)};
}

Json Vec3Json(Vec3 v) { return Json::array({v.x, v.y, v.z}); }

// What a command naming a missing object by number hears: an 'id', or "#id" in a call.
std::string NoObjectWithId(const std::string& shown) { return "no object has id " + shown; }

// The object numbered by `digits` (an id from 'find'), read whole: "4294967526", "-4294967066"
// or "+230" must not find object 230.
Object* ObjectNumbered(World& world, std::string_view digits) {
  // from_chars reports an overflow instead of wrapping (4294967526 is 2^32 + 230) and takes no
  // sign for an unsigned type. Comparing `stop` with `end` refuses trailing text such as "230x",
  // and an empty string fails as well. Each of these ends as null, like an id that is not found.
  std::uint32_t id = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, ec] = std::from_chars(digits.data(), end, id);
  if (ec != std::errc() || stop != end) return nullptr;
  return world.ById(id);
}

Json ObjectSummary(const Object& o) {
  return Json{{"id", o.id()},
              {"name", o.name},
              {"path", o.path()},
              {"tag", o.tag},
              {"active", o.activeSelf()},
              {"activeInHierarchy", o.activeInHierarchy()},
              {"position", Vec3Json(o.position())}};
}

}  // namespace

// The parser stores whole numbers from 0 up as unsigned and negative ones as signed, so both kinds
// are handled. A number written with a fraction, even 3.0, is refused. `hi` must not be negative,
// since it is cast to unsigned for the first comparison.
std::int64_t WholeArg(const Json& c, const char* name, std::int64_t lo, std::int64_t hi, const char* what) {
  const Json& v = Arg(c, name);
  const auto refuse = [&] {
    return AutomationError(std::string("'") + name + "' must be " + what + " from " + std::to_string(lo) + " to " +
                           std::to_string(hi) + ", not " + v.dump());
  };
  // Unsigned first: above 2^63 a signed read would wrap.
  if (v.is_number_unsigned()) {
    // Without this, 18446744073709551615 would be read as -1 and pass wherever the range includes
    // -1.
    if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(hi)) throw refuse();
  } else if (!v.is_number_integer()) {
    throw refuse();
  }
  const std::int64_t n = v.get<std::int64_t>();
  if (n < lo || n > hi) throw refuse();
  return n;
}

float FloatArg(const Json& c, const char* name) { return FloatOf(Arg(c, name), std::string("'") + name + "'"); }

Vec3 PlaceArg(const Json& c, const char* name) {
  const Json& v = Arg(c, name);
  const std::string what = std::string("'") + name + "'";
  if (!v.is_array() || v.size() != 3) throw AutomationError(what + " must be [x, y, z]");
  for (const Json& x : v)
    if (!x.is_number()) throw AutomationError(what + " must be [x, y, z]");
  // Narrowed to float before the world limit is tested, so the test applies to the very values
  // returned.
  const Vec3 p{FloatOf(v[0], what), FloatOf(v[1], what), FloatOf(v[2], what)};
  if (!InsideWorld(p))
    throw AutomationError(what + " is outside the world (more than " + std::to_string(static_cast<long>(kWorldLimit)) +
                          " m from the origin on an axis)");
  return p;
}

// The handlers capture `this`, and world_ is a reference. The object must therefore stay where it
// was built, and the world must outlive it. A copy's handlers would still act on the original.
Automation::Automation(World& world) : world_(world) {
  AddOp("load", [this](const Json& c) {
    const int n = static_cast<int>(WholeArg(c, "scene", 0, INT32_MAX, "a scene number"));
    try {
      world_.LoadScene(n);
    } catch (const SceneError& e) {
      throw AutomationError(e.what());
    }
    // The reply comes after the scene's first step, and its frame number includes that step. A
    // scene that fails to load throws above, so no step is taken for it.
    world_.Step();
    return Json{{"scene", n}, {"frame", world_.frame()}};
  });
  AddOp("run", [this](const Json& c) {
    std::int64_t frames;
    constexpr const char* kTooLong = "a run may cover at most one hour of play at a time";
    // "frames" wins when both are given, and "seconds" is then not looked at.
    if (c.contains("frames")) {
      const Json& f = c["frames"];
      if (!f.is_number_integer() && !f.is_number_unsigned()) throw AutomationError("'frames' must be a whole number from 0 up");
      // Each kind is compared in its own type. Read as signed, 2^64 - 1 would become -1 and get
      // the message about negative numbers instead of the one about length.
      if (f.is_number_unsigned() ? f.get<std::uint64_t>() > static_cast<std::uint64_t>(kMaxRunFrames)
                                 : f.get<std::int64_t>() > kMaxRunFrames)
        throw AutomationError(kTooLong);
      frames = f.get<std::int64_t>();
      if (frames < 0) throw AutomationError("'frames' must be a whole number from 0 up");
    } else if (c.contains("seconds")) {
      double s = NumberArg(c, "seconds");
      // Written as a negation so that NaN, for which every comparison is false, is refused too.
      if (!(s >= 0)) throw AutomationError("'seconds' must be 0 or more");
      // Checked before it becomes frames: 1e18 seconds would overflow the count.
      if (s > static_cast<double>(kMaxRunFrames) / kFramesPerSecond) throw AutomationError(kTooLong);
      // Rounds to the nearest frame: at 60 frames a second, 0.5 s is 30 frames, and 0.008 s (0.48
      // of a frame) is none.
      frames = std::llround(s * kFramesPerSecond);
    } else {
      throw AutomationError("missing argument 'seconds' or 'frames'");
    }
    // Checks the final count for both forms, after any rounding.
    if (frames > kMaxRunFrames) throw AutomationError(kTooLong);
    // A quit asked for by the game ends the run early, and one already pending means no step at
    // all. The reply is still a success, so a caller must compare "frame" to learn how far it got.
    for (std::int64_t i = 0; i < frames && !world_.device().quitRequested; ++i) world_.Step();
    return Json{{"frame", world_.frame()}, {"time", world_.time()}, {"unscaledTime", world_.unscaledTime()}};
  });
  AddOp("time", [this](const Json&) {
    return Json{{"frame", world_.frame()},
                {"time", world_.time()},
                {"unscaledTime", world_.unscaledTime()},
                {"timeScale", world_.timeScale()},
                {"scene", world_.currentScene()}};
  });
  // One criterion is used: component, then tag, then name. No match gives an empty list, while a
  // component type the registry does not know is an error, so a misspelt type does not pass for an
  // absent one.
  AddOp("find", [this](const Json& c) {
    Json list = Json::array();
    if (c.contains("component")) {
      std::string t = StringArg(c, "component");
      if (!Registry::Instance().Find(t)) throw AutomationError("unknown component '" + t + "'");
      for (Object* o : world_.FindByComponentName(t, true)) list.push_back(ObjectSummary(*o));
    } else if (c.contains("tag")) {
      std::string t = StringArg(c, "tag");
      // Nothing is filtered by active state here; the summary's "active" and "activeInHierarchy"
      // let the caller tell.
      for (Object* o : world_.objects())
        if (o->tag == t) list.push_back(ObjectSummary(*o));
    } else if (c.contains("name")) {
      std::string n = StringArg(c, "name");
      for (Object* o : world_.objects())
        if (o->name == n) list.push_back(ObjectSummary(*o));
    } else {
      throw AutomationError("missing argument 'name', 'tag' or 'component'");
    }
    return Json{{"objects", list}};
  });
  // The summary comes first, then fields for whichever of these components the object has. A
  // missing key therefore means a missing component, not an empty value.
  AddOp("element", [this](const Json& c) {
    Object* o = Target(c);
    Json r = ObjectSummary(*o);
    r["localScale"] = Vec3Json(o->localScale);
    if (auto* t = o->Get<Text>()) {
      r["text"] = t->text;
      r["color"] = Codec<Color>::Encode(t->color);
    }
    if (auto* i = o->Get<Image>()) {
      r["sprite"] = i->sprite;
      // An object with both a Text and an Image reports the text's colour.
      if (!r.contains("color")) r["color"] = Codec<Color>::Encode(i->color);
    }
    if (auto* b = o->Get<Button>()) r["interactable"] = b->interactable;
    if (auto* s = o->Get<Slider>()) {
      r["value"] = s->value;
      // Replaces the button's value if the object has both.
      r["interactable"] = s->interactable;
    }
    if (auto* a = o->Get<Animator>()) {
      Json bools = Json::object(), triggers = Json::array();
      for (auto& [k, v] : a->bools) bools[k] = v;
      for (auto& t : a->triggers) triggers.push_back(t);
      r["animator"] = Json{{"state", a->state}, {"bools", bools}, {"triggers", triggers}};
    }
    if (auto* rt = o->Get<RectTransform>()) {
      ScreenRect s = rt->PixelRect();
      r["rect"] = Json::array({s.x, s.y, s.w, s.h});
    }
    return r;
  });
  AddOp("click", [this](const Json& c) {
    Object* o = Target(c);
    auto* b = o->Get<Button>();
    if (!b) throw AutomationError("'" + o->path() + "' is not a button");
    std::string why;
    // Press itself decides whether the click is allowed and gives the reason when it is not, so
    // the rule is not repeated here.
    if (!b->Press(&why)) throw AutomationError("cannot click '" + o->path() + "': " + why);
    return Json::object();
  });
  AddOp("slide", [this](const Json& c) {
    Object* o = Target(c);
    auto* s = o->Get<Slider>();
    if (!s) throw AutomationError("'" + o->path() + "' is not a slider");
    // These two checks stand before SetValue so that a slider a player could not move is refused
    // with its own reason.
    if (!o->activeInHierarchy()) throw AutomationError("cannot slide '" + o->path() + "': the slider is hidden");
    if (!s->interactable) throw AutomationError("cannot slide '" + o->path() + "': the slider is not interactable");
    s->SetValue(FloatArg(c, "value"));
    // Read back from the slider rather than echoed, so the caller sees the value it really holds.
    return Json{{"value", s->value}};
  });
  // Shared by "state" and "call". With a name, id or path only that object is looked at; otherwise
  // the first object found with the component is taken. The pointer stays owned by its object, so
  // handlers use it at once and do not keep it.
  auto component = [this](const Json& c) -> Component* {
    std::string type = StringArg(c, "component");
    const TypeInfo* t = Registry::Instance().Find(type);
    if (!t) throw AutomationError("unknown component '" + type + "'");
    std::vector<Object*> candidates;
    if (c.contains("name") || c.contains("id") || c.contains("path"))
      candidates.push_back(Target(c));
    else
      candidates = world_.FindByComponentName(type, true);
    for (Object* o : candidates)
      for (auto& comp : o->components())
        if (comp->type() == t) return comp.get();
    throw AutomationError("no object has a " + type + (candidates.size() == 1 ? " at '" + candidates[0]->path() + "'" : ""));
  };
  // Captures `component` by value because the local lambda is gone once the constructor returns.
  AddOp("state", [component](const Json& c) {
    Component* comp = component(c);
    return Json{{"id", comp->object().id()}, {"fields", DescribeState(*comp)}};
  });
  AddOp("call", [this, component](const Json& c) {
    Component* comp = component(c);
    std::string method = StringArg(c, "method");
    // "args" may be left out for a method that takes none.
    Json args = c.contains("args") ? c["args"] : Json::array();
    if (!args.is_array()) throw AutomationError("'args' must be a list");
    // Turns a string argument into an object reference. "#230" means the object with id 230, and
    // anything else is tried as a path and then as a template, so an object in the scene wins over
    // a template of the same name. A leading '#' is never tried as a path.
    DecodeContext ctx{[this](const std::string& s) -> ObjectRef {
      if (!s.empty() && s[0] == '#') {
        if (Object* o = ObjectNumbered(world_, std::string_view(s).substr(1))) return o->ref();
        throw ValueError(NoObjectWithId(s.substr(1)));
      }
      if (Object* o = world_.FindByPath(s)) return o->ref();
      if (Object* t = world_.FindTemplate(s)) return t->ref();
      throw ValueError("refers to nothing: no object '" + s + "'");
    }};
    // Covers both the method's own argument checks and the resolver above, whose ValueErrors reach
    // the caller as ordinary command errors.
    try {
      return Json{{"result", InvokeMethod(*comp, method, args, ctx)}};
    } catch (const ValueError& e) {
      throw AutomationError(e.what());
    }
  });
  AddOp("input", [this](const Json& c) {
    // Only the fields present in the command are written; the others keep what the pending input
    // already holds.
    InputState& in = world_.pendingInput();
    if (c.contains("move")) in.move = Vec2Arg(c, "move");
    if (c.contains("aim")) in.aim = Vec2Arg(c, "aim");
    if (c.contains("fire")) {
      if (!c["fire"].is_boolean()) throw AutomationError("'fire' must be true or false");
      in.fire = c["fire"].get<bool>();
    }
    if (c.contains("buttons")) {
      const Json& b = c["buttons"];
      if (!b.is_array()) throw AutomationError("'buttons' must be a list of button names");
      // Gathered aside and moved in once every entry has proved to be a string, so a bad list
      // leaves the held buttons as they were. The list replaces the old set: an empty one releases
      // everything.
      std::set<std::string> held;
      for (const Json& x : b) {
        if (!x.is_string()) throw AutomationError("'buttons' must be a list of button names");
        held.insert(x.get<std::string>());
      }
      in.held = std::move(held);
    }
    // A press handed to the options screen's capture: {"device": "keyboard"|"gamepad", "name": "G"};
    // an empty name cancels, as Escape does.
    if (c.contains("bind")) {
      const Json& b = c["bind"];
      if (!b.is_object()) throw AutomationError("'bind' must be {\"device\": \"keyboard\" or \"gamepad\", \"name\": an input}");
      const std::string device = StringArg(b, "device");
      if (device != "keyboard" && device != "gamepad") throw AutomationError("'bind.device' must be \"keyboard\" or \"gamepad\"");
      // The device was checked just above, so whatever is not "gamepad" is "keyboard" here.
      in.bound = InputState::Bound{device == "gamepad" ? BindingDevice::Gamepad : BindingDevice::KeyboardMouse, StringArg(b, "name")};
    }
    return Json::object();
  });
  AddOp("options", [this](const Json&) {
    const OptionsStore& o = world_.options();
    return Json{{"options", o.get().ToJson()}, {"file", o.path()}, {"problems", o.problems()},
                {"capturing", world_.device().bindingCapture.has_value()}};
  });
  AddOp("profile", [this](const Json&) {
    if (!world_.settings()) throw AutomationError("no profile is open");
    // The type goes with each value because a reader of JSON may not tell the float 1.0 from the
    // integer 1.
    Json keys = Json::object();
    for (const auto& e : world_.settings()->Entries())
      keys[e.key] = e.isFloat ? Json{{"type", "float"}, {"value", e.floatValue}} : Json{{"type", "int"}, {"value", e.intValue}};
    return Json{{"keys", keys}};
  });
  AddOp("set_profile", [this](const Json& c) {
    if (!world_.settings()) throw AutomationError("no profile is open");
    std::string key = StringArg(c, "key");
    if (key.empty()) throw AutomationError("'key' must not be empty");
    bool written;
    if (c.contains("int")) {
      // The range given to WholeArg makes the cast lossless. When both are present, "int" is used
      // and "float" ignored.
      written = world_.settings()->SetInt(key, static_cast<std::int32_t>(WholeArg(c, "int", INT32_MIN, INT32_MAX, "a 32-bit whole number")));
    } else if (c.contains("float")) {
      written = world_.settings()->SetFloat(key, FloatArg(c, "float"));
    } else {
      throw AutomationError("missing argument 'int' or 'float'");
    }
    if (!written)
      throw AutomationError("the profile could not be written (" + world_.settings()->lastWriteError() +
                            "): the value is kept in memory and written again with the next change");
    return Json::object();
  });
  AddOp("sounds", [this](const Json&) {
    Json list = Json::array();
    for (auto& s : world_.DrainSounds()) list.push_back(Json{{"clip", s.clip}, {"volume", s.volume}, {"source", s.sourceName}});
    return Json{{"sounds", list}};
  });
  AddOp("log", [](const Json&) { return Json{{"lines", DrainLog()}}; });
  AddOp("quit", [this](const Json&) {
    // Only sets the flag. This command still gets its reply, and RunAutomation stops before
    // reading another line.
    quit_ = true;
    return Json::object();
  });
  // Registers these names with a handler that refuses, so a caller hears that the op is not
  // available rather than that it is unknown. The explicit return type is needed because a body
  // that only throws would be deduced as void.
  for (const char* later : {"teleport", "damage", "screenshot"})
    AddOp(later, [name = std::string(later)](const Json&) -> Json {
      throw AutomationError("'" + name + "' is not available in this build");
    });
}

void Automation::AddOp(const std::string& name, Handler handler) { ops_[name] = std::move(handler); }

// The first key present decides, in the order id, path, name, tag. If its lookup fails the command
// fails, with no fallback to the next key. The result is never null. Where `allowTag` is false, a
// "tag" is ignored and left out of the message.
Object* Automation::Target(const Json& c, bool allowTag) const {
  if (c.contains("id")) {
    // Refuses -5, 2.0 and the string "5" alike.
    if (!c["id"].is_number_unsigned()) throw AutomationError("'id' must be an object id from 'find'");
    // Goes through its digits so that ObjectNumbered does the range check; a plain cast to 32 bits
    // would turn 4294967526 into 230.
    const std::string id = c["id"].dump();
    if (Object* o = ObjectNumbered(world_, id)) return o;
    throw AutomationError(NoObjectWithId(id));
  }
  if (c.contains("path")) {
    std::string p = StringArg(c, "path");
    if (Object* o = world_.FindByPath(p)) return o;
    throw AutomationError("no object at path '" + p + "'");
  }
  if (c.contains("name")) {
    std::string n = StringArg(c, "name");
    // Shown objects first: a name may repeat across panels.
    if (Object* o = world_.FindObject(n)) return o;
    // Reached only when no shown object has the name, so a hidden one can still be inspected.
    if (Object* o = world_.FindObjectIncludingInactive(n)) return o;
    throw AutomationError("no object named '" + n + "'");
  }
  if (allowTag && c.contains("tag")) {
    std::string t = StringArg(c, "tag");
    if (Object* o = world_.FindWithTag(t)) return o;
    throw AutomationError("no active object tagged '" + t + "'");
  }
  throw AutomationError(allowTag ? "missing argument 'name', 'path', 'tag' or 'id'" : "missing argument 'name', 'path' or 'id'");
}

// The shape is checked step by step because the JSON library's own type errors would reach the
// caller as a vague "failed:" message.
Json Automation::Dispatch(const Json& c) {
  if (!c.is_object()) throw AutomationError("a command must be a JSON object");
  if (!c.contains("op")) throw AutomationError("missing 'op'");
  if (!c["op"].is_string()) throw AutomationError("'op' must be a string");
  std::string op = c["op"].get<std::string>();
  auto it = ops_.find(op);
  if (it == ops_.end()) throw AutomationError("unknown op '" + op + "'");
  return it->second(c);
}

std::string Automation::Handle(const std::string& line) {
  Json reply;
  try {
    Json command;
    // A separate try, so that text which cannot be parsed is told apart from a well-formed command
    // that was refused.
    try {
      command = ParseJsonText(line);
    } catch (const JsonTextError& e) {
      throw AutomationError(std::string("malformed command: ") + e.what());
    }
    reply = Dispatch(command);
    // A handler may return a bare value or list. It is wrapped first, since setting "ok" by key on
    // something like an array would throw.
    if (!reply.is_object()) reply = Json{{"result", reply}};
    // Set last, so it overrides an "ok" the handler may have put in.
    reply["ok"] = true;
  } catch (const AutomationError& e) {
    reply = Json{{"ok", false}, {"error", e.what()}};
  } catch (const std::exception& e) {
    reply = Json{{"ok", false}, {"error", std::string("failed: ") + e.what()}};
  }
  // Replies must stay one line even when a game text holds a byte that is not UTF-8.
  return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

int RunAutomation(Automation& automation, std::istream& in, std::ostream& out) {
  std::string line;
  // The quit flag is tested before getline, so after a quit no further input is consumed or waited
  // for.
  while (!automation.quitRequested() && std::getline(in, line)) {
    // Blank lines get no reply. '\r' counts as blank, so an empty line with Windows line endings
    // is skipped too.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    out << automation.Handle(line) << '\n';
    // A caller that waits for each reply before sending its next command would hang if the reply
    // stayed in the buffer.
    out.flush();
  }
  // Refused commands show only in their replies; the result is 0 either way.
  return 0;
}

}  // namespace engine
