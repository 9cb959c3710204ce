#pragma once
// The command line's --trace, --set and --call over a whole run. Paths resolve anew at every
// use, so objects spawned in play and those of later scenes can be named; a set or call waits
// for its frame and then for its object.
#include <cstdio>
#include <string>
#include <vector>

#include "app/inspect.h"

namespace tumbix {

class Inspector {
 public:
  // The option that gives probes of this kind: "--trace", "--set", "--call".
  static const char* option(ProbeKind kind);
  // Checks the probe at once (types, fields and operations are known before anything loads).
  // "" or an error text.
  std::string add(ProbeKind kind, const std::string& given);
  bool empty() const { return traces_.empty() && actions_.empty(); }

  // Before frame `frame`: applies every set and call that is due and whose target exists, in
  // the order given. "" or the message of one that failed (a bad value), which ends the run.
  std::string beforeFrame(eng::World& w, long long frame);
  // After frame `frame`: one JSON line for each trace whose target exists.
  void afterFrame(eng::World& w, long long frame, std::FILE* out);
  // The sets and calls that never found their target in a run of `framesRun` frames, with why.
  std::vector<std::string> unapplied(eng::World& w, long long framesRun) const;

 private:
  struct Action {
    Probe probe;
    bool done = false;
  };
  std::vector<Probe> traces_;
  std::vector<Action> actions_;
};

}  // namespace tumbix
