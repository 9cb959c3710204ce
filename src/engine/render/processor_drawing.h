#pragma once
#include <string_view>

namespace eng::render {

// Whether a GL driver that names itself `glRenderer` (the GL_RENDERER string) rasterises on
// the processor. Drawn that way, the library's own software renderer is cheaper: no shader
// compiler, no second copy of every texture, fewer instructions per frame.
bool softwareGl(std::string_view glRenderer);

// Whether the machine has a graphics device a GL driver could draw with. Without one, every GL
// driver is a software one, and asking GL to find out would load it (tens of megabytes and
// hundreds of millions of instructions at start). True where the answer is not known.
bool graphicsDevicePresent();

}  // namespace eng::render
