// Scene files (assets/scenes/*.json, format in docs/scene-format.md) and the
// scene list (assets/scenes/list.json: build index -> file).
//
// Loading validates everything before the scene is used: unknown keys, wrong
// types, unknown images, sounds, operations or components, duplicate names
// and dangling references are SceneError exceptions whose message names the
// file, the object and the field. No input makes the loader crash.
//
//   for (const engine::SceneListEntry& entry : engine::loadSceneList(assetsDir)) ...
//   const fs::path file = assetsDir / "scenes" / entry.file;
//   engine::buildScene(engine, scene, engine::readSceneFile(file), file.string());
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class Catalogue;
class ComponentRegistry;
class Engine;
class Scene;
class Settings;

struct SceneError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct SceneListEntry {
    int index;
    std::string file;  // relative to assets/scenes; empty: not built yet
    // The scenes play can go to from this one, for reading their art ahead.
    // Empty in the file: the next entry of the list.
    std::vector<int> leadsTo;
};

// Throws SceneError naming list.json and what is wrong.
std::vector<SceneListEntry> loadSceneList(const std::filesystem::path& assetsDir);

// Parses and validates `text` (read from `fileName`, used in messages) and
// builds the scene's objects into `scene`: parts, hierarchy, paths and
// components (their fields set, awake not yet called).
void buildScene(Engine& engine, Scene& scene, const std::string& text, const std::string& fileName);

// A scene file read and parsed ahead of its load, the parse being a good
// part of a load on a slow machine. Null when the file cannot be read or does
// not parse: its load then reads it and reports the fault.
struct ParsedScene;
std::shared_ptr<const ParsedScene> parseScene(const std::filesystem::path& file);
bool parsedFrom(const ParsedScene& parsed, const std::filesystem::path& file);
// As buildScene above, from the parsed file.
void buildScene(Engine& engine, Scene& scene, const ParsedScene& parsed, const std::string& fileName);

// Reads the whole file; throws SceneError naming it when it cannot.
std::string readSceneFile(const std::filesystem::path& file);

}  // namespace engine
