#pragma once
// The props a made level can place: each is a template of content/templates with the main
// fields the editor offers, kept as whole numbers in the plan and the share code.
#include <array>
#include <span>

#include "game/making/level_plan.h"

namespace game::making {

struct PropField {
  const char* label;  // "Drop speed"
  int min, max, initial;
  float scale;  // the field's value is the whole number times this; 0 for a yes/no switch
};

struct PropKind {
  const char* label;  // "Steam pipe"
  const char* templ;  // "SteamPipe"
  const char* icon;   // the sprite the editor shows for it
  int lift;           // level units from the bottom of its cell to the template's root
  int fieldCount;
  std::array<PropField, kPropValues> fields;
};

std::span<const PropKind> propKinds();

// A prop of the kind at the cell with its fields at their initial values.
Prop newProp(int kind, Cell at);

}  // namespace game::making
