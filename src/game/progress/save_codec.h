#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/progress/player_data.h"

// The save file is one PlayerData record in the MS-NRBF binary serialization format, laid out
// exactly as the runtime's binary serializer writes a class "SaveData+PlayerData" with six members.
namespace game::save_codec {

// The library (code assembly) name written into every file: fixed, 70 ASCII bytes.
inline constexpr std::string_view kLibraryName =
    "Tumbix.Gameplay, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
static_assert(kLibraryName.size() == 70);

// Bytes that encode() writes for `data`.
std::size_t encodedSize(const PlayerData& data);

// Writes the file image of `data` into `out` without allocating. Returns the number of bytes
// written, or 0 when `out` is shorter than encodedSize(data).
std::size_t encode(const PlayerData& data, std::span<std::uint8_t> out);

// Reads a whole file image. Returns the record only when `bytes` is exactly one complete
// SaveData+PlayerData record; otherwise nullopt, and `why` (when given) gets a one-line reason.
// Never reads outside `bytes`; runs in time linear in its size.
std::optional<PlayerData> decode(std::span<const std::uint8_t> bytes, std::string* why = nullptr);

}  // namespace game::save_codec
