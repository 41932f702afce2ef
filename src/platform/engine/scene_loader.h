#pragma once
// Scenes from JSON files under assets/scenes/. A file holds templates (objects that copies are
// made of), objects, and imports of shared template files. Loading checks everything: an unknown
// component, a field of the wrong type or a reference to nothing refuses the whole scene with one
// message naming the file, the object and the field.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class World;
class Object;
class Component;

// The top-level key a generated file names its generator under; loading passes over it.
inline constexpr const char* kGeneratedBy = "generated_by";

class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A scene file and the template files it imports, read and parsed but not built. (What the check
// suspects of its implicit moves is inside the JSON library's own noexcept ones.)
struct SceneData {  // NOLINT(bugprone-exception-escape)
  std::string file;  // as shown in messages, relative to the assets folder
  nlohmann::json root;
  std::vector<std::pair<std::string, nlohmann::json>> imports;  // file, contents
};

// The file of scene `number`: assets/scenes/NN_name.json. Throws SceneError.
std::string SceneFileName(const std::string& assetsDir, int number);
// Reads and parses a scene and its imports; safe to run off the main thread. Throws SceneError.
std::shared_ptr<SceneData> ReadScene(const std::string& assetsDir, int number);
std::shared_ptr<SceneData> ReadSceneFile(const std::string& assetsDir, const std::string& relativePath);
// A scene given as text (tests); imports are read from the assets folder.
std::shared_ptr<SceneData> ParseSceneText(const std::string& assetsDir, const std::string& text,
                                          const std::string& name = "<text>");
// Builds the scene's objects and templates in the world without starting them. Returns the
// top-level objects. On error removes everything it built and throws SceneError.
std::vector<Object*> BuildScene(World& world, const SceneData& scene);

// A check of one field of a component as a scene sets it, for what only a higher layer knows
// (the looks a character may wear). It throws ValueError naming the fault; loading then refuses
// the scene naming the file, the object and the field. One check a field: a second replaces it.
using FieldCheck = std::function<void(const Component&)>;
void SetFieldCheck(const std::string& component, const std::string& field, FieldCheck check);

}  // namespace engine
