#pragma once
// Share codes: a made level as a short text that travels in a message or a link.
//
// "TBX1-" and then, in URL-safe base64 without padding: a version byte, the theme and the view
// flag, the grid size, the name, the tiles as runs, the spawn, the portal, the creatures, the
// props with their fields, and a CRC-32 of all that. Decoding checks every byte: a code that
// does not decode to a plan planProblem() accepts is refused with the reason.
#include <optional>
#include <string>
#include <string_view>

#include "game/making/level_plan.h"

namespace game::making {

// No plan the editor can make needs a longer code; anything longer is refused unread.
constexpr std::size_t kMaxCodeLength = 8192;

// For a plan planProblem() accepts.
std::string encodeShareCode(const LevelPlan& plan);

// The code of a plan's bytes as encodeShareCode lays them out: the prefix, then the bytes and
// their CRC-32 in base64. Hand-made bytes get a code that passes the check, which is how the
// reader behind it is tried with hostile plans.
std::string shareCodeOfBytes(std::string bytes);

// The plan a code holds, or nullopt with `why` saying what is wrong with it. Blanks around the
// code are ignored, and so is a link around it (anything up to "level=").
std::optional<LevelPlan> decodeShareCode(std::string_view text, std::string& why);

// CRC-32 (IEEE) of the bytes.
std::uint32_t crc32(std::string_view bytes);

}  // namespace game::making
