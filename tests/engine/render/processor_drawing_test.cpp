#include "engine/render/processor_drawing.h"

#include <gtest/gtest.h>

namespace {

// GL_RENDERER strings as drivers report them: processor-drawn ones switch the window to the
// software renderer, so a GPU named here by mistake would lose its acceleration.
TEST(ProcessorDrawing, TellsSoftwareGlFromGpus) {
  struct Case {
    const char* renderer;
    bool software;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa X11 Software Rasterizer", true},
      {"Google SwiftShader", true},
      {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader "
       "driver)",
       true},
      {"GDI Generic", true},
      {"Apple Software Renderer", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"Apple M1", false},
      {"WebKit WebGL", false},
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(eng::render::softwareGl(c.renderer), c.software) << c.renderer;
}

}  // namespace
