/*
 * Packs a level plan into a short text and unpacks it again. The plan becomes bytes, a CRC-32 is
 * appended, and the whole is written in base64 behind a fixed prefix. Decoding undoes this in
 * reverse and stops at the first problem: link and blanks, prefix, characters, CRC, fields, and
 * last the rules of planProblem. The writer and readPlan must agree byte for byte, and both take
 * the number of values per prop from the prop table.
 */
#include "game/making/share_code.h"

#include <array>
#include <utility>

#include "game/making/prop_kinds.h"

namespace game::making {

namespace {

constexpr std::string_view kPrefix = "TBX1-";
constexpr std::uint8_t kVersion = 1;
// A run byte has the tile kind in its top two bits and the length minus one in the low six, hence
// 64.
constexpr int kRun = 64;  // longest run of equal tiles in one byte
// The URL-safe base64 alphabet, with '-' and '_' as the last two digits, so a code can sit in a
// link unescaped. digitValue is its inverse and must change with it.
constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string base64(const std::string& bytes) {
  std::string out;
  std::uint32_t acc = 0;
  int bits = 0;
  for (unsigned char b : bytes) {
    // Old bits shifted off the top do no harm: at most 12 low bits are still waiting to be
    // written.
    acc = (acc << 8) | b;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += kDigits[(acc >> bits) & 63];
    }
  }
  // Leftover bits are filled with zeros on the right and no '=' is added: the single byte 0x4D
  // becomes "TQ".
  if (bits > 0) out += kDigits[(acc << (6 - bits)) & 63];
  return out;
}

int digitValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

// Bytes of the base64 text, or why not.
bool unbase64(std::string_view text, std::string& out, std::string& why) {
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int v = digitValue(text[i]);
    if (v < 0) {
      // Counts from 1 and includes the prefix, so the first character after "TBX1-" is reported as
      // character 6.
      why = "character " + std::to_string(i + 1 + kPrefix.size()) + " is not part of a level code";
      return false;
    }
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    // One digit can complete at most one byte, so a single test is enough where the encoder needs
    // a loop.
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xff);
    }
  }
  // Only a code cut in the middle of a byte leaves more than the padding bits, or sets them.
  if (bits >= 6 || (acc & ((1u << bits) - 1)) != 0) {
    why = "the code is cut short";
    return false;
  }
  return true;
}

// Reads forward through bytes it does not own, which must outlive it. Each read returns false
// instead of passing the end, and done() tells whether everything was used.
class Reader {
 public:
  explicit Reader(std::string_view b) : b_(b) {}
  bool byte(int& v) {
    if (at_ >= b_.size()) return false;
    v = static_cast<unsigned char>(b_[at_++]);
    return true;
  }
  // Low byte first: 0x2C then 0x01 gives 300. The result is never negative.
  bool word(int& v) {
    int lo = 0, hi = 0;
    if (!byte(lo) || !byte(hi)) return false;
    v = lo | (hi << 8);
    return true;
  }
  bool cell(Cell& c) { return byte(c.col) && byte(c.row); }
  bool text(std::size_t n, std::string& out) {
    // at_ never passes the size, so this subtraction cannot wrap, whereas adding `n` to at_ might.
    if (b_.size() - at_ < n) return false;
    out.assign(b_.substr(at_, n));
    at_ += n;
    return true;
  }
  bool done() const { return at_ == b_.size(); }

 private:
  std::string_view b_;
  std::size_t at_ = 0;
};

void putCell(std::string& out, Cell c) {
  out += static_cast<char>(c.col);
  out += static_cast<char>(c.row);
}

// The plan's bytes before the CRC; "" when the bytes end early.
std::optional<LevelPlan> readPlan(Reader& r, std::string& why) {
  LevelPlan p;
  int version = 0, themeAndFlags = 0, nameLength = 0;
  const std::string shortly = "the code is cut short";
  // The comma expression sets `why` and then returns nullopt; the same form is used for the other
  // failures below.
  if (!r.byte(version)) return why = shortly, std::nullopt;
  if (version != kVersion) {
    why = version > kVersion ? "the code was made by a later version of the game"
                             : "the code is not a level code";
    return std::nullopt;
  }
  if (!r.byte(themeAndFlags) || !r.byte(p.columns) || !r.byte(p.rows) || !r.byte(nameLength) ||
      !r.text(static_cast<std::size_t>(nameLength), p.name))
    return why = shortly, std::nullopt;
  // The low four bits are the theme and the next one is the free view: 0x13 means theme 3 with
  // free view. The top three bits must be zero.
  if (themeAndFlags & ~0x1f)
    return why = "the code sets a view flag that does not exist", std::nullopt;
  p.theme = themeAndFlags & 0x0f;
  p.freeView = (themeAndFlags & 0x10) != 0;
  // Sizes are checked before the tiles are read, so a hostile size allocates nothing large.
  if (p.columns < kMinColumns || p.columns > kMaxColumns || p.rows < kMinRows || p.rows > kMaxRows)
    return why = "the level's size is out of range", std::nullopt;
  const std::size_t cells = static_cast<std::size_t>(p.columns * p.rows);
  p.tiles.reserve(cells);
  while (p.tiles.size() < cells) {
    int run = 0;
    if (!r.byte(run)) return why = shortly, std::nullopt;
    // For example 0x45 is kind 1 with a length of 6.
    const int tile = run >> 6, length = (run & 63) + 1;
    if (tile >= kTileKinds) return why = "a tile of an unknown kind", std::nullopt;
    // Tested before the insert, so the loop can only end with exactly one tile per cell.
    if (p.tiles.size() + static_cast<std::size_t>(length) > cells)
      return why = "the tiles run past the end of the grid", std::nullopt;
    p.tiles.insert(p.tiles.end(), static_cast<std::size_t>(length), static_cast<Tile>(tile));
  }
  int creatures = 0, props = 0;
  if (!r.cell(p.spawn) || !r.cell(p.portal) || !r.byte(creatures))
    return why = shortly, std::nullopt;
  if (creatures > kMaxCreatures)
    return why = "more than " + std::to_string(kMaxCreatures) + " creatures", std::nullopt;
  p.creatures.resize(static_cast<std::size_t>(creatures));
  for (Cell& c : p.creatures)
    if (!r.cell(c)) return why = shortly, std::nullopt;
  if (!r.byte(props)) return why = shortly, std::nullopt;
  if (props > kMaxProps)
    return why = "more than " + std::to_string(kMaxProps) + " props", std::nullopt;
  const auto kinds = propKinds();
  p.props.resize(static_cast<std::size_t>(props));
  for (Prop& prop : p.props) {
    if (!r.byte(prop.kind) || !r.cell(prop.at)) return why = shortly, std::nullopt;
    // Has to come before the table is indexed by this kind just below.
    if (prop.kind >= static_cast<int>(kinds.size()))
      return why = "a prop of an unknown kind", std::nullopt;
    for (int f = 0; f < kinds[static_cast<std::size_t>(prop.kind)].fieldCount; ++f)
      if (!r.word(prop.values[static_cast<std::size_t>(f)])) return why = shortly, std::nullopt;
  }
  return p;
}

}  // namespace

// The common reflected CRC-32, as used by zlib: "123456789" gives 0xcbf43926. Record keys also
// depend on it, so a change would orphan the stored records.
std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t c = 0xffffffffu;
  for (unsigned char b : bytes) {
    c ^= b;
    // The subtraction makes a mask of all ones when the low bit is set and zero otherwise, so the
    // polynomial is applied only for a set bit.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// Nothing is checked here. Sizes, counts, coordinates and the name's length must each fit in one
// byte, and prop kinds must be rows of the table.
std::string encodeShareCode(const LevelPlan& p) {
  std::string out;
  out += static_cast<char>(kVersion);
  out += static_cast<char>(p.theme | (p.freeView ? 0x10 : 0));
  out += static_cast<char>(p.columns);
  out += static_cast<char>(p.rows);
  out += static_cast<char>(p.name.size());
  out += p.name;
  // Runs carry on across row ends. 100 tiles of kind 1 are split into 64 and 36, written as 0x7F
  // and 0x63.
  for (std::size_t i = 0; i < p.tiles.size();) {
    std::size_t j = i;
    while (j < p.tiles.size() && p.tiles[j] == p.tiles[i] && j - i < kRun) ++j;
    out += static_cast<char>((static_cast<int>(p.tiles[i]) << 6) | static_cast<int>(j - i - 1));
    i = j;
  }
  putCell(out, p.spawn);
  putCell(out, p.portal);
  out += static_cast<char>(p.creatures.size());
  for (Cell c : p.creatures) putCell(out, c);
  out += static_cast<char>(p.props.size());
  const auto kinds = propKinds();
  for (const Prop& prop : p.props) {
    out += static_cast<char>(prop.kind);
    putCell(out, prop.at);
    for (int f = 0; f < kinds[static_cast<std::size_t>(prop.kind)].fieldCount; ++f) {
      // Two bytes, low one first, as Reader::word expects. Only 0 to 65535 survives the trip.
      const int v = prop.values[static_cast<std::size_t>(f)];
      out += static_cast<char>(v & 0xff);
      out += static_cast<char>((v >> 8) & 0xff);
    }
  }
  return shareCodeOfBytes(std::move(out));
}

// The CRC covers everything from the version byte on and is appended low byte first.
std::string shareCodeOfBytes(std::string bytes) {
  const std::uint32_t crc = crc32(bytes);
  for (int k = 0; k < 4; ++k) bytes += static_cast<char>((crc >> (8 * k)) & 0xff);
  return std::string(kPrefix) + base64(bytes);
}

std::optional<LevelPlan> decodeShareCode(std::string_view text, std::string& why) {
  // A rough limit before any searching, with 2048 characters to spare for a link around the code.
  // The exact limit is applied below, once the code is cut out.
  if (text.size() > kMaxCodeLength + 2048) {
    why = "the code is too long to be a level code";
    return std::nullopt;
  }
  // Accepts a whole link: "?level=TBX1-AB&x=1" is cut to "TBX1-AB". With no '&' or '#' the rest of
  // the text is taken.
  if (const auto at = text.find("level="); at != std::string_view::npos) {
    text.remove_prefix(at + 6);
    text = text.substr(0, text.find_first_of("&#"));
  }
  constexpr std::string_view kBlank = " \t\r\n";
  const auto first = text.find_first_not_of(kBlank);
  text = first == std::string_view::npos ? std::string_view{} : text.substr(first);
  // For empty text the search gives npos, and adding 1 wraps to 0, so the text stays empty.
  text = text.substr(0, text.find_last_not_of(kBlank) + 1);
  if (text.empty()) {
    why = "the code is empty";
    return std::nullopt;
  }
  if (text.size() > kMaxCodeLength) {
    why = "the code is too long to be a level code";
    return std::nullopt;
  }
  if (text.substr(0, kPrefix.size()) != kPrefix) {
    why = "a level code starts with " + std::string(kPrefix);
    return std::nullopt;
  }
  std::string bytes;
  if (!unbase64(text.substr(kPrefix.size()), bytes, why)) return std::nullopt;
  // Four bytes are the CRC and at least one must remain, which also keeps the subtraction below
  // from wrapping.
  if (bytes.size() < 5) {
    why = "the code is cut short";
    return std::nullopt;
  }
  const std::string_view body(bytes.data(), bytes.size() - 4);
  std::uint32_t stored = 0;
  for (int k = 0; k < 4; ++k)
    stored |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[body.size() + k]))
              << (8 * k);
  // Compared before any field is read, so a mistyped character is reported as damage and not as
  // some odd size or tile.
  if (crc32(body) != stored) {
    why = "the code is damaged: a character is wrong or missing";
    return std::nullopt;
  }
  Reader r(body);
  std::optional<LevelPlan> plan = readPlan(r, why);
  if (!plan) return std::nullopt;
  if (!r.done()) {
    why = "the code holds more than a level";
    return std::nullopt;
  }
  // readPlan checks only what it needs to read the bytes; the remaining rules for a level are
  // tested here, on the complete plan.
  if (std::string problem = planProblem(*plan); !problem.empty()) {
    why = problem;
    return std::nullopt;
  }
  return plan;
}

}  // namespace game::making
