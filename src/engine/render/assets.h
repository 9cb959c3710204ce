#pragma once
#include <string>

namespace eng::render {

// Registers the sprite (SVG, PNG) and font (TTF) loaders with Assets.
void registerAssetLoaders();

// Where a font path under content/ is looked for when content/ does not hold it: Debian's
// fonts-dejavu-core or fonts-comfortaa folder, by file name.
std::string fallbackFontPath(const std::string& contentPath);

// The font drawn when a text names none, and for the engine's own notices and adverts: the
// content's rounded face, so every text of the game is of one family.
inline constexpr const char* kDefaultFont = "fonts/Comfortaa-Bold.ttf";

}  // namespace eng::render
