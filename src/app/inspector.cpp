/*
 * Keeps the command line's probes and runs them against a live world. add() parses each one and
 * files it as a trace or a one-time action, beforeFrame() fires the actions that are due,
 * afterFrame() prints the traces, and unapplied() explains the actions left over. Session calls
 * the two frame methods on either side of World::frame().
 */
#include "app/inspector.h"

#include <nlohmann/json.hpp>

#include "app/summary.h"

namespace tumbix {

const char* Inspector::option(ProbeKind kind) {
  return kind == ProbeKind::Set ? "--set" : kind == ProbeKind::Call ? "--call" : "--trace";
}

std::string Inspector::add(ProbeKind kind, const std::string& given) {
  Probe p;
  if (std::string error = parseProbe(given, kind, p); !error.empty()) return error;
  if (kind == ProbeKind::Trace)
    traces_.push_back(std::move(p));
  else
    actions_.push_back({std::move(p)});
  return "";
}

std::string Inspector::beforeFrame(eng::World& w, long long frame) {
  for (Action& a : actions_) {
    if (a.done || frame < a.probe.frame) continue;
    const ProbeTarget t = resolve(w, a.probe);
    if (!t.found) continue;
    // Marked before applying, so a failed action is neither tried again nor listed by unapplied().
    a.done = true;
    if (std::string error = applyProbe(w, a.probe, t); !error.empty())
      return option(a.probe.kind) + std::string(" ") + a.probe.given + ": " + error;
  }
  return "";
}

void Inspector::afterFrame(eng::World& w, long long frame, std::FILE* out) {
  for (const Probe& p : traces_) {
    if (frame < p.frame) continue;
    const ProbeTarget t = resolve(w, p);
    if (!t.found) continue;
    nlohmann::json line{{"frame", frame}, {"trace", p.given}, {"value", readProbe(w, p, t)}};
    // dump() throws on text that is not valid UTF-8, so the line goes through makeJsonSafe first.
    makeJsonSafe(line);
    std::fprintf(out, "%s\n", line.dump().c_str());
  }
}

std::vector<std::string> Inspector::unapplied(eng::World& w, long long framesRun) const {
  std::vector<std::string> out;
  for (const Action& a : actions_) {
    if (a.done) continue;
    std::string why;
    // After 40 frames, a set for @50 never came due; one for @10 did, but lacked its object or
    // component.
    if (a.probe.frame > framesRun) {
      why = "the run ended before frame " + std::to_string(a.probe.frame);
    } else {
      why = resolve(w, a.probe).object
                ? "object \"" + a.probe.object + "\" had no component " + a.probe.component
                : "no object at \"" + a.probe.object + "\"";
      why += " from frame " + std::to_string(a.probe.frame) + " to the end of the run";
    }
    out.push_back(option(a.probe.kind) + std::string(" ") + a.probe.given +
                  ": never applied: " + why);
  }
  return out;
}

}  // namespace tumbix
