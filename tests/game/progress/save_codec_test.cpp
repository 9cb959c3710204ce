/*
 * Checks the save codec in both directions against bytes that do not come from it: a reference
 * image in hex and images put together with Builder. The encoder is held to exact bytes, sizes and
 * object ids; the decoder has to read back every encoded value and accept some forms the encoder
 * does not produce. Most other cases damage a valid image and expect a refusal whose reason starts
 * with the offset of the fault. Many offsets are fixed numbers, which hold as long as the library
 * name is 70 characters long and both dates have 8.
 */
#include "game/progress/save_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/progress/save_bytes.h"

namespace {

using game::PlayerData;
using save_test::Builder;
using save_test::Bytes;
using save_test::prelude;
using save_test::values;
namespace codec = game::save_codec;

// Written by the runtime's own serializer for lastCheckDate "20240101", diamonds 1234,
// musicVol 1.0, sfxVol 0.5, curDate "20240315", dailyStreak 3.
constexpr std::string_view kReferenceBothDates =
    "0001000000ffffffff01000000000000000c020000004654756d6269782e4761"
    "6d65706c61792c2056657273696f6e3d312e302e302e302c2043756c74757265"
    "3d6e65757472616c2c205075626c69634b6579546f6b656e3d6e756c6c050100"
    "00001353617665446174612b506c6179657244617461060000000d6c61737443"
    "6865636b44617465086469616d6f6e6473086d75736963566f6c06736678566f"
    "6c07637572446174650b6461696c7953747265616b010000000100080b0b0802"
    "0000000603000000083230323430313031d20400000000803f0000003f060400"
    "0000083230323430333135030000000b";

// Has the same six values as the reference image and encodes to 240 bytes. Changing a date's
// length or presence moves the offsets of everything behind it.
PlayerData sample() {
  PlayerData d;
  d.lastCheckDate = "20240101";
  d.diamonds = 1234;
  d.musicVol = 1.0f;
  d.sfxVol = 0.5f;
  d.curDate = "20240315";
  d.dailyStreak = 3;
  return d;
}

// Sizes the buffer with encodedSize and expects encode to fill it completely, so each test that
// uses it also checks that the two agree.
Bytes encode(const PlayerData& d) {
  Bytes out(codec::encodedSize(d));
  EXPECT_EQ(codec::encode(d, out), out.size());
  return out;
}

// Cuts off everything before the first member value: 17 bytes of header, 76 of library record and
// 102 of class record make 195.
Bytes tail(const Bytes& image) { return Bytes(image.begin() + 195, image.end()); }

TEST(SaveCodec, BothDatesGiveTheReferenceFileOf240Bytes) {
  const Bytes image = encode(sample());
  EXPECT_EQ(image.size(), 240u);
  EXPECT_EQ(image, save_test::fromHex(kReferenceBothDates));
  // Offset 22 holds the length byte 70 and offsets 23 to 92 the name itself, so the name in the
  // codec must match the one in the reference.
  EXPECT_EQ(Bytes(image.begin() + 22, image.begin() + 93), Builder().lps(codec::kLibraryName).b);
}

TEST(SaveCodec, AbsentDatesAreNullRecordsAndUseNoTextIds) {
  PlayerData d = sample();
  d.lastCheckDate.reset();
  d.curDate.reset();
  d.diamonds = -2;
  d.musicVol = 1.0f;
  const Bytes image = encode(d);
  // A date of 8 characters takes 14 bytes (type, four for the id, length, text) and a null record
  // one, so two absent dates save 26 of the 240 bytes.
  EXPECT_EQ(image.size(), 214u);
  // In order: null, -2, 1.0, 0.5, null, 3 and the end mark.
  EXPECT_EQ(tail(image), (Bytes{0x0A, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00,
                                0x00, 0x3F, 0x0A, 0x03, 0x00, 0x00, 0x00, 0x0B}));
}

// Ids 1 and 2 belong to the record and the library, and texts are numbered from 3 as they are
// written. With the first date absent, curDate therefore gets 3 instead of 4.
TEST(SaveCodec, OnlyCurDateTakesObjectId3) {
  PlayerData d = sample();
  d.lastCheckDate.reset();
  const Bytes image = encode(d);
  EXPECT_EQ(tail(image),
            Builder().null().i32(1234).f32(1.0f).f32(0.5f).string(3, "20240315").i32(3).end().b);
}

TEST(SaveCodec, NumbersAreLittleEndianTwosComplementAndIeeeSingle) {
  PlayerData d = sample();
  d.diamonds = std::numeric_limits<std::int32_t>::min();
  d.musicVol = 1.0f;
  d.sfxVol = -0.0f;
  d.dailyStreak = -1;
  const Bytes image = encode(d);
  // With both dates present, diamonds is at 209, musicVol at 213 and sfxVol at 217. The smallest
  // integer and -0.0f give the same four bytes.
  EXPECT_EQ(Bytes(image.begin() + 209, image.begin() + 221),
            (Bytes{0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x80}));
  // The streak follows curDate, whose record fills offsets 221 to 234.
  EXPECT_EQ(Bytes(image.begin() + 235, image.begin() + 239), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(SaveCodec, EncodeRefusesAShortBufferAndLeavesItAlone) {
  // One byte less than the 240 needed. The 0xAA fill would reveal a partial write made before the
  // size was checked.
  Bytes out(239, 0xAA);
  EXPECT_EQ(codec::encode(sample(), out), 0u);
  EXPECT_EQ(out, Bytes(239, 0xAA));
}

TEST(SaveCodec, RoundTripsEveryValue) {
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<PlayerData> cases;
  auto add = [&](auto change) {
    PlayerData d = sample();
    change(d);
    cases.push_back(d);
  };
  add([](PlayerData&) {});
  add([](PlayerData& d) { d.lastCheckDate.reset(); });
  add([](PlayerData& d) { d.curDate.reset(); });
  add([](PlayerData& d) { d.lastCheckDate = d.curDate = ""; });   // empty, not absent
  // 300 does not fit in seven bits, so its length is stored as 0xAC 0x02.
  add([](PlayerData& d) { d.curDate = std::string(300, '7'); });  // two-byte length prefix
  // Ten bytes for six characters: a length counted in characters would cut the text short.
  add([](PlayerData& d) { d.lastCheckDate = "d\xC3\xA9j\xC3\xA0 \xE2\x9C\x93"; });
  add([](PlayerData& d) {
    d.diamonds = std::numeric_limits<std::int32_t>::min();
    d.dailyStreak = std::numeric_limits<std::int32_t>::max();
  });
  add([&](PlayerData& d) {
    d.musicVol = std::numeric_limits<float>::quiet_NaN();
    d.sfxVol = -inf;
  });
  add([&](PlayerData& d) {
    d.musicVol = std::numeric_limits<float>::denorm_min();
    d.sfxVol = std::numeric_limits<float>::max();
  });
  add([](PlayerData& d) {
    // The quiet bit is clear in this NaN, so a conversion or arithmetic on the way could turn it
    // into 0x7FE12345. The value has to be moved as bits.
    d.musicVol = save_test::fromBits(0x7FA12345);  // NaN with a payload
    d.sfxVol = 0.1f;
  });
  for (const PlayerData& d : cases) {
    const Bytes image = encode(d);
    std::string why;
    const auto back = codec::decode(image, &why);
    ASSERT_TRUE(back) << why;
    // Compares floats by their bits, as a NaN is unequal to itself and -0 equals 0.
    EXPECT_EQ(values(*back), values(d));
  }
}

TEST(SaveCodec, ReadsTheFormsOtherWritersUse) {
  struct Case {
    const char* name;
    Bytes image;
    std::optional<std::string> last, cur;
  };
  // Appends the three numbers between the two dates. It takes and returns the builder by value, so
  // each case extends a copy of its own.
  auto values3 = [](Builder b) { return b.i32(5).f32(0.25f).f32(0.75f); };
  const Case cases[] = {
      {"curDate refers to the shared text of lastCheckDate",
       values3(prelude().string(3, "20240101")).ref(3).i32(2).end().b, "20240101", "20240101"},
      {"text objects with other ids",
       values3(prelude().string(9, "a")).string(-4, "b").i32(2).end().b, "a", "b"},
      {"empty library name", values3(prelude("").null()).null().i32(2).end().b, std::nullopt,
       std::nullopt},
      {"library name with a two-byte length",
       values3(prelude(std::string(128, 'L')).null()).string(3, "x").i32(2).end().b, std::nullopt,
       "x"},
      {"long library name",
       values3(prelude("Other.Name, Version=9.9.9.9, " + std::string(5000, 'z')).null())
           .null()
           .i32(2)
           .end()
           .b,
       std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    std::string why;
    const auto d = codec::decode(c.image, &why);
    ASSERT_TRUE(d) << c.name << ": " << why;
    EXPECT_EQ(d->lastCheckDate, c.last) << c.name;
    EXPECT_EQ(d->curDate, c.cur) << c.name;
    EXPECT_EQ(d->diamonds, 5) << c.name;
    EXPECT_EQ(d->musicVol, 0.25f) << c.name;
    EXPECT_EQ(d->sfxVol, 0.75f) << c.name;
    EXPECT_EQ(d->dailyStreak, 2) << c.name;
  }
}

// The three images end their text members in different ways: with texts, with nulls, and with a
// reference back to the first text. A cut can thus fall inside each kind of record.
TEST(SaveCodec, EveryTruncationIsRejected) {
  PlayerData noDates = sample();
  noDates.lastCheckDate.reset();
  noDates.curDate.reset();
  const Bytes images[] = {
      encode(sample()),
      encode(noDates),
      prelude().string(3, "20240101").i32(1).f32(1).f32(1).ref(3).i32(1).end().b,
  };
  for (const Bytes& image : images) {
    // The whole image has to be readable first, or the refusals below would prove nothing about
    // the cut.
    ASSERT_TRUE(codec::decode(image));
    for (std::size_t n = 0; n < image.size(); ++n) {
      const Bytes cut(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(n));
      std::string why;
      EXPECT_FALSE(codec::decode(cut, &why)) << "length " << n;
      // Searching backwards from position 0 matches only at the start, so this is a test for the
      // prefix.
      EXPECT_EQ(why.rfind("byte ", 0), 0u) << "length " << n << ": " << why;
    }
  }
}

// Each case breaks one thing in an otherwise valid file; the reason names the byte of the fault.
TEST(SaveCodec, RejectsAnythingElseAndSaysWhere) {
  // Landmarks for the offsets below: library record 17, class record 93, member count 118, type
  // tags 181, first value 195, second text 221, end mark 239.
  const Bytes good = encode(sample());
  // Overwrites bytes without moving the rest, so the offsets of the good image stay valid.
  auto patched = [&](std::size_t at, Bytes with) {
    Bytes b = good;
    std::copy(with.begin(), with.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return b;
  };
  // Adds the numbers, the second text member and the end. After a first text "a" the second member
  // starts at 195 + 7 + 12 = 214, and the id of a reference there is at 215.
  auto withText = [](Builder b, auto second) {
    b.i32(1).f32(1).f32(1);
    second(b);
    return b.i32(1).end().b;
  };
  // Builds the class record from chosen names and types. The library name of one letter moves the
  // member count to offset 49 and the first name to 53.
  auto membersBuilder = [](std::vector<const char*> names, Bytes types) {
    Builder w;
    w.u8(0x00).i32(1).i32(-1).i32(1).i32(0).u8(0x0C).i32(2).lps("L");
    w.u8(0x05).i32(1).lps("SaveData+PlayerData").i32(static_cast<std::int32_t>(names.size()));
    for (auto n : names) w.lps(n);
    w.b.insert(w.b.end(), types.begin(), types.end());
    return w.i32(2);
  };
  Bytes trailing = good;
  trailing.push_back(0x00);
  Bytes prefixTooLong = Builder().u8(0x00).i32(1).i32(-1).i32(1).i32(0).u8(0x0C).i32(2).b;
  // A 32-bit length needs at most five bytes, so a fifth one that still announces another is
  // refused at the start of the prefix, 22.
  for (std::uint8_t v : {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}) prefixTooLong.push_back(v);
  Bytes nameTooLong = Builder().u8(0x00).i32(1).i32(-1).i32(1).i32(0).u8(0x0C).i32(2).b;
  // Encodes 2147483647, a valid length, but one byte of name follows. The fault is thus where the
  // name starts, 27, and not in the prefix.
  for (std::uint8_t v : {0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x4C}) nameTooLong.push_back(v);
  Bytes lengthOutOfRange = Builder().u8(0x00).i32(1).i32(-1).i32(1).i32(0).u8(0x0C).i32(2).b;
  // Five bytes that give 4294967295, which is more than a signed 32-bit length can hold.
  for (std::uint8_t v : {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}) lengthOutOfRange.push_back(v);

  struct Case {
    const char* name;
    Bytes image;
    // Offset where the faulty item begins, which need not be the changed byte: a wrong letter at
    // 117 is reported at 98, where the class name's length prefix stands.
    std::size_t failAt;
  };
  const Case cases[] = {
      {"empty", {}, 0},
      {"header record type", patched(0, {0x01}), 0},
      {"root id", patched(1, {0x02}), 1},
      {"header id", patched(5, {0x00, 0x00, 0x00, 0x00}), 5},
      {"major version", patched(9, {0x02}), 9},
      {"minor version", patched(13, {0x01}), 13},
      {"library record type", patched(17, {0x0D}), 17},
      {"library id", patched(18, {0x03}), 18},
      {"library name length prefix of six bytes", prefixTooLong, 22},
      {"library name length out of range", lengthOutOfRange, 22},
      {"library name longer than the file", nameTooLong, 27},
      {"class record type ClassWithMembers", patched(93, {0x03}), 93},
      {"class record type SystemClassWithMembersAndTypes", patched(93, {0x04}), 93},
      {"record object id", patched(94, {0x02}), 94},
      {"class name", patched(117, {'b'}), 98},
      {"class name in another case", patched(99, {'s'}), 98},
      {"member count 7", patched(118, {0x07}), 118},
      {"member count 5", patched(118, {0x05}), 118},
      {"five members",
       membersBuilder({"lastCheckDate", "diamonds", "musicVol", "sfxVol", "curDate"},
                      {1, 0, 0, 0, 1, 8, 11, 11})
           .b,
       49},
      {"members in another order",
       membersBuilder({"curDate", "diamonds", "musicVol", "sfxVol", "lastCheckDate", "dailyStreak"},
                      {1, 0, 0, 0, 1, 0, 8, 11, 11, 8})
           .b,
       53},
      {"member name", patched(143, {'z'}), 136},
      {"diamonds typed as String", patched(182, {0x01}), 182},
      {"lastCheckDate typed as Object", patched(181, {0x02}), 181},
      {"diamonds typed as Int64", patched(187, {0x09}), 187},
      {"sfxVol typed as Double", patched(189, {0x06}), 189},
      {"class library id", patched(191, {0x03}), 191},
      {"text member as another record type", patched(195, {0x07}), 195},
      {"text member as ObjectNullMultiple256", patched(195, {0x0D}), 195},
      {"text object id 0", patched(196, {0x00}), 196},
      {"text object id of the record", patched(196, {0x01}), 196},
      {"second text with the id of the first", patched(222, {0x03}), 222},
      {"reference in the first text member", withText(prelude().ref(3), [](Builder&) {}), 196},
      {"reference to the record object",
       withText(prelude().string(3, "a"), [](Builder& b) { b.ref(1); }), 215},
      {"reference to the library", withText(prelude().string(3, "a"), [](Builder& b) { b.ref(2); }),
       215},
      {"reference to no object", withText(prelude().string(3, "a"), [](Builder& b) { b.ref(99); }),
       215},
      {"reference forward", withText(prelude().ref(4), [](Builder& b) { b.string(4, "a"); }), 196},
      {"message end record type", patched(239, {0x0C}), 239},
      {"a byte after the message end", trailing, 240},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(codec::decode(c.image, &why)) << c.name;
    // The colon belongs to the match, so that an expected "byte 9" is not satisfied by "byte 93".
    EXPECT_EQ(why.rfind("byte " + std::to_string(c.failAt) + ": ", 0), 0u) << c.name << ": " << why;
  }
}

}  // namespace
