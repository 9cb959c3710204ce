/*
 * Reads and writes the save file and protects a file that cannot be read. read() decodes the file
 * or, failing that, tries to move it aside and load the last good copy. If the move fails,
 * keepBeforeWrite_ makes each write() try it again before anything is written. failing_ spans a
 * run of lost saves, so its start is reported once, and a write that reaches the file ends it.
 */
#include "game/progress/save_file.h"

#include "engine/core/log.h"
#include "engine/platform/durable_file.h"
#include "engine/platform/files.h"
#include "game/progress/save_codec.h"

namespace game {
namespace {

// A save is a few hundred bytes; anything far larger is not one, and is not read into memory.
constexpr std::size_t kMaxFileSize = 1 << 20;

// Changes the data only after a full decode. The raw bytes go back to the caller, which may need
// them as well.
SaveReadResult readInto(const std::string& path, PlayerData& data,
                        std::vector<std::uint8_t>& bytes) {
  std::string why;
  switch (eng::platform::readRegularFile(path, kMaxFileSize, bytes, why)) {
    case eng::platform::FileRead::Missing:
      return {SaveRead::Missing, "", ""};
    case eng::platform::FileRead::Failed:
      return {SaveRead::Unreadable, why, ""};
    case eng::platform::FileRead::Ok:
      break;
  }
  if (bytes.empty()) return {SaveRead::Unreadable, "empty file", ""};
  auto decoded = save_codec::decode(bytes, &why);
  if (!decoded) return {SaveRead::Unreadable, why, ""};
  data = std::move(*decoded);
  return {SaveRead::Loaded, "", ""};
}

}  // namespace

std::string saveFilePath(std::string_view dataFolder) {
  return std::string(dataFolder) + "/Tumbix.tbx";
}

// Only reads: unlike SaveFile::read(), it moves nothing aside and does not look for a last good
// copy.
SaveReadResult readSaveFile(const std::string& path, PlayerData& data) {
  std::vector<std::uint8_t> bytes;
  return readInto(path, data, bytes);
}

SaveFile::SaveFile(std::string_view dataFolder)
    : path_(saveFilePath(dataFolder)), file_(std::make_unique<eng::platform::DurableFile>(path_)) {
  file_->setOnFailing([this](const std::string& why) { failed(why); });
  // Installs the wrapper even without a callback, because the wrapper is what clears failing_.
  setAfterWrite(nullptr);
}

SaveFile::~SaveFile() = default;

void SaveFile::setAfterWrite(std::function<void()> afterWrite) {
  file_->setAfterWrite([this, afterWrite = std::move(afterWrite)] {
    failing_ = false;
    if (afterWrite) afterWrite();
  });
}

bool SaveFile::beginFailing() {
  if (failing_) return false;
  // Set before the callback runs, so a failure reported from inside it does not start a second
  // report.
  failing_ = true;
  if (onFailing_) onFailing_();
  return true;
}

void SaveFile::failed(const std::string& why) {
  // One line when saving starts to fail, not one every frame.
  if (beginFailing()) eng::log::error("cannot save to " + path_ + ": " + why);
}

SaveReadResult SaveFile::read(PlayerData& data) {
  std::vector<std::uint8_t> bytes;
  SaveReadResult result = readInto(path_, data, bytes);
  moveFailureLogged_ = false;
  keepBeforeWrite_ = false;
  if (result.outcome == SaveRead::Loaded) {
    file_->adopt(bytes);
    return result;
  }
  if (result.outcome == SaveRead::Missing) {
    file_->forget();
    return result;
  }
  // Kept for later frames, when write() may have to log why the file was unreadable.
  unreadableReason_ = result.reason;
  // Set before the move is tried; moveUnreadableAside() clears it once the path is free.
  keepBeforeWrite_ = true;
  std::string line = "save file " + path_ + " could not be read (" + result.reason + ")";
  if (moveUnreadableAside(result.keptAs)) line += "; kept it as " + result.keptAs;
  PlayerData good;
  std::vector<std::uint8_t> goodBytes;
  const std::string& bak = file_->lastGoodPath();
  // Tried whether or not the move worked, so the values can be recovered while writing is still
  // held back.
  if (readInto(bak, good, goodBytes).outcome == SaveRead::Loaded) {
    data = std::move(good);
    result.outcome = SaveRead::Recovered;
    line += "; starting from its last good copy " + bak;
  }
  eng::log::info(line);
  return result;
}

bool SaveFile::moveUnreadableAside(std::string& keptAs) {
  const std::string aside = eng::platform::asideName(path_, "unreadable");
  std::string why;
  if (eng::platform::moveFile(path_, aside, why)) {
    keptAs = aside;
  } else if (eng::platform::pathTaken(path_)) {
    // Never write over a file that could not be kept: the next frame tries again.
    if (!moveFailureLogged_)
      eng::log::error("save file " + path_ + " could not be read (" + unreadableReason_ +
                      ") nor moved aside (" + why + "); not writing over it");
    moveFailureLogged_ = true;
    beginFailing();
    return false;
  }
  // Reached when the file was moved or is no longer at the path. In the second case keptAs stays
  // empty.
  keepBeforeWrite_ = false;
  file_->forget();
  return true;
}

bool SaveFile::write(const PlayerData& data) {
  // If the move fails on one frame, that save is skipped and the error logged once; when a later
  // frame's move works, writing resumes with that frame's values.
  if (keepBeforeWrite_) {
    std::string keptAs;
    if (!moveUnreadableAside(keptAs)) return false;
    if (!keptAs.empty()) eng::log::info("save file " + path_ + " kept as " + keptAs);
  }
  // Sized to the exact image first, so encode() returns 0 here only for a text that is too long.
  buffer_.resize(save_codec::encodedSize(data));
  const std::size_t size = save_codec::encode(data, buffer_);
  if (size == 0) {
    failed("the record cannot be encoded");
    return false;
  }
  return file_->write(std::span<const std::uint8_t>(buffer_.data(), size));
}

bool SaveFile::flush() { return file_->flush(); }

}  // namespace game
