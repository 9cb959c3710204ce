/*
 * Loads an animation controller from JSON and answers the lookups the Animator makes while playing
 * it. The loader parses the text, reads parameters, then each state with its sprites and
 * transitions, and finally checks names across states. The helpers share one Reader: they return
 * false on failure and leave the message there, and the loader passes it out with a null result. A
 * controller is therefore returned only when the whole document was accepted.
 */
#include <nlohmann/json.hpp>

#include <cmath>
#include <set>

#include "engine/anim/animator.h"
#include "engine/core/asset.h"
#include "engine/platform/files.h"

namespace eng {

using nlohmann::json;

SpriteRef AnimState::frameAt(float t) const {
  if (frames.empty()) return nullptr;
  const std::size_t n = frames.size();
  // A zero length would divide by zero below, and a non-finite time cannot become an index. A loop
  // then rests on its first frame, a one-shot on its last.
  if (length <= 0 || !std::isfinite(t)) return loop ? frames.front() : frames.back();
  if (loop) t = std::fmod(t, length);
  // fmod keeps the sign, so a negative time, as a negative speed gives, is still negative here; it
  // shows the first frame.
  if (t < 0) t = 0;
  const auto i = static_cast<std::size_t>(t / length * static_cast<float>(n));
  // A one-shot at or past its end, or rounding in the division, can give an index of n or more.
  return frames[i < n ? i : n - 1];
}

// The pointer leads into the states vector, so it holds only while the controller lives and its
// states are not added to or removed. The Animator keeps a reference to the controller for this
// reason.
const AnimState* AnimController::state(const std::string& name) const {
  for (const AnimState& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

bool AnimController::hasParameter(const std::string& name) const {
  for (const std::string& p : parameters)
    if (p == name) return true;
  return false;
}

namespace {

// Collects the first error with its JSON pointer.
struct Reader {
  std::string error;
  bool fail(const std::string& where, const std::string& message) {
    // An empty string means no error yet, so later failures never replace the first. Returning
    // false lets callers report and leave in one statement.
    if (error.empty()) error = where.empty() ? message : where + ": " + message;
    return false;
  }
  // Rejects keys outside the list, so a misspelt optional key is an error instead of a silently
  // used default.
  bool allowKeys(const json& j, const std::string& where, std::initializer_list<const char*> keys) {
    for (auto& [k, v] : j.items()) {
      bool known = false;
      for (const char* key : keys) known = known || k == key;
      if (!known) return fail(where + "/" + k, "unknown key \"" + k + "\"");
    }
    return true;
  }
};

// Fills a default-made state, so absent optional keys keep the defaults: one second, looping, no
// frames, no transitions. On failure the state may be half filled; the loader then drops the whole
// controller.
bool readState(const json& j, const std::string& at, AnimState& s, Reader& r) {
  if (!j.is_object()) return r.fail(at, "expected a state object");
  if (!r.allowKeys(j, at, {"name", "length", "loop", "frames", "transitions"})) return false;
  if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
    return r.fail(at + "/name", "a state needs a name");
  s.name = j["name"].get<std::string>();
  if (j.contains("length")) {
    if (!j["length"].is_number() || !(j["length"].get<float>() >= 0))
      return r.fail(at + "/length", "expected a length in seconds, 0 or more");
    s.length = j["length"].get<float>();
  }
  if (j.contains("loop")) {
    if (!j["loop"].is_boolean()) return r.fail(at + "/loop", "expected bool");
    s.loop = j["loop"].get<bool>();
  }
  if (j.contains("frames")) {
    const json& f = j["frames"];
    if (!f.is_array()) return r.fail(at + "/frames", "expected an array of sprite paths");
    for (std::size_t i = 0; i < f.size(); ++i) {
      const std::string where = at + "/frames/" + std::to_string(i);
      if (!f[i].is_string()) return r.fail(where, "expected a sprite path");
      std::string err;
      // Sprites are fetched during the read, so one that cannot be loaded fails the controller
      // here and not in play.
      SpriteRef sprite = Assets::get<Sprite>(f[i].get<std::string>(), err);
      if (!sprite) return r.fail(where, "sprite \"" + f[i].get<std::string>() + "\": " + err);
      s.frames.push_back(std::move(sprite));
    }
  }
  if (j.contains("transitions")) {
    const json& ts = j["transitions"];
    if (!ts.is_array()) return r.fail(at + "/transitions", "expected an array");
    for (std::size_t i = 0; i < ts.size(); ++i) {
      const std::string where = at + "/transitions/" + std::to_string(i);
      const json& t = ts[i];
      if (!t.is_object()) return r.fail(where, "expected a transition object");
      if (!r.allowKeys(t, where, {"to", "when", "exitAtEnd"})) return false;
      AnimState::Transition tr;
      if (!t.contains("to") || !t["to"].is_string())
        return r.fail(where + "/to", "a transition needs the name of the state it goes to");
      // Only the name is stored; the target may be a state further down the file, so checkNames
      // looks it up once all are read.
      tr.to = t["to"].get<std::string>();
      if (t.contains("exitAtEnd")) {
        if (!t["exitAtEnd"].is_boolean()) return r.fail(where + "/exitAtEnd", "expected bool");
        tr.exitAtEnd = t["exitAtEnd"].get<bool>();
      }
      if (t.contains("when")) {
        if (!t["when"].is_object())
          return r.fail(where + "/when", "expected {\"parameter\": true or false}");
        for (auto& [name, value] : t["when"].items()) {
          if (!value.is_boolean()) return r.fail(where + "/when/" + name, "expected bool");
          // The pairs are joined by "and": the Animator fires the transition only when every
          // parameter has its listed value.
          tr.when.emplace_back(name, value.get<bool>());
        }
      }
      // Without a condition it would fire at once in every frame.
      if (tr.when.empty() && !tr.exitAtEnd)
        return r.fail(where, "a transition needs \"when\" or \"exitAtEnd\"");
      // File order matters: the Animator takes the first transition that matches in a frame.
      s.transitions.push_back(std::move(tr));
    }
  }
  return true;
}

// Names used across states must exist: transition targets and condition parameters.
bool checkNames(const AnimController& c, Reader& r) {
  std::set<std::string> seen;
  for (std::size_t i = 0; i < c.states.size(); ++i) {
    const AnimState& s = c.states[i];
    const std::string at = "/states/" + std::to_string(i);
    // Lookup by name returns the first match, so a second state of the same name could never be
    // reached by a transition.
    if (!seen.insert(s.name).second)
      return r.fail(at + "/name", "two states named \"" + s.name + "\"");
    for (std::size_t k = 0; k < s.transitions.size(); ++k) {
      const auto& t = s.transitions[k];
      const std::string where = at + "/transitions/" + std::to_string(k);
      if (!c.state(t.to)) return r.fail(where + "/to", "no state named \"" + t.to + "\"");
      for (auto& [name, v] : t.when)
        if (!c.hasParameter(name))
          return r.fail(where + "/when/" + name, "no parameter named \"" + name + "\"");
    }
  }
  return true;
}

}  // namespace

std::shared_ptr<Asset> loadAnimController(const std::string& fullPath, std::string& error) {
  std::string text, why;
  if (platform::readTextFile(fullPath, 64u << 20, text, why) != platform::FileRead::Ok) {
    error = "cannot read " + fullPath + (why.empty() ? "" : ": " + why);
    return nullptr;
  }
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < e.byte && i < text.size(); ++i) line += text[i] == '\n';
    error = "line " + std::to_string(line) + ": " + e.what();
    return nullptr;
  } catch (const json::exception& e) {
    // A number too large for a double: the message quotes it, without a position.
    error = e.what();
    return nullptr;
  }
  Reader r;
  auto c = std::make_shared<AnimController>();
  // Run as a lambda so that any failing step can return early while the error is handed over in
  // one place below.
  const bool ok = [&] {
    if (!doc.is_object()) return r.fail("", "expected {\"parameters\": [...], \"states\": [...]}");
    if (!r.allowKeys(doc, "", {"parameters", "states"})) return false;
    if (doc.contains("parameters")) {
      const json& p = doc["parameters"];
      if (!p.is_array()) return r.fail("/parameters", "expected an array of names");
      for (std::size_t i = 0; i < p.size(); ++i) {
        if (!p[i].is_string()) return r.fail("/parameters/" + std::to_string(i), "expected a name");
        if (c->hasParameter(p[i].get<std::string>()))
          return r.fail("/parameters/" + std::to_string(i), "named twice");
        c->parameters.push_back(p[i].get<std::string>());
      }
    }
    if (!doc.contains("states") || !doc["states"].is_array() || doc["states"].empty())
      return r.fail("/states", "expected at least one state; the first is the entry state");
    const json& states = doc["states"];
    // Sized up front so each state is read straight into its final slot.
    c->states.resize(states.size());
    for (std::size_t i = 0; i < states.size(); ++i)
      if (!readState(states[i], "/states/" + std::to_string(i), c->states[i], r)) return false;
    return checkNames(*c, r);
  }();
  if (!ok) {
    error = r.error;
    return nullptr;
  }
  return c;
}

}  // namespace eng
