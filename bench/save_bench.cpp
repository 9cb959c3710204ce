// The save file is rewritten every frame: the game's write (record -> codec -> one write over
// the file in place; a new length through a temporary file and a rename) against the least a
// program can do for the same bytes in the same folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "game/progress/player_data.h"
#include "game/progress/save_codec.h"
#include "game/progress/save_file.h"
#include "temp_dir.h"

namespace {

// Both dates set, as after the first daily check: the 240-byte file.
game::PlayerData typicalRecord() {
  game::PlayerData d;
  d.lastCheckDate = "20250301";
  d.diamonds = 1234;
  d.musicVol = 0.8f;
  d.sfxVol = 1.0f;
  d.curDate = "20250301";
  d.dailyStreak = 3;
  return d;
}

void reportAllocations(benchmark::State& state, std::uint64_t allocations) {
  state.counters["allocs_per_write"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  if (allocations != 0) state.SkipWithError("the write allocated on the heap");
}

void BM_SaveWrite_Game(benchmark::State& state) {
  bench::TempDir dir;
  game::SaveFile file(dir.path());
  const game::PlayerData record = typicalRecord();
  if (game::save_codec::encodedSize(record) != 240) state.SkipWithError("record is not 240 bytes");
  file.write(record);  // the first write creates the file; every frame after replaces it
  file.flush();        // the writer thread's first work, and its one-time buffers, come before
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const bench::AllocationScope scope;
    if (!file.write(record)) state.SkipWithError("write failed");
    allocations += scope.count();
  }
  reportAllocations(state, allocations);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 240);
}
BENCHMARK(BM_SaveWrite_Game);

// A write whose record differs in length from the file (the first daily check sets the dates):
// temporary file and rename. Lengths alternate, so every write here takes that way.
void BM_SaveWrite_GameNewLength(benchmark::State& state) {
  bench::TempDir dir;
  game::SaveFile file(dir.path());
  const game::PlayerData full = typicalRecord();
  game::PlayerData noDates = full;
  noDates.lastCheckDate.reset();
  noDates.curDate.reset();
  file.write(full);  // the buffer grows once, to the longer record
  file.write(noDates);
  file.flush();
  bool grow = true;
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const bench::AllocationScope scope;
    if (!file.write(grow ? full : noDates)) state.SkipWithError("write failed");
    allocations += scope.count();
    grow = !grow;
  }
  reportAllocations(state, allocations);
}
BENCHMARK(BM_SaveWrite_GameNewLength);

// The same bytes, written straight to a temporary file that is renamed over the target.
void BM_SaveWrite_Bare(benchmark::State& state) {
  bench::TempDir dir;
  const std::string path = dir.path() + "/Bare.tbx", temp = path + ".tmp";
  const game::PlayerData record = typicalRecord();
  std::vector<std::uint8_t> bytes(game::save_codec::encodedSize(record));
  game::save_codec::encode(record, bytes);
  auto writeOnce = [&] {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool ok =
        fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return (fd < 0 || ::close(fd) == 0) && ok && std::rename(temp.c_str(), path.c_str()) == 0;
  };
  writeOnce();
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const bench::AllocationScope scope;
    if (!writeOnce()) state.SkipWithError("write failed");
    allocations += scope.count();
  }
  reportAllocations(state, allocations);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 240);
}
BENCHMARK(BM_SaveWrite_Bare);

// The same bytes written over the file in place, as one write at offset 0 (the length never
// changes here): the least the game's every-frame write can cost.
void BM_SaveWrite_InPlace(benchmark::State& state) {
  bench::TempDir dir;
  const std::string path = dir.path() + "/InPlace.tbx";
  const game::PlayerData record = typicalRecord();
  std::vector<std::uint8_t> bytes(game::save_codec::encodedSize(record));
  game::save_codec::encode(record, bytes);
  auto writeOnce = [&] {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const bool ok = fd >= 0 && ::pwrite(fd, bytes.data(), bytes.size(), 0) ==
                                   static_cast<ssize_t>(bytes.size());
    return (fd < 0 || ::close(fd) == 0) && ok;
  };
  writeOnce();
  for (auto _ : state)
    if (!writeOnce()) state.SkipWithError("write failed");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 240);
}
BENCHMARK(BM_SaveWrite_InPlace);

}  // namespace
