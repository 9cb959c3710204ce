#pragma once
// Scenes and templates from JSON content files, validated as they load.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/world.h"

namespace eng::content {

struct LoadError {
  std::string file;   // relative to the content folder
  std::string where;  // JSON pointer, or "line N" for syntax errors
  std::string message;
  std::string text() const;
};

// Template by name: "Player" is templates/Player.json; a name with a folder ("levels/Level01")
// is that file. Null (with errors) when missing or broken. Cached.
TemplateRef findTemplate(const std::string& name, std::vector<LoadError>& errors);

// A template from a document held in memory ({"template": object}, as a template file holds),
// validated like one read from content: null with errors naming `file` otherwise. Not cached,
// so a level made in the game is built afresh each time it changes.
TemplateRef templateFromDocument(const std::string& name, const std::string& file,
                                 const nlohmann::json& doc, std::vector<LoadError>& errors);

// Builds scenes/NAME.json into the world and runs its creation hooks in file order. On any
// error nothing is created.
bool buildScene(World& world, const std::string& name, std::vector<LoadError>& errors);

// Builds any content file (scene or template) into a scratch world without running hooks.
std::vector<LoadError> validateFile(const std::string& relativePath);

// Makes world.loadScene(NAME) build scenes/NAME.json, logging any errors.
void installSceneBuilder(World& world);

// Applies a JSON value to a field of a component, resolving object paths in `world`.
// Returns "" or the error.
std::string setField(World& world, Component& c, const std::string& field,
                     const std::string& jsonValue);

// Forgets cached templates (tests that write content).
void clearCache();

}  // namespace eng::content
