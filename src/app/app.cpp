#include "app/app.h"

#include <cstdio>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/inspect.h"
#include "app/save_command.h"
#include "engine/content/loader.h"
#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/register.h"
#include "game/register.h"

namespace tumbix {

int runApp(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "save") return runSaveCommand(argc, argv);
  Options opt;
  if (auto code = parseOptions(argc, argv, opt)) return *code;
  if (!opt.contentDir.empty()) eng::Assets::setRoot(opt.contentDir);

  eng::registerEngineTypes();
  game::registerGameTypes();

  eng::World world;
  world.random().reseed(opt.seed);
  eng::content::installSceneBuilder(world);
  if (!world.loadSceneNow(opt.scene)) {
    std::fprintf(stderr, "tumbix: cannot load scene \"%s\"\n", opt.scene.c_str());
    return 1;
  }
  for (auto& s : opt.sets)
    if (auto err = applySet(world, s); !err.empty()) {
      std::fprintf(stderr, "tumbix: --set %s: %s\n", s.c_str(), err.c_str());
      return 2;
    }
  std::vector<FieldPath> traces;
  for (auto& t : opt.traces) {
    FieldPath p;
    std::string err = parseFieldPath(t, p);
    if (err.empty()) traceValue(world, p, err);
    if (!err.empty()) {
      std::fprintf(stderr, "tumbix: --trace %s: %s\n", t.c_str(), err.c_str());
      return 2;
    }
    traces.push_back(p);
  }

  const long long frames = opt.frames < 0 ? 600 : opt.frames;
  for (long long f = 0; f < frames; ++f) {
    world.frame(opt.dt);
    for (std::size_t i = 0; i < traces.size(); ++i) {
      std::string err;
      const std::string v = traceValue(world, traces[i], err);
      nlohmann::json line{{"frame", f + 1}, {"trace", opt.traces[i]}};
      line["value"] = err.empty() ? nlohmann::json::parse(v) : nlohmann::json(nullptr);
      std::printf("%s\n", line.dump().c_str());
    }
  }
  nlohmann::json summary{{"scene", world.activeSceneName()}, {"frames", frames}};
  std::printf("%s\n", summary.dump().c_str());
  return 0;
}

}  // namespace tumbix
