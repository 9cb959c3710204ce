/*
 * Turns a PlayerData into the bytes of a save file and back. encode() works out the full size
 * first, checks it against the output and then writes with the unchecked Writer; decode() walks
 * the same sequence of records with the checked Reader and stops at the first mismatch. Both take
 * the constants and kMembers as the layout, so a change there alters what is written and what is
 * accepted together. The six values themselves are listed by hand in both functions and must stay
 * in the order of kMembers.
 */
#include "game/progress/save_codec.h"

#include <array>
#include <cstring>
#include <limits>

namespace game::save_codec {
namespace {

// Record types, binary types and primitive types of MS-NRBF that the file uses.
constexpr std::uint8_t kSerializationHeader = 0x00;
constexpr std::uint8_t kClassWithMembersAndTypes = 0x05;
constexpr std::uint8_t kBinaryObjectString = 0x06;
constexpr std::uint8_t kMemberReference = 0x09;
constexpr std::uint8_t kObjectNull = 0x0A;
constexpr std::uint8_t kMessageEnd = 0x0B;
constexpr std::uint8_t kBinaryLibrary = 0x0C;

constexpr std::uint8_t kTypePrimitive = 0;
constexpr std::uint8_t kTypeString = 1;
constexpr std::uint8_t kInt32 = 8;
constexpr std::uint8_t kSingle = 11;

constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kHeaderId = -1;
constexpr std::int32_t kMajorVersion = 1;
constexpr std::int32_t kMinorVersion = 0;
constexpr std::int32_t kRecordId = 1;
constexpr std::int32_t kLibraryId = 2;
// Ids 1 and 2 belong to the class record and the library, so text objects are numbered from 3.
constexpr std::int32_t kFirstTextId = 3;

constexpr std::string_view kClassName = "SaveData+PlayerData";

struct Member {
  std::string_view name;
  std::uint8_t binaryType;
  std::uint8_t primitive;  // only for kTypePrimitive
};
// Names, types and order all go into the file and are compared on reading, so renaming, adding or
// reordering an entry makes existing saves unreadable.
constexpr std::array<Member, 6> kMembers{{
    {"lastCheckDate", kTypeString, 0},
    {"diamonds", kTypePrimitive, kInt32},
    {"musicVol", kTypePrimitive, kSingle},
    {"sfxVol", kTypePrimitive, kSingle},
    {"curDate", kTypeString, 0},
    {"dailyStreak", kTypePrimitive, kInt32},
}};

// Bytes of the 7-bit variable-length prefix for a length of n.
constexpr std::size_t prefixSize(std::size_t n) {
  // Each prefix byte carries seven bits: a length of 127 takes one byte, 128 takes two, and 0
  // still takes one.
  std::size_t bytes = 1;
  for (; n >= 0x80; n >>= 7) ++bytes;
  return bytes;
}

constexpr std::size_t lpsSize(std::string_view s) { return prefixSize(s.size()) + s.size(); }

// An absent text is a single null byte. A present one has a type byte, a four-byte id and the
// prefixed string, so empty text takes 1 + 4 + 1 = 6 bytes.
std::size_t textSize(const std::optional<std::string>& t) { return t ? 1 + 4 + lpsSize(*t) : 1; }

// Unchecked writer: encode() sizes the output before writing.
struct Writer {
  std::uint8_t* p;

  void u8(std::uint8_t v) { *p++ = v; }
  void u32(std::uint32_t v) {
    // Shifting puts the lowest byte first whatever the host's byte order: 3 becomes 03 00 00 00.
    for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void f32(float v) {
    std::uint32_t bits;
    // Copies the bit pattern, so the float comes back exactly as it was, with no rounding through
    // text.
    std::memcpy(&bits, &v, sizeof bits);
    u32(bits);
  }
  void lps(std::string_view s) {
    std::size_t n = s.size();
    // The low seven bits go first, with the high bit set while more follow: 200 is written as C8
    // 01.
    for (; n >= 0x80; n >>= 7) u8(static_cast<std::uint8_t>(n | 0x80));
    u8(static_cast<std::uint8_t>(n));
    std::memcpy(p, s.data(), s.size());
    p += s.size();
  }
  void text(const std::optional<std::string>& t, std::int32_t& nextId) {
    if (!t) {
      u8(kObjectNull);
      return;
    }
    u8(kBinaryObjectString);
    // Only a text that is present uses up an id: with lastCheckDate absent, curDate gets 3 instead
    // of 4.
    i32(nextId++);
    lps(*t);
  }
};

// Size of everything but the two texts: 93 bytes of header and library, 29 for the start of the
// class record, 69 for the members and 21 for the rest make 212. It must follow any change to what
// encode() writes, because the Writer relies on it to stay inside the output.
constexpr std::size_t kFixedSize = [] {
  std::size_t n = 17 + 1 + 4 + lpsSize(kLibraryName);  // header, library record
  n += 1 + 4 + lpsSize(kClassName) + 4;
  // The primitive code is nonzero just for the number members, which have one more type byte in
  // the file.
  for (const Member& m : kMembers) n += lpsSize(m.name) + 1 + (m.primitive ? 1 : 0);
  return n + 4 + 4 * 4 + 1;  // class library id, the four numbers, message end
}();

// Bounds-checked reader. Each read names what it reads, for the reason of the first failure.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t offset() const { return pos_; }
  const std::string& reason() const { return reason_; }

  // Records a failure at byte `at` and returns false.
  bool fail(std::size_t at, std::string_view what) {
    reason_ = "byte " + std::to_string(at) + ": ";
    reason_ += what;
    return false;
  }

  bool u8(std::uint8_t& v, const char* what) {
    // A failed read leaves both the value and the position as they were.
    if (!need(1, what)) return false;
    v = bytes_[pos_++];
    return true;
  }

  bool i32(std::int32_t& v, const char* what) {
    if (!need(4, what)) return false;
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= std::uint32_t{bytes_[pos_ + i]} << (8 * i);
    pos_ += 4;
    v = static_cast<std::int32_t>(u);
    return true;
  }

  bool f32(float& v, const char* what) {
    std::int32_t bits;
    if (!i32(bits, what)) return false;
    std::memcpy(&v, &bits, sizeof v);
    return true;
  }

  // A record type byte that must be `want`.
  bool record(std::uint8_t want, const char* what) {
    // Remembers where the byte starts, because the read moves the position and the reason should
    // point at the byte itself.
    const std::size_t at = pos_;
    std::uint8_t t;
    if (!u8(t, what)) return false;
    if (t == want) return true;
    return fail(at, std::string("expected ") + what + ", found record type " + hex(t));
  }

  // A 32-bit integer that must be `want`.
  bool exact(std::int32_t want, const char* what) {
    const std::size_t at = pos_;
    std::int32_t v;
    if (!i32(v, what)) return false;
    if (v == want) return true;
    return fail(at,
                std::string(what) + " is " + std::to_string(v) + ", not " + std::to_string(want));
  }

  // A length-prefixed UTF-8 string: at most five prefix bytes, a length of at most INT32_MAX.
  bool lps(std::string_view& out, const char* what) {
    const std::size_t at = pos_;
    std::uint64_t n = 0;
    for (int i = 0;; ++i) {
      // Five bytes hold 35 bits, enough for any 32-bit length; the cap also ends a run of bytes
      // that all have the high bit set.
      if (i == 5) return fail(at, std::string("length prefix of ") + what + " is too long");
      std::uint8_t b;
      if (!u8(b, what)) return false;
      // Undoes the Writer's prefix: C8 01 gives 72 + (1 << 7) = 200.
      n |= std::uint64_t{b & 0x7Fu} << (7 * i);
      if (!(b & 0x80)) break;
    }
    if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
      return fail(at, std::string("length of ") + what + " is out of range");
    if (!need(n, what)) return false;
    // The view points into the input and copies nothing, so it is valid only as long as the
    // caller's bytes are.
    out = std::string_view(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
    pos_ += n;
    return true;
  }

  // A length-prefixed string that must be `want`.
  bool name(std::string_view want, const char* what) {
    const std::size_t at = pos_;
    std::string_view got;
    if (!lps(got, what)) return false;
    if (got == want) return true;
    return fail(at, std::string(what) + " is not \"" + std::string(want) + "\"");
  }

  // A byte that must be `want`.
  bool byte(std::uint8_t want, const char* what) {
    const std::size_t at = pos_;
    std::uint8_t v;
    if (!u8(v, what)) return false;
    if (v == want) return true;
    return fail(at, std::string(what) + " is " + hex(v) + ", not " + hex(want));
  }

  bool end() {
    // Bytes left over make the file invalid, even when the record before them is complete.
    if (pos_ == bytes_.size()) return true;
    return fail(pos_, std::to_string(bytes_.size() - pos_) + " bytes after the message end");
  }

 private:
  static std::string hex(std::uint8_t v) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return {'0', 'x', kDigits[v >> 4], kDigits[v & 15]};
  }

  bool need(std::uint64_t n, const char* what) {
    // The position never passes the end, so the subtraction cannot wrap. Adding n to the position
    // instead could overflow for a huge length.
    if (bytes_.size() - pos_ >= n) return true;
    return fail(pos_, std::string("file ends early, in ") + what);
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  std::string reason_;
};

// Text objects defined so far in the stream, for member references.
struct Texts {
  // Two slots are enough: decode() calls readText() twice, and each call adds at most one entry.
  std::array<std::int32_t, 2> ids{};
  std::array<std::string_view, 2> values{};
  std::size_t count = 0;

  const std::string_view* find(std::int32_t id) const {
    for (std::size_t i = 0; i < count; ++i)
      if (ids[i] == id) return &values[i];
    return nullptr;
  }
};

// One text member: a string object, null, or a reference to a string object read before.
bool readText(Reader& r, Texts& texts, std::optional<std::string>& out, const char* member) {
  // The reasons below use this offset for a wrong type byte and the one after it for a wrong id.
  const std::size_t at = r.offset();
  std::uint8_t type;
  if (!r.u8(type, member)) return false;
  std::int32_t id;
  switch (type) {
    case kObjectNull:
      out.reset();
      return true;
    case kBinaryObjectString: {
      std::string_view value;
      if (!r.i32(id, member) || !r.lps(value, member)) return false;
      // Checked before the entry is stored, so an id names one object at most and a later
      // reference has a single meaning.
      if (id == 0 || id == kRecordId || id == kLibraryId || texts.find(id))
        return r.fail(at + 1, std::string("object id of ") + member + " is zero or in use");
      texts.ids[texts.count] = id;
      texts.values[texts.count] = value;
      ++texts.count;
      out = std::string(value);
      return true;
    }
    case kMemberReference: {
      if (!r.i32(id, member)) return false;
      // A reference repeats a text read earlier: if lastCheckDate was object 3, a curDate that
      // refers to 3 gets the same text. encode() writes no references; it stores equal texts
      // twice.
      const std::string_view* value = texts.find(id);
      if (!value)
        return r.fail(at + 1, std::string(member) + " refers to no text object before it");
      out = std::string(*value);
      return true;
    }
    default:
      return r.fail(at, std::string(member) + " is not a string, null or member reference");
  }
}

}  // namespace

std::size_t encodedSize(const PlayerData& data) {
  return kFixedSize + textSize(data.lastCheckDate) + textSize(data.curDate);
}

std::size_t encode(const PlayerData& data, std::span<std::uint8_t> out) {
  // Lengths above INT32_MAX are refused here because decode() would reject the file.
  constexpr std::size_t kMaxText = std::numeric_limits<std::int32_t>::max();
  if ((data.lastCheckDate && data.lastCheckDate->size() > kMaxText) ||
      (data.curDate && data.curDate->size() > kMaxText))
    return 0;
  const std::size_t size = encodedSize(data);
  // The only bounds check on the output: nothing has been written yet when it fails, and past it
  // the Writer has all the room it needs.
  if (out.size() < size) return 0;

  Writer w{out.data()};
  w.u8(kSerializationHeader);
  w.i32(kRootId);
  w.i32(kHeaderId);
  w.i32(kMajorVersion);
  w.i32(kMinorVersion);

  w.u8(kBinaryLibrary);
  w.i32(kLibraryId);
  w.lps(kLibraryName);

  w.u8(kClassWithMembersAndTypes);
  w.i32(kRecordId);
  w.lps(kClassName);
  w.i32(static_cast<std::int32_t>(kMembers.size()));
  // The class record holds all names, then all binary types, then the primitive codes of the
  // number members, hence three passes over the table.
  for (const Member& m : kMembers) w.lps(m.name);
  for (const Member& m : kMembers) w.u8(m.binaryType);
  for (const Member& m : kMembers)
    if (m.binaryType == kTypePrimitive) w.u8(m.primitive);
  w.i32(kLibraryId);

  // Shared by both text() calls, so that the two objects get different ids.
  std::int32_t nextId = kFirstTextId;
  w.text(data.lastCheckDate, nextId);
  w.i32(data.diamonds);
  w.f32(data.musicVol);
  w.f32(data.sfxVol);
  w.text(data.curDate, nextId);
  w.i32(data.dailyStreak);
  w.u8(kMessageEnd);
  return size;
}

std::optional<PlayerData> decode(std::span<const std::uint8_t> bytes, std::string* why) {
  Reader r(bytes);
  PlayerData d;
  Texts texts;
  std::string_view libraryName;

  // Each chain of checks stops at its first failure, so the reason and its offset describe the
  // earliest mismatch and nothing after it is read.
  const bool ok = [&] {
    if (!r.record(kSerializationHeader, "the serialization header") ||
        !r.exact(kRootId, "the root id") || !r.exact(kHeaderId, "the header id") ||
        !r.exact(kMajorVersion, "the major version") ||
        !r.exact(kMinorVersion, "the minor version"))
      return false;
    // The library name may be any well-formed string: it is read to get past it and is not
    // compared with kLibraryName.
    if (!r.record(kBinaryLibrary, "the library record") || !r.exact(kLibraryId, "the library id") ||
        !r.lps(libraryName, "the library name"))
      return false;
    if (!r.record(kClassWithMembersAndTypes, "the class record") ||
        !r.exact(kRecordId, "the record's object id") || !r.name(kClassName, "the class name") ||
        !r.exact(static_cast<std::int32_t>(kMembers.size()), "the member count"))
      return false;
    for (const Member& m : kMembers)
      if (!r.name(m.name, "a member name")) return false;
    for (const Member& m : kMembers)
      if (!r.byte(m.binaryType, "the binary type of a member")) return false;
    for (const Member& m : kMembers)
      if (m.binaryType == kTypePrimitive && !r.byte(m.primitive, "the primitive type of a member"))
        return false;
    if (!r.exact(kLibraryId, "the class's library id")) return false;

    // The operands of && run from left to right, which makes this the order of the values in the
    // file. Moving one would read another member's bytes.
    return readText(r, texts, d.lastCheckDate, "lastCheckDate") && r.i32(d.diamonds, "diamonds") &&
           r.f32(d.musicVol, "musicVol") && r.f32(d.sfxVol, "sfxVol") &&
           readText(r, texts, d.curDate, "curDate") && r.i32(d.dailyStreak, "dailyStreak") &&
           r.record(kMessageEnd, "the message end") && r.end();
  }();

  // The record may be partly filled by now, so it is dropped as a whole.
  if (!ok) {
    if (why) *why = r.reason();
    return std::nullopt;
  }
  return d;
}

}  // namespace game::save_codec
