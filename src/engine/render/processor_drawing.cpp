#include "engine/render/processor_drawing.h"

#include <array>
#include <filesystem>
#include <string>
#include <system_error>

namespace eng::render {

bool softwareGl(std::string_view glRenderer) {
  // Mesa's three rasterisers, the processor-drawn drivers of browsers and other systems.
  static constexpr std::array<std::string_view, 6> kSoftware{
      "llvmpipe",    "softpipe",    "Software Rasterizer",
      "SwiftShader", "GDI Generic", "Apple Software Renderer"};
  for (std::string_view name : kSoftware)
    if (glRenderer.find(name) != std::string_view::npos) return true;
  return false;
}

bool graphicsDevicePresent() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // Every GL driver that draws on a GPU opens a DRM node or the vendor's own device.
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists("/dev/nvidiactl", ec)) return true;
  for (fs::directory_iterator it("/dev/dri", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with("card") || name.starts_with("renderD")) return true;
  }
  return false;
#else
  return true;
#endif
}

}  // namespace eng::render
