# Emscripten's toolchain file, minus the two `emcc -v` runs it makes each time it is read.
# CMake reads it again for every configure check (SDL2 has about 160), so tools/web/build-deps
# runs `emcc -v` once and passes the versions in through the environment.
if(DEFINED ENV{TUMBIX_EM_CLANG_VERSION} AND DEFINED ENV{TUMBIX_EM_VERSION})
  set(CMAKE_C_COMPILER_VERSION "$ENV{TUMBIX_EM_CLANG_VERSION}")
  set(CMAKE_CXX_COMPILER_VERSION "$ENV{TUMBIX_EM_CLANG_VERSION}")
  set(EMSCRIPTEN_VERSION "$ENV{TUMBIX_EM_VERSION}")
endif()
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
