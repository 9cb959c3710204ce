#include "engine/input/replay.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/platform/clock.h"
#include "engine/platform/files.h"
#include "engine/platform/house_ads.h"

namespace eng {

namespace {

constexpr const char* kMagic = "tumbix-replay 1";
// The largest screen side a replay may give, as for --size.
constexpr int kMaxScreen = 16384;

// Whether `s` is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool validUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c < 0x80           ? 1
                          : (c >> 5) == 0x6  ? 2
                          : (c >> 4) == 0xE  ? 3
                          : (c >> 3) == 0x1E ? 4
                                             : 0;
    if (n == 0 || i + n > s.size()) return false;
    std::uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d >> 6) != 0x2) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

// Words are separated by spaces and tabs only, as restAfter() sees them: other control bytes
// belong to the words (and a key name is never left empty).
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  for (std::size_t b = line.find_first_not_of(" \t"); b != std::string::npos;) {
    const std::size_t e = line.find_first_of(" \t", b);
    out.push_back(line.substr(b, e == std::string::npos ? e : e - b));
    b = e == std::string::npos ? e : line.find_first_not_of(" \t", e);
  }
  return out;
}

// The text after the first `skip` words, trimmed.
std::string restAfter(const std::string& line, int skip) {
  std::size_t i = 0;
  for (int k = 0; k < skip; ++k) {
    i = line.find_first_not_of(" \t", i);
    i = line.find_first_of(" \t", i);
    if (i == std::string::npos) return "";
  }
  const std::size_t b = line.find_first_not_of(" \t", i);
  if (b == std::string::npos) return "";
  const std::size_t e = line.find_last_not_of(" \t");
  return line.substr(b, e - b + 1);
}

bool toFloat(const std::string& s, float& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtof(s.c_str(), &end);
  return end != s.c_str() && *end == '\0' && errno == 0 && std::isfinite(out);
}

bool toInt(const std::string& s, long long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(s.c_str(), &end, 10);
  return end != s.c_str() && *end == '\0' && errno == 0;
}

bool toUnsigned(const std::string& s, unsigned long long& out) {
  if (s.empty() || s[0] == '-') return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoull(s.c_str(), &end, 10);
  return end != s.c_str() && *end == '\0' && errno == 0;
}

std::string num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

const char* kindName(PointerSample::Kind k) {
  return k == PointerSample::Down ? "down" : k == PointerSample::Move ? "move" : "up";
}

bool isOp(const std::string& op) {
  return op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=";
}

}  // namespace

const ReplayFrame* Replay::at(long long frame) const {
  // Frames are few and sorted; a binary search keeps long replays cheap.
  std::size_t lo = 0, hi = input.size();
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (input[mid].frame < frame)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo < input.size() && input[lo].frame == frame ? &input[lo] : nullptr;
}

float Replay::feed(long long frame, Input& in) const {
  if (frame == 1) in.setScreenSize(screen);
  const ReplayFrame* f = at(frame);
  if (!f) return dt;
  if (f->screen) in.setScreenSize(*f->screen);
  if (f->axis) in.setAxis(*f->axis);
  for (const KeyEvent& k : f->keys) {
    if (k.down)
      in.pressKey(k.key);
    else
      in.releaseKey(k.key);
  }
  for (const PointerSample& p : f->pointers) in.addPointer(p);
  return f->dt ? *f->dt : dt;
}

bool parseReplay(const std::string& text, Replay& out, std::string& error) {
  Replay r;
  std::istringstream lines(text);
  std::string line;
  int n = 0;
  bool magic = false, framesGiven = false;
  std::vector<std::string> seen;  // header entries given once
  ReplayFrame* cur = nullptr;
  int lastFrameLine = 0;
  auto fail = [&](const std::string& msg) {
    error = "line " + std::to_string(n) + ": " + msg;
    return false;
  };
  while (std::getline(lines, line)) {
    ++n;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!validUtf8(line)) return fail("not UTF-8 text");
    // Text only: a control byte (a NUL, a stray carriage return) would not survive a rewrite.
    for (char c : line)
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return fail("a control character");
    const auto w = words(line);
    if (w.empty() || w[0][0] == '#') continue;
    if (!magic) {
      if (w.size() != 2 || w[0] + " " + w[1] != kMagic)
        return fail(std::string("not a replay file (the first line must be \"") + kMagic + "\")");
      magic = true;
      continue;
    }
    const std::string& k = w[0];
    const bool header = k == "seed" || k == "scene" || k == "level" || k == "date" || k == "ads" ||
                        k == "frames" || k == "expect" || (k == "dt" && !cur) ||
                        (k == "screen" && !cur);
    if (header && cur) return fail("\"" + k + "\" belongs before the first frame");
    if (header && k != "expect") {
      for (const auto& s : seen)
        if (s == k) return fail("\"" + k + "\" given twice");
      seen.push_back(k);
    }
    auto need = [&](std::size_t count, const char* form) {
      if (w.size() == count) return true;
      error = "line " + std::to_string(n) + ": expected \"" + form + "\"";
      return false;
    };
    long long i = 0;
    float a = 0, b = 0;
    if (k == "seed") {
      if (!need(2, "seed N")) return false;
      if (!toUnsigned(w[1], r.seed)) return fail("seed must be a whole number >= 0");
    } else if (k == "scene") {
      if (!need(2, "scene NAME")) return false;
      r.scene = w[1];
    } else if (k == "level") {
      if (!need(2, "level N")) return false;
      if (!toInt(w[1], i) || i < 0 || i > 1000000) return fail("level must be a whole number >= 0");
      r.level = static_cast<int>(i);
    } else if (k == "date") {
      if (!need(2, "date yyyyMMdd")) return false;
      if (!platform::isDate(w[1])) return fail("date must be a real date as yyyyMMdd");
      r.date = w[1];
    } else if (k == "ads") {
      if (!need(2, "ads OUTCOME")) return false;
      platform::HouseAdConfig config;
      if (!platform::houseAdConfigFor(w[1], config))
        return fail("ads must be ok, fail-load, fail-show or close-early");
      r.ads = w[1];
    } else if (k == "frames") {
      if (!need(2, "frames N")) return false;
      if (!toInt(w[1], r.frames) || r.frames < 1) return fail("frames must be at least 1");
      framesGiven = true;
    } else if (k == "expect") {
      const std::string value = restAfter(line, 3);
      if (w.size() < 4 || !isOp(w[2]))
        return fail("expected \"expect KEY OP VALUE\" with OP one of == != < <= > >=");
      // A bare word is a string; anything else must be JSON.
      std::string json = value;
      if (!nlohmann::json::accept(value)) json = nlohmann::json(value).dump();
      r.expectations.push_back({w[1], w[2], json});
    } else if (k == "frame") {
      if (!need(2, "frame N")) return false;
      if (!toInt(w[1], i) || i < 1) return fail("frame numbers start at 1");
      if (!r.input.empty() && i <= r.input.back().frame)
        return fail("frame " + w[1] + " is not after frame " +
                    std::to_string(r.input.back().frame));
      r.input.push_back({});
      cur = &r.input.back();
      cur->frame = i;
      lastFrameLine = n;
    } else if (k == "dt") {
      if (!need(2, "dt SECONDS")) return false;
      if (!toFloat(w[1], a) || a <= 0 || a > 10) return fail("dt must be seconds above 0");
      if (cur)
        cur->dt = a;
      else
        r.dt = a;
    } else if (k == "screen") {
      if (!need(3, "screen WIDTH HEIGHT")) return false;
      // Bounded like --size: the app turns the size into whole pixels.
      if (!toFloat(w[1], a) || !toFloat(w[2], b) || a < 1 || b < 1 || a > kMaxScreen ||
          b > kMaxScreen)
        return fail("screen size must be 1 to " + std::to_string(kMaxScreen) + " pixels");
      if (cur)
        cur->screen = Vec2{a, b};
      else
        r.screen = {a, b};
    } else if (k == "axis") {
      if (!cur) return fail("\"axis\" belongs to a frame");
      if (!need(3, "axis X Y")) return false;
      if (!toFloat(w[1], a) || !toFloat(w[2], b) || std::fabs(a) > 1 || std::fabs(b) > 1)
        return fail("axis values lie in -1..1");
      cur->axis = Vec2{a, b};
    } else if (k == "key") {
      if (!cur) return fail("\"key\" belongs to a frame");
      const std::string name = restAfter(line, 2);
      if (w.size() < 3 || (w[1] != "down" && w[1] != "up"))
        return fail("expected \"key down NAME\" or \"key up NAME\"");
      cur->keys.push_back({name, w[1] == "down"});
    } else if (k == "pointer") {
      if (!cur) return fail("\"pointer\" belongs to a frame");
      if (!need(5, "pointer down|move|up ID X Y")) return false;
      PointerSample p;
      if (w[1] == "down")
        p.kind = PointerSample::Down;
      else if (w[1] == "move")
        p.kind = PointerSample::Move;
      else if (w[1] == "up")
        p.kind = PointerSample::Up;
      else
        return fail("pointer events are down, move or up");
      if (!toInt(w[2], i) || i < 0 || i > 1000) return fail("pointer id must be 0..1000");
      if (!toFloat(w[3], p.position.x) || !toFloat(w[4], p.position.y))
        return fail("pointer position must be two numbers");
      p.id = static_cast<int>(i);
      cur->pointers.push_back(p);
    } else {
      return fail("unknown entry \"" + k + "\"");
    }
  }
  if (!magic) {
    error = std::string("empty file: a replay starts with \"") + kMagic + "\"";
    return false;
  }
  if (!framesGiven) {
    if (r.input.empty()) {
      error = "no frames: give \"frames N\"";
      return false;
    }
    r.frames = r.input.back().frame;
  } else if (!r.input.empty() && r.input.back().frame > r.frames) {
    error = "line " + std::to_string(lastFrameLine) + ": frame " +
            std::to_string(r.input.back().frame) + " lies beyond \"frames " +
            std::to_string(r.frames) + "\"";
    return false;
  }
  out = std::move(r);
  return true;
}

std::string formatReplay(const Replay& r) {
  std::ostringstream o;
  o << kMagic << "\n";
  o << "seed " << r.seed << "\n";
  o << "scene " << r.scene << "\n";
  if (r.level >= 0) o << "level " << r.level << "\n";
  if (!r.date.empty()) o << "date " << r.date << "\n";
  if (!r.ads.empty()) o << "ads " << r.ads << "\n";
  o << "dt " << num(r.dt) << "\n";
  o << "screen " << num(r.screen.x) << " " << num(r.screen.y) << "\n";
  o << "frames " << r.frames << "\n";
  for (const auto& e : r.expectations)
    o << "expect " << e.key << " " << e.op << " " << e.value << "\n";
  for (const ReplayFrame& f : r.input) {
    if (f.empty()) continue;
    o << "frame " << f.frame << "\n";
    if (f.dt) o << "dt " << num(*f.dt) << "\n";
    if (f.screen) o << "screen " << num(f.screen->x) << " " << num(f.screen->y) << "\n";
    if (f.axis) o << "axis " << num(f.axis->x) << " " << num(f.axis->y) << "\n";
    for (const KeyEvent& k : f.keys) o << "key " << (k.down ? "down " : "up ") << k.key << "\n";
    for (const PointerSample& p : f.pointers)
      o << "pointer " << kindName(p.kind) << " " << p.id << " " << num(p.position.x) << " "
        << num(p.position.y) << "\n";
  }
  return o.str();
}

bool loadReplay(const std::string& path, Replay& out, std::string& error) {
  std::string text, why;
  switch (platform::readTextFile(path, 256u << 20, text, why)) {
    case platform::FileRead::Ok:
      break;
    case platform::FileRead::Missing:
      error = path + ": cannot read the file";
      return false;
    case platform::FileRead::Failed:
      error = path + ": " + why;
      return false;
  }
  if (!parseReplay(text, out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

bool saveReplay(const std::string& path, const Replay& r, std::string& error) {
  const std::string text = formatReplay(r);
  std::string why;
  if (!platform::replaceFile(
          path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), why)) {
    error = path + ": cannot write the file (" + why + ")";
    return false;
  }
  return true;
}

void ReplayRecorder::capture(long long frame, const Input& in, float dt) {
  ReplayFrame f;
  f.frame = frame;
  if (dt != replay_.dt) f.dt = dt;
  if (in.screenSize() != screen_) f.screen = screen_ = in.screenSize();
  if (in.moveAxis() != axis_) f.axis = axis_ = in.moveAxis();
  f.keys = in.pendingKeys();
  f.pointers = in.pendingPointers();
  if (!f.empty()) replay_.input.push_back(std::move(f));
  replay_.frames = frame;
}

std::vector<std::string> checkExpectations(const std::vector<ReplayExpectation>& expectations,
                                           const nlohmann::json& summary) {
  std::vector<std::string> failures;
  for (const auto& e : expectations) {
    const std::string what = e.key + " " + e.op + " " + e.value;
    if (!summary.is_object() || !summary.contains(e.key)) {
      failures.push_back(what + ": the summary has no \"" + e.key + "\"");
      continue;
    }
    const nlohmann::json& got = summary[e.key];
    const nlohmann::json want = nlohmann::json::parse(e.value);
    bool ok = false;
    if (got.is_number() && want.is_number()) {
      const double g = got.get<double>(), v = want.get<double>();
      ok = e.op == "=="   ? g == v
           : e.op == "!=" ? g != v
           : e.op == "<"  ? g < v
           : e.op == "<=" ? g <= v
           : e.op == ">"  ? g > v
                          : g >= v;
    } else if (e.op == "==" || e.op == "!=") {
      ok = (got == want) == (e.op == "==");
    } else {
      failures.push_back(what + ": " + e.op + " compares numbers, got " + got.dump());
      continue;
    }
    if (!ok) failures.push_back(what + ": got " + got.dump());
  }
  return failures;
}

}  // namespace eng
