/*
 * Turns scene JSON into objects of a world in two stages. ReadScene, ReadSceneFile and
 * ParseSceneText parse a root document and let Finish gather its imports into a SceneData;
 * BuildScene then runs a SceneBuilder over that data. The builder makes objects and components
 * first and queues their field values as Pending entries, because a value may name an object that
 * comes later in the file. Templates are built and decoded before the scene's own objects.
 * Problems found in the JSON surface as a SceneError that says where they are.
 */
#include "platform/engine/scene_loader.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/engine/json_text.h"
#include "platform/engine/object.h"
#include "platform/engine/os.h"
#include "platform/engine/reflection.h"
#include "platform/engine/text_table.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"

namespace engine {
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// A place for an object, refused when it lies outside the world.
Vec3 PlaceInWorld(Vec3 p) {
  if (!InsideWorld(p))
    throw ValueError("'position' puts it outside the world (more than " + std::to_string(static_cast<long>(kWorldLimit)) +
                     " m from the origin on an axis)");
  return p;
}

// `rel` is both the path below the assets folder and the label that starts the error message, so a
// read failure and a syntax error both name the file.
Json ParseFile(const std::string& assetsDir, const std::string& rel) {
  fs::path p = os::Utf8Path(assetsDir) / rel;
  std::ifstream in(p, std::ios::binary);
  if (!in) throw SceneError(rel + ": cannot be read (missing or not permitted)");
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    return ParseJsonText(ss.str());
  } catch (const JsonTextError& e) {
    throw SceneError(rel + ": " + e.what());
  }
}

// Loads imports depth first: a file's own imports are appended before the file itself. If the
// scene imports a.json and that imports b.json, data.imports ends up as b.json, a.json.
void ReadImports(const std::string& assetsDir, const Json& root, const std::string& file, SceneData& data,
                 std::set<std::string>& seen) {
  if (!root.is_object()) throw SceneError(file + ": the top level must be an object");
  if (!root.contains("imports")) return;
  const Json& imports = root["imports"];
  if (!imports.is_array()) throw SceneError(file + ": 'imports' must be a list of file names");
  for (const Json& i : imports) {
    if (!i.is_string()) throw SceneError(file + ": 'imports' must be a list of file names");
    std::string rel = i.get<std::string>();
    // Imports stay inside the assets folder.
    if (rel.find("..") != std::string::npos || (!rel.empty() && rel[0] == '/'))
      throw SceneError(file + ": import '" + rel + "' must be a path inside the assets folder");
    // Marked as seen before it is parsed, so two files that import each other do not recurse for
    // ever, and a file reached by two routes is loaded once. Names are compared as written.
    if (!seen.insert(rel).second) continue;
    Json j = ParseFile(assetsDir, rel);
    ReadImports(assetsDir, j, rel, data, seen);
    data.imports.push_back({rel, std::move(j)});
  }
}

std::shared_ptr<SceneData> Finish(const std::string& assetsDir, Json root, const std::string& file) {
  auto data = std::make_shared<SceneData>();
  data->file = file;
  // Starts with the root's own name, so an import that leads back to the scene is skipped.
  std::set<std::string> seen{file};
  ReadImports(assetsDir, root, file, *data, seen);
  // Moved only now, since ReadImports still reads the root above.
  data->root = std::move(root);
  return data;
}

// The checks higher layers set, by component and field.
std::map<std::pair<std::string, std::string>, FieldCheck>& FieldChecks() {
  // Created on the first call, so SetFieldCheck also works during the static initialisation of
  // another source file.
  static std::map<std::pair<std::string, std::string>, FieldCheck> checks;
  return checks;
}

const FieldCheck* FindFieldCheck(const std::string& component, const std::string& field) {
  const auto& checks = FieldChecks();
  auto it = checks.find({component, field});
  return it == checks.end() ? nullptr : &it->second;
}

// The field values of one component, waiting to be decoded. `fields` points into the SceneData's
// JSON. A component can have several entries, and they are decoded in the order they were queued:
// an override is queued after the child's own values and so wins.
struct Pending {
  Component* component;
  const Json* fields;
  std::string file;
  Object* object;
  std::string type;
  Object* scope;  // the template this object belongs to, or nullptr in the scene
};

}  // namespace

// Serves one Build: the templates, roots and queues pile up in its members. It keeps references
// and pointers into the SceneData, which must stay alive and unchanged until Build returns.
class SceneBuilder {
 public:
  SceneBuilder(World& w, const SceneData& d) : world_(w), data_(d) {}

  std::vector<Object*> Build() {
    try {
      Collect(data_.root, data_.file, true);
      // Definitions from every file are gathered before any template is built, so a template can
      // use one that is defined later or in another file.
      for (auto& [file, j] : data_.imports) Collect(j, file, false);
      CheckKeys(data_.root, data_.file, {"name", "imports", "templates", "objects", kGeneratedBy});
      // Templates that the scene does not use are built too, so a mistake in one shows at load.
      for (auto& [name, def] : templateDefs_) GetTemplate(name, def.second, "");
      if (data_.root.contains("objects")) {
        const Json& objs = data_.root["objects"];
        if (!objs.is_array()) throw SceneError(data_.file + ": 'objects' must be a list");
        for (const Json& o : objs) roots_.push_back(BuildObject(o, nullptr, false, data_.file, nullptr));
      }
      // Decoded after the last root is built, so that a field can refer to any object of the
      // scene, whatever the order in the file.
      auto pending = std::move(scenePending_);
      for (auto& p : pending) Decode(p);
      return roots_;
    } catch (...) {
      // On failure the world must not keep a half-built scene. created_ lists templates as well as
      // scene objects; refs that no longer lead to an object, and objects with a parent, are
      // passed over.
      for (ObjectRef r : created_)
        if (Object* o = r.Get(); o && !o->parent()) world_.DestroyNow(o);
      throw;
    }
  }

 private:
  static void CheckKeys(const Json& j, const std::string& where, std::initializer_list<const char*> allowed) {
    for (auto& [k, v] : j.items()) {
      bool ok = false;
      for (const char* a : allowed) ok = ok || k == a;
      if (!ok) throw SceneError(where + ": unknown key '" + k + "'");
    }
  }

  void Collect(const Json& root, const std::string& file, bool isScene) {
    // An imported file may hold templates and further imports but no objects. The scene's own keys
    // are checked in Build, with a longer list.
    if (!isScene) CheckKeys(root, file, {"imports", "templates", kGeneratedBy});
    if (!root.contains("templates")) return;
    const Json& ts = root["templates"];
    if (!ts.is_array()) throw SceneError(file + ": 'templates' must be a list");
    for (const Json& t : ts) {
      if (!t.is_object() || !t.contains("name") || !t["name"].is_string())
        throw SceneError(file + ": every template needs a \"name\"");
      std::string name = t["name"].get<std::string>();
      if (templateDefs_.count(name))
        throw SceneError(file + ": template '" + name + "' is defined twice (also in " + templateDefs_[name].first + ")");
      // Stores a pointer to the definition, not a copy; the file name is kept for error messages.
      templateDefs_[name] = {file, &t};
    }
  }

  // Returns the template of that name, building it on first demand. `def` may be null, in which
  // case the definition is looked up; `from` is put in front of error messages to say who asked.
  Object* GetTemplate(const std::string& name, const Json* def, const std::string& from) {
    if (auto it = builtTemplates_.find(name); it != builtTemplates_.end()) return it->second;
    if (!def) {
      auto it = templateDefs_.find(name);
      if (it == templateDefs_.end()) throw SceneError(from + "no template named '" + name + "'");
      def = it->second.second;
    }
    // Catches cycles. If A uses B and B uses A, building A adds A, then B, and B's request for A
    // finds the name already here while A is not yet in builtTemplates_.
    if (!building_.insert(name).second) throw SceneError(from + "template '" + name + "' contains itself");
    const std::string& file = templateDefs_[name].first;
    // A template can be requested halfway through building another. The outer one's queue is set
    // aside so that only this template's fields are decoded below; the outer objects are still
    // incomplete.
    std::vector<Pending> saved = std::move(templatePending_);
    templatePending_.clear();
    Object* t = BuildObject(*def, nullptr, true, file, nullptr);
    // A template is complete before anything copies it.
    auto mine = std::move(templatePending_);
    templatePending_ = std::move(saved);
    for (auto& p : mine) Decode(p);
    // Removed only after decoding, so a "template:" field value that leads back to this template
    // is refused as well.
    building_.erase(name);
    builtTemplates_[name] = t;
    return t;
  }

  // Builds one object and, by recursion, its children. The order matters: placement and activity
  // first, since children read them from their parent, then components, children and finally
  // overrides. Field values are only queued here.
  Object* BuildObject(const Json& def, Object* parent, bool isTemplate, const std::string& file, Object* scope) {
    if (!def.is_object()) throw SceneError(file + ": every object must be a JSON object");
    // A name that is not a string counts as missing: an error for a new object, while a template
    // copy just keeps the name it has.
    std::string name = def.contains("name") && def["name"].is_string() ? def["name"].get<std::string>() : "";
    std::string where = file + ": object '" + (parent ? parent->path() + "/" : std::string()) + name + "'";
    CheckKeys(def, where, {"name", "tag", "layer", "active", "position", "rotation", "scale", "components",
                           "children", "template", "overrides"});
    Object* o;
    if (def.contains("template")) {
      if (!def["template"].is_string()) throw SceneError(where + ": 'template' must be a template name");
      Object* t = GetTemplate(def["template"].get<std::string>(), nullptr, where + ": ");
      o = world_.Copy(*t, parent, isTemplate);
      if (!name.empty()) o->name = name;
      // A copy starts at its parent's position, or at the origin without a parent, and not where
      // the template's own 'position' put it.
      Vec3 base = parent ? parent->position() : Vec3{};
      o->SetPosition(base);
    } else {
      if (name.empty()) throw SceneError(where + ": needs a \"name\"");
      o = world_.NewObject(isTemplate);
      o->name = name;
      if (parent) {
        o->parent_ = parent->ref();
        parent->children_.push_back(o->ref());
        o->position_ = parent->position();
      }
    }
    created_.push_back(o->ref());
    // The outermost object of a template becomes the scope for everything below it, and Resolve
    // looks names up inside that scope.
    if (!scope && isTemplate) scope = o;
    where = file + ": object '" + o->path() + "'";
    try {
      // The values decoded here are plain text, numbers and flags, so no name resolver is needed.
      DecodeContext none;
      if (def.contains("tag")) Codec<std::string>::Decode(def["tag"], o->tag, none);
      if (def.contains("layer")) Codec<int>::Decode(def["layer"], o->layer, none);
      if (def.contains("active")) Codec<bool>::Decode(def["active"], o->activeSelf_, none);
      if (def.contains("position")) {
        Vec3 local;
        Codec<Vec3>::Decode(def["position"], local, none);
        // Files give an offset from the parent, objects hold the sum: with the parent at (10, 0,
        // 0), [1, 2, 0] becomes (11, 2, 0). The parent's rotation and scale play no part. The
        // world limit applies to the sum.
        o->SetPosition(PlaceInWorld((parent ? parent->position() : Vec3{}) + local));
      }
      if (def.contains("rotation")) Codec<Vec3>::Decode(def["rotation"], o->eulerAngles, none);
      if (def.contains("scale")) Codec<Vec3>::Decode(def["scale"], o->localScale, none);
    } catch (const ValueError& e) {
      throw SceneError(where + ": " + e.what());
    }
    // The parent's flag was set before its children were begun, so it can be read here. Objects of
    // a template stay inactive in the hierarchy whatever their own flag says.
    bool active = o->activeSelf_ && !isTemplate && (!parent || parent->activeInHierarchy_);
    o->activeInHierarchy_ = active;
    if (def.contains("components")) AddComponents(o, def["components"], where, file, scope, isTemplate);
    if (def.contains("children")) {
      if (!def["children"].is_array()) throw SceneError(where + ": 'children' must be a list");
      for (const Json& c : def["children"]) BuildObject(c, o, isTemplate, file, scope);
    }
    if (def.contains("overrides")) {
      const Json& ov = def["overrides"];
      if (!ov.is_object()) throw SceneError(where + ": 'overrides' must map child paths to changes");
      for (auto& [path, change] : ov.items()) {
        // Looked up after the children are built, so a path can reach both what the template
        // brought and what this definition added.
        Object* target = o->FindChild(path);
        if (!target) throw SceneError(where + ": override of '" + path + "' refers to nothing");
        std::string w2 = file + ": object '" + target->path() + "'";
        CheckKeys(change, w2, {"active", "position", "components", "tag", "name"});
        DecodeContext none;
        try {
          if (change.contains("active")) {
            Codec<bool>::Decode(change["active"], target->activeSelf_, none);
          }
          if (change.contains("tag")) Codec<std::string>::Decode(change["tag"], target->tag, none);
          // A rename takes effect at once, so a path handled after it has to use the new name.
          if (change.contains("name")) Codec<std::string>::Decode(change["name"], target->name, none);
          if (change.contains("position")) {
            Vec3 local;
            Codec<Vec3>::Decode(change["position"], local, none);
            // The offset counts from the object that carries the overrides, not from the target's
            // direct parent: with that object at (10, 0, 0), [0, 1, 0] for "A/B" gives (10, 1, 0)
            // wherever A stands.
            target->SetPosition(PlaceInWorld(o->position() + local));
          }
        } catch (const ValueError& e) {
          throw SceneError(w2 + ": " + e.what());
        }
        if (change.contains("components")) AddComponents(target, change["components"], w2, file, scope, isTemplate);
      }
      // The loop changed only activeSelf_, so the hierarchy flags of the whole subtree are worked
      // out again from the top. A template passes false and stays inactive throughout.
      RefreshActivity(o, parent ? parent->activeInHierarchy_ && !isTemplate : !isTemplate);
    }
    return o;
  }

  static void RefreshActivity(Object* o, bool parentActive) {
    o->activeInHierarchy_ = parentActive && o->activeSelf_;
    for (auto& c : o->children_)
      if (Object* ch = c.Get()) RefreshActivity(ch, o->activeInHierarchy_);
  }

  void AddComponents(Object* o, const Json& comps, const std::string& where, const std::string& file, Object* scope,
                     bool isTemplate) {
    if (!comps.is_object()) throw SceneError(where + ": 'components' must map component names to fields");
    for (auto& [type, fields] : comps.items()) {
      const TypeInfo* info = Registry::Instance().Find(type);
      if (!info) throw SceneError(where + ": unknown component '" + type + "'");
      if (!fields.is_object()) throw SceneError(where + ": component '" + type + "' must map field names to values");
      // A component the object already has, from its template or its own definition, is reused:
      // the new values are laid over it and unnamed fields keep what they hold.
      Component* c = o->GetByTypeName(type);
      if (!c) {
        std::unique_ptr<Component> made = info->create();
        // Decode looks fields up through this description.
        made->type_ = info;
        c = o->AddComponent(std::move(made));
      }
      Pending p{c, &fields, file, o, type, scope};
      (isTemplate ? templatePending_ : scenePending_).push_back(p);
    }
  }

  // Turns a name in a field value into an object. "template:" names the template itself and builds
  // it if necessary. Otherwise an object in a template sees only that template, while a scene
  // object is searched for by path from a root and then by bare name. Finding nothing is a
  // ValueError, to which Decode adds the place.
  ObjectRef Resolve(const std::string& s, const Pending& p) {
    static const std::string kTemplate = "template:";
    if (s.rfind(kTemplate, 0) == 0) {
      std::string name = s.substr(kTemplate.size());
      if (!templateDefs_.count(name)) throw ValueError("refers to nothing: no template named '" + name + "'");
      return GetTemplate(name, nullptr, "")->ref();
    }
    if (p.scope) {
      // Inside a template, names are paths within the template itself.
      if (s == "." || s == p.scope->name) return p.scope->ref();
      if (Object* o = p.scope->FindChild(s)) return o->ref();
      // A path may also begin with the template's own name: in template Lamp, "Lamp/Bulb" is tried
      // again as "Bulb".
      std::string rest = s.rfind(p.scope->name + "/", 0) == 0 ? s.substr(p.scope->name.size() + 1) : "";
      if (!rest.empty())
        if (Object* o = p.scope->FindChild(rest)) return o->ref();
      throw ValueError("refers to nothing: '" + s + "' is not an object of this template");
    }
    auto slash = s.find('/');
    std::string head = s.substr(0, slash);
    // Roots come first: if a root and a deeper object are both called Door, "Door" means the root
    // and is not ambiguous.
    for (Object* r : roots_)
      if (r->name == head) {
        if (slash == std::string::npos) return r->ref();
        if (Object* o = r->FindChild(s.substr(slash + 1))) return o->ref();
      }
    // A bare name that names exactly one object of the scene.
    if (slash == std::string::npos) {
      // created_ holds the objects that have a definition in the JSON. Children that arrived
      // inside a template copy are not in it and need a path.
      Object* found = nullptr;
      int count = 0;
      for (ObjectRef ref : created_)
        if (Object* o = ref.Get(); o && !o->isTemplate() && o->name == s) {
          found = o;
          ++count;
        }
      if (count == 1) return found->ref();
      if (count > 1) throw ValueError("'" + s + "' names " + std::to_string(count) + " objects; give its path");
    }
    throw ValueError("refers to nothing: no object '" + s + "'");
  }

  // Applies one queued entry to its component, field by field. The component's type must describe
  // a field, and allow setting it, for the file to name it; "enabled" is the exception handled
  // first.
  void Decode(const Pending& p) {
    DecodeContext ctx{[this, &p](const std::string& s) { return Resolve(s, p); }};
    for (auto& [fname, value] : p.fields->items()) {
      std::string where = p.file + ": object '" + p.object->path() + "': field '" + p.type + "." + fname + "'";
      // Every component may start disabled (a trigger that a later moment switches on).
      if (fname == "enabled" && !p.component->type()->FindField(fname)) {
        if (!value.is_boolean()) throw SceneError(where + ": expected true or false, got " + value.dump());
        p.component->SetEnabled(value.get<bool>());
        continue;
      }
      const FieldInfo* f = p.component->type()->FindField(fname);
      if (!f) throw SceneError(where + ": no such field");
      if (f->readOnly || !f->set) throw SceneError(where + ": cannot be set from a scene file");
      try {
        f->set(*p.component, value, ctx);
        // The check sees the component with this field already stored, but other fields of the
        // same entry may still be unset.
        if (const FieldCheck* check = FindFieldCheck(p.type, fname)) (*check)(*p.component);
      } catch (const ValueError& e) {
        throw SceneError(where + ": " + e.what());
      } catch (const SceneError& e) {
        // A "template:" value can set off the building of a template inside `set`; its error gets
        // this field's place put in front.
        throw SceneError(where + ": " + e.what());
      }
      // Caught here rather than when the text shows, which may be deep into a game.
      if (auto* t = dynamic_cast<const Text*>(p.component); t && fname == "key" && !t->key.empty() && !world_.texts().Has(t->key))
        throw SceneError(where + ": no text '" + t->key + "' in " + TextTable::kFile);
    }
  }

  World& world_;
  const SceneData& data_;
  // Template name to the file that defines it and its JSON there.
  std::map<std::string, std::pair<std::string, const Json*>> templateDefs_;
  std::map<std::string, Object*> builtTemplates_;
  std::set<std::string> building_;
  // Every object BuildObject made, templates included; used for clean-up and for bare names.
  std::vector<ObjectRef> created_;
  std::vector<Object*> roots_;
  std::vector<Pending> templatePending_, scenePending_;
};

// Finds the file for a scene number by its two-digit prefix: 7 looks for names that start with
// "07_" and end in ".json". The result is relative to the assets folder, as ParseFile expects.
std::string SceneFileName(const std::string& assetsDir, int number) {
  if (number < 0 || number > 99) throw SceneError("there is no scene number " + std::to_string(number));
  char prefix[8];
  std::snprintf(prefix, sizeof prefix, "%02d_", number);
  fs::path dir = os::Utf8Path(assetsDir) / "scenes";
  std::error_code ec;
  std::string best;
  for (auto& e : fs::directory_iterator(dir, ec)) {
    std::string n = os::Utf8Text(e.path().filename());
    // Directory order is unspecified, so the smallest name is taken: of 07_b.json and 07_a.json,
    // the second wins on every machine.
    if (n.rfind(prefix, 0) == 0 && e.path().extension() == ".json" && (best.empty() || n < best)) best = n;
  }
  // With an error code a folder that cannot be opened gives an empty loop, so this is tested
  // before `best`; otherwise it would be reported as a missing scene.
  if (ec) throw SceneError("cannot read the scene folder " + os::Utf8Text(dir) + ": " + ec.message());
  if (best.empty()) throw SceneError("there is no scene number " + std::to_string(number) + " in " + os::Utf8Text(dir));
  return "scenes/" + best;
}

std::shared_ptr<SceneData> ReadSceneFile(const std::string& assetsDir, const std::string& rel) {
  return Finish(assetsDir, ParseFile(assetsDir, rel), rel);
}

std::shared_ptr<SceneData> ReadScene(const std::string& assetsDir, int number) {
  return ReadSceneFile(assetsDir, SceneFileName(assetsDir, number));
}

// Only the root comes from `text`; its imports are still read from the assets folder. `name`
// stands in for the file name in messages.
std::shared_ptr<SceneData> ParseSceneText(const std::string& assetsDir, const std::string& text, const std::string& name) {
  Json root;
  try {
    root = ParseJsonText(text);
  } catch (const JsonTextError& e) {
    throw SceneError(name + ": " + e.what());
  }
  return Finish(assetsDir, std::move(root), name);
}

// Returns the scene's root objects in file order, without the templates. If building fails, the
// exception passes through after the clean-up in Build.
std::vector<Object*> BuildScene(World& world, const SceneData& scene) { return SceneBuilder(world, scene).Build(); }

// A second check for the same component and field replaces the first. It affects scenes built
// after this call.
void SetFieldCheck(const std::string& component, const std::string& field, FieldCheck check) {
  FieldChecks()[{component, field}] = std::move(check);
}

}  // namespace engine
