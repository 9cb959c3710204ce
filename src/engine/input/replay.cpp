/*
 * Turns a recorded run into line-based text and back, feeds it to an Input frame by frame, and
 * checks the run's outcome. Reading goes from loadReplay() to parseReplay(), which looks up each
 * line's first word in kEntries, then in the program's fields, and fills a local Replay that
 * reaches the caller only once the whole text has passed. Playback calls feed() and recording
 * calls capture(), both before World::frame, so they meet the same pending input. Frames hold
 * changes only: an axis or a screen size lasts until a later frame gives another.
 */
#include "engine/input/replay.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/date.h"
#include "engine/platform/files.h"
#include "engine/platform/house_ads.h"

namespace eng {

namespace {

// Must stay two words with one space between them, because parseReplay() joins a line's two words
// that way before comparing.
constexpr const char* kMagic = "tumbix-replay 1";
// The largest screen side a replay may give, as for --size.
constexpr int kMaxScreen = 16384;

// Whether `s` is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool validUtf8(const std::string& s) {
  // Each pass decodes one code point: the lead byte gives its length n, and i moves on by n only
  // after the whole sequence has passed.
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c < 0x80           ? 1
                          : (c >> 5) == 0x6  ? 2
                          : (c >> 4) == 0xE  ? 3
                          : (c >> 3) == 0x1E ? 4
                                             : 0;
    if (n == 0 || i + n > s.size()) return false;
    // The lead byte keeps only its payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. The bytes C3 A9 give 3, and then 3 << 6 | 0x29 = 0xE9.
    std::uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d >> 6) != 0x2) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // The smallest code point that needs n bytes, indexed by n. C0 80 decodes to 0, which is below
    // 0x80, so it is refused as overlong.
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
  // After each turn i stands on the blank that ends a skipped word. For "key down left shift" and
  // skip 2 the result is "left shift", with the blanks inside it kept as written.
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

// The whole word must be a number: `end` has to move and reach the terminator, so "1.5x" fails.
// "inf" and "nan" parse without setting errno, which is why isfinite() is asked too; callers can
// then compare ranges without thinking of NaN. `out` is written even on failure.
bool toFloat(const std::string& s, float& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtof(s.c_str(), &end);
  return end != s.c_str() && *end == '\0' && errno == 0 && std::isfinite(out);
}

// Decimal only: "0x10" stops at the x and fails. errno is cleared first because strtoll() sets it
// on overflow but never resets it.
bool toInt(const std::string& s, long long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(s.c_str(), &end, 10);
  return end != s.c_str() && *end == '\0' && errno == 0;
}

// strtoull() accepts a minus sign and wraps the value, so "-1" would become the largest number;
// the sign is refused before it gets there.
bool toUnsigned(const std::string& s, unsigned long long& out) {
  if (s.empty() || s[0] == '-') return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoull(s.c_str(), &end, 10);
  return end != s.c_str() && *end == '\0' && errno == 0;
}

// Nine significant digits are enough to read back exactly the same float, so a rewritten replay
// keeps its time steps: 1/60 becomes 0.0166666675.
std::string num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

const char* kindName(PointerSample::Kind k) {
  return k == PointerSample::Down ? "down" : k == PointerSample::Move ? "move" : "up";
}

// checkExpectations() treats whatever is left after the first five of these as >=, so a new
// operator needs its own branch there.
bool isOp(const std::string& op) {
  return op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=";
}

}  // namespace

// Relies on strictly increasing frame numbers. With frames 3, 7 and 12, at(7) ends with lo = 1 and
// finds it; at(8) ends with lo = 2, whose frame is 12, and gives null. The pointer lasts only as
// long as `input` is not changed.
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

// Call for each frame in order, starting at 1: the axis and screen size are given only where they
// change, so a skipped frame would lose its change for the frames after it.
float Replay::feed(long long frame, Input& in) const {
  if (frame == 1) in.setScreenSize(screen);
  const ReplayFrame* f = at(frame);
  if (!f) return dt;
  // After the replay's own size, so that a size recorded for frame 1 itself wins.
  if (f->screen) in.setScreenSize(*f->screen);
  if (f->axis) in.setAxis(*f->axis);
  // Order matters here: down then up of a free key is a tap, while up then down leaves it held.
  for (const KeyEvent& k : f->keys) {
    if (k.down)
      in.pressKey(k.key);
    else
      in.releaseKey(k.key);
  }
  for (const PointerSample& p : f->pointers) in.addPointer(p);
  return f->dt ? *f->dt : dt;
}

namespace {

// One entry line being read: its words, the replay so far and the frame it adds to.
struct EntryLine {
  const std::vector<std::string>& w;
  const std::string& line;
  Replay& r;
  // A reference to the parser's own pointer, so that taking "frame" sends the following lines to
  // the new frame. Null until the first one.
  ReplayFrame*& cur;
  bool& framesGiven;
};

// Where an entry may stand.
enum class Place {
  Header,  // before the first frame, once
  Expect,  // before the first frame, any number of times
  Frame,   // after a "frame" line, adding to that frame
  Either,  // the header's value before the first frame, the frame's own after it
  Any,     // "frame" itself
};

// Takes an entry into the replay; returns what is wrong with it, or nothing.
using Take = std::string (*)(EntryLine& e);

struct Entry {
  const char* key;
  Place place;
  std::size_t words;  // how many it has, with its key; 0: `take` checks its form
  const char* form;   // as the error shows it, where `words` is given
  Take take;
};

std::string screenError() {
  return "screen size must be 1 to " + std::to_string(kMaxScreen) + " pixels";
}

// parseReplay() checks the place and, where `words` is given, the word count before it calls
// `take`. The functions may therefore index e.w up to that count, and those of Place::Frame may
// use e.cur without a null check. An entry with 0 words has to check its own count before it
// indexes.
const Entry kEntries[] = {
    {"seed", Place::Header, 2, "seed N",
     [](EntryLine& e) {
       return toUnsigned(e.w[1], e.r.seed) ? std::string()
                                           : std::string("seed must be a whole number >= 0");
     }},
    {"scene", Place::Header, 2, "scene NAME",
     [](EntryLine& e) { return (e.r.scene = e.w[1], std::string()); }},
    {"date", Place::Header, 2, "date yyyyMMdd",
     [](EntryLine& e) {
       if (!date::isDate(e.w[1])) return std::string("date must be a real date as yyyyMMdd");
       e.r.date = e.w[1];
       return std::string();
     }},
    {"ads", Place::Header, 2, "ads OUTCOME",
     [](EntryLine& e) {
       // Filled only to learn whether the name is known; the replay keeps the name, not the
       // config.
       platform::HouseAdConfig config;
       if (!platform::houseAdConfigFor(e.w[1], config))
         return std::string("ads must be ok, fail-load, fail-show or close-early");
       e.r.ads = e.w[1];
       return std::string();
     }},
    {"frames", Place::Header, 2, "frames N",
     [](EntryLine& e) {
       if (!toInt(e.w[1], e.r.frames) || e.r.frames < 1)
         return std::string("frames must be at least 1");
       e.framesGiven = true;
       return std::string();
     }},
    {"expect", Place::Expect, 0, nullptr,
     [](EntryLine& e) {
       // Skips "expect", the key and the operator, so the value may contain blanks. With too few
       // words this is just empty, and the check below refuses the line.
       const std::string value = restAfter(e.line, 3);
       if (e.w.size() < 4 || !isOp(e.w[2]))
         return std::string("expected \"expect KEY OP VALUE\" with OP one of == != < <= > >=");
       // A bare word is a string; anything else must be JSON.
       std::string json = value;
       // `expect score >= 10` keeps 10 as a number, while `expect state == game over` is not JSON
       // and is stored as "game over" in quotes. What is stored can thus be written out and parsed
       // again unchanged.
       if (!nlohmann::json::accept(value)) json = nlohmann::json(value).dump();
       e.r.expectations.push_back({e.w[1], e.w[2], json});
       return std::string();
     }},
    {"frame", Place::Any, 2, "frame N",
     [](EntryLine& e) {
       long long i = 0;
       if (!toInt(e.w[1], i) || i < 1) return std::string("frame numbers start at 1");
       // Strictly increasing numbers are what the binary search in at() needs, and they also rule
       // out two entries for one frame.
       if (!e.r.input.empty() && i <= e.r.input.back().frame)
         return "frame " + e.w[1] + " is not after frame " + std::to_string(e.r.input.back().frame);
       e.r.input.push_back({});
       // Taken anew after each push, since growing the vector may move its frames and leave the
       // old pointer dangling.
       e.cur = &e.r.input.back();
       e.cur->frame = i;
       return std::string();
     }},
    {"dt", Place::Either, 2, "dt SECONDS",
     [](EntryLine& e) {
       float a = 0;
       // The accepted range is above 0 and up to 10.
       if (!toFloat(e.w[1], a) || a <= 0 || a > 10)
         return std::string("dt must be seconds above 0");
       if (e.cur)
         e.cur->dt = a;
       else
         e.r.dt = a;
       return std::string();
     }},
    {"screen", Place::Either, 3, "screen WIDTH HEIGHT",
     [](EntryLine& e) {
       float a = 0, b = 0;
       // Bounded like --size: the app turns the size into whole pixels.
       if (!toFloat(e.w[1], a) || !toFloat(e.w[2], b) || a < 1 || b < 1 || a > kMaxScreen ||
           b > kMaxScreen)
         return screenError();
       if (e.cur)
         e.cur->screen = Vec2{a, b};
       else
         e.r.screen = {a, b};
       return std::string();
     }},
    {"axis", Place::Frame, 3, "axis X Y",
     [](EntryLine& e) {
       float a = 0, b = 0;
       if (!toFloat(e.w[1], a) || !toFloat(e.w[2], b) || std::fabs(a) > 1 || std::fabs(b) > 1)
         return std::string("axis values lie in -1..1");
       e.cur->axis = Vec2{a, b};
       return std::string();
     }},
    {"key", Place::Frame, 0, nullptr,
     [](EntryLine& e) {
       if (e.w.size() < 3 || (e.w[1] != "down" && e.w[1] != "up"))
         return std::string("expected \"key down NAME\" or \"key up NAME\"");
       // The name is the rest of the line, not one word, because key names such as "left shift"
       // contain blanks.
       e.cur->keys.push_back({restAfter(e.line, 2), e.w[1] == "down"});
       return std::string();
     }},
    {"pointer", Place::Frame, 5, "pointer down|move|up ID X Y",
     [](EntryLine& e) {
       PointerSample p;
       const std::string& kind = e.w[1];
       if (kind == "down")
         p.kind = PointerSample::Down;
       else if (kind == "move")
         p.kind = PointerSample::Move;
       else if (kind == "up")
         p.kind = PointerSample::Up;
       else
         return std::string("pointer events are down, move or up");
       long long i = 0;
       // Checked while still a long long, so the cast to int below cannot lose anything.
       if (!toInt(e.w[2], i) || i < 0 || i > 1000) return std::string("pointer id must be 0..1000");
       if (!toFloat(e.w[3], p.position.x) || !toFloat(e.w[4], p.position.y))
         return std::string("pointer position must be two numbers");
       p.id = static_cast<int>(i);
       e.cur->pointers.push_back(p);
       return std::string();
     }},
};

// Takes one of the program's entries; returns what is wrong with it, or nothing.
std::string takeNumber(const ReplayNumberField& field, const std::vector<std::string>& w,
                       Replay& r) {
  if (w.size() != 2) return std::string("expected \"") + field.key + " N\"";
  long long i = 0;
  if (!toInt(w[1], i) || i < field.min || i > field.max)
    return std::string(field.key) + " must be a whole number >= " + std::to_string(field.min);
  r.numbers.emplace_back(field.key, i);
  return std::string();
}

}  // namespace

// The first match counts; parseReplay() refuses a second entry of the same key, using this very
// lookup.
std::optional<long long> Replay::number(std::string_view key) const {
  for (const auto& [k, v] : numbers)
    if (k == key) return v;
  return std::nullopt;
}

// `out` is assigned only at the very end, so on failure the caller's replay is as it was. `error`
// is written on failure only and is not cleared on success.
bool parseReplay(const std::string& text, Replay& out, std::string& error, ReplayFields fields) {
  Replay r;
  std::istringstream lines(text);
  std::string line;
  int n = 0;
  bool magic = false, framesGiven = false;
  std::vector<std::string> seen;  // header entries given once
  ReplayFrame* cur = nullptr;
  int lastFrameLine = 0;
  // Reads n when it is called, so the message names the line being read. Returns false so that
  // callers can return it directly.
  auto fail = [&](const std::string& msg) {
    error = "line " + std::to_string(n) + ": " + msg;
    return false;
  };
  while (std::getline(lines, line)) {
    ++n;
    // getline() leaves the \r of a Windows line end; just one is dropped, and another is refused
    // below as a control character.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Has to come before the entries are taken: the JSON dump() in "expect" throws on text that is
    // not UTF-8.
    if (!validUtf8(line)) return fail("not UTF-8 text");
    // Text only: a control byte (a NUL, a stray carriage return) would not survive a rewrite.
    for (char c : line)
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return fail("a control character");
    const auto w = words(line);
    // A # starts a comment only as the first character of a line's first word; later in a line it
    // belongs to the entry.
    if (w.empty() || w[0][0] == '#') continue;
    if (!magic) {
      // Comments and blank lines may come before this line, and any run of blanks may part its two
      // words.
      if (w.size() != 2 || w[0] + " " + w[1] != kMagic)
        return fail(std::string("not a replay file (the first line must be \"") + kMagic + "\")");
      magic = true;
      continue;
    }
    const std::string& k = w[0];
    const Entry* entry = nullptr;
    for (const Entry& candidate : kEntries)
      if (k == candidate.key) entry = &candidate;
    if (!entry) {
      // Searched only when no engine entry matched, which is what gives the engine's entries
      // precedence.
      const ReplayNumberField* field = nullptr;
      for (const ReplayNumberField& candidate : fields)
        if (k == candidate.key) field = &candidate;
      if (!field) return fail("unknown entry \"" + k + "\"");
      if (cur) return fail("\"" + k + "\" belongs before the first frame");
      if (r.number(k)) return fail("\"" + k + "\" given twice");
      if (const std::string wrong = takeNumber(*field, w, r); !wrong.empty()) return fail(wrong);
      continue;
    }
    // "dt" before the first frame sets the replay's step and may be given once. After "frame 5" it
    // sets that frame's step, and a second one there replaces the first.
    const bool header = entry->place == Place::Header || entry->place == Place::Expect ||
                        (entry->place == Place::Either && !cur);
    if (header && cur) return fail("\"" + k + "\" belongs before the first frame");
    if (header && entry->place != Place::Expect) {
      for (const auto& s : seen)
        if (s == k) return fail("\"" + k + "\" given twice");
      seen.push_back(k);
    }
    if (entry->place == Place::Frame && !cur) return fail("\"" + k + "\" belongs to a frame");
    if (entry->words && w.size() != entry->words)
      return fail(std::string("expected \"") + entry->form + "\"");
    EntryLine e{w, line, r, cur, framesGiven};
    if (const std::string wrong = entry->take(e); !wrong.empty()) return fail(wrong);
    if (entry->place == Place::Any) lastFrameLine = n;
  }
  if (!magic) {
    error = std::string("empty file: a replay starts with \"") + kMagic + "\"";
    return false;
  }
  // Without "frames N" the run ends with its last listed frame: frames 5 and 90 give 90. With it,
  // the run may go on past the last input but not stop short of it.
  if (!framesGiven) {
    if (r.input.empty()) {
      error = "no frames: give \"frames N\"";
      return false;
    }
    r.frames = r.input.back().frame;
  } else if (!r.input.empty() && r.input.back().frame > r.frames) {
    // The last frame has the largest number, so its line is the one to name.
    error = "line " + std::to_string(lastFrameLine) + ": frame " +
            std::to_string(r.input.back().frame) + " lies beyond \"frames " +
            std::to_string(r.frames) + "\"";
    return false;
  }
  out = std::move(r);
  return true;
}

// The header has to come first: after a "frame" line, "dt" and "screen" would be read as that
// frame's own, and the other header entries would be refused.
std::string formatReplay(const Replay& r) {
  std::ostringstream o;
  o << kMagic << "\n";
  o << "seed " << r.seed << "\n";
  o << "scene " << r.scene << "\n";
  // These can be read back only by a parse that is given fields with the same keys.
  for (const auto& [key, value] : r.numbers) o << key << " " << value << "\n";
  if (!r.date.empty()) o << "date " << r.date << "\n";
  if (!r.ads.empty()) o << "ads " << r.ads << "\n";
  o << "dt " << num(r.dt) << "\n";
  o << "screen " << num(r.screen.x) << " " << num(r.screen.y) << "\n";
  // Written even when it equals the last frame, since frames without input are left out below and
  // the length could not be told from them.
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

bool loadReplay(const std::string& path, Replay& out, std::string& error, ReplayFields fields) {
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
  if (!parseReplay(text, out, error, fields)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

bool saveReplay(const std::string& path, const Replay& r, std::string& error) {
  const std::string text = formatReplay(r);
  std::string why;
  // The span only points into `text`, which therefore has to outlive the call.
  if (!platform::replaceFile(
          path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), why)) {
    error = path + ": cannot write the file (" + why + ")";
    return false;
  }
  return true;
}

// Frames must be captured in increasing order, because they are appended as they come and at()
// searches them as sorted.
void ReplayRecorder::capture(long long frame, const Input& in, float dt) {
  ReplayFrame f;
  f.frame = frame;
  // An exact comparison, so a run at the header's steady step stores no step at all.
  if (dt != replay_.dt) f.dt = dt;
  // Compared with the last captured size, which starts as the header's. The assignment updates
  // that memory and the frame together; the axis works the same way, starting from 0, 0.
  if (in.screenSize() != screen_) f.screen = screen_ = in.screenSize();
  if (in.moveAxis() != axis_) f.axis = axis_ = in.moveAxis();
  f.keys = in.pendingKeys();
  f.pointers = in.pendingPointers();
  if (!f.empty()) replay_.input.push_back(std::move(f));
  // Also for a frame that stored nothing, so idle frames at the end still count towards the
  // length.
  replay_.frames = frame;
}

// Each value must be valid JSON, as parseReplay() stores it; parse() throws otherwise.
std::vector<std::string> checkExpectations(const std::vector<ReplayExpectation>& expectations,
                                           const nlohmann::json& summary) {
  std::vector<std::string> failures;
  for (const auto& e : expectations) {
    const std::string what = e.key + " " + e.op + " " + e.value;
    // A missing key fails whatever the operator, even !=. The lookup below needs this check, since
    // indexing a const JSON object by an absent key is undefined.
    if (!summary.is_object() || !summary.contains(e.key)) {
      failures.push_back(what + ": the summary has no \"" + e.key + "\"");
      continue;
    }
    const nlohmann::json& got = summary[e.key];
    const nlohmann::json want = nlohmann::json::parse(e.value);
    bool ok = false;
    // Both sides are compared as doubles, so 3 and 3.0 are equal.
    if (got.is_number() && want.is_number()) {
      const double g = got.get<double>(), v = want.get<double>();
      ok = e.op == "=="   ? g == v
           : e.op == "!=" ? g != v
           : e.op == "<"  ? g < v
           : e.op == "<=" ? g <= v
           : e.op == ">"  ? g > v
                          : g >= v;
    } else if (e.op == "==" || e.op == "!=") {
      // Values of different types are simply unequal: "3" against 3 fails == and passes !=.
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
