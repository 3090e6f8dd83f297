/*
 * Names the files for recorded notes and follows one upload through its states. Both upload
 * callbacks act only while the state is Uploading, so whichever comes first settles the note, and
 * discard() shuts out both.
 */
#include "english/teacher/TeacherVoiceNote.h"

#include <algorithm>
#include <cmath>

#include "english/audio/SVKEUploadAudioFile.h"
#include "foundation/files/PrivateFiles.h"
#include "platform/runtime/app/Home.h"

// Teacher 12 at second 1000 in "liuyan" gives Documents/liuyan/12/1000.mp3. Two recordings of one
// kind in the same second would share a path.
std::filesystem::path TeacherVoiceNote::fileIn(const char* folder, long long teacherId, long long seconds) {
  const auto dir = rt::Home::shared().documents() / folder / std::to_string(teacherId);
  if (!PrivateFiles::makeFolder(dir)) return {};
  return dir / (std::to_string(seconds) + ".mp3");
}

std::filesystem::path TeacherVoiceNote::commentFile(long long teacherId, long long seconds) {
  return fileIn("dianping", teacherId, seconds);
}

std::filesystem::path TeacherVoiceNote::remarkFile(long long teacherId, long long seconds) {
  return fileIn("liuyan", teacherId, seconds);
}

std::shared_ptr<TeacherVoiceNote> TeacherVoiceNote::upload(const std::filesystem::path& file, double seconds,
                                                           Done done) {
  auto note = std::shared_ptr<TeacherVoiceNote>(new TeacherVoiceNote());
  note->file_ = file;
  // Rounded to the nearest second, then raised to 1: 2.6 becomes 3, and 0.3 rounds to 0 and
  // becomes 1.
  note->seconds_ = std::max(1, static_cast<int>(std::lround(seconds)));
  note->done_ = std::move(done);
  // The upload does not keep the note alive. The caller has to hold the returned pointer, or the
  // result is dropped without a report.
  std::weak_ptr<TeacherVoiceNote> weak = note;
  SVKEUploadAudioFile::shareUploader()->sendVidioFilePath(
      file.string(), rt::Json::object(),
      [weak](const std::string& key) {
        auto self = weak.lock();
        if (!self || self->state_ != State::Uploading) return;
        self->state_ = State::Uploaded;
        self->fileKey_ = key;
        if (self->done_) self->done_(*self);
      },
      [weak](const rt::Status& error) {
        auto self = weak.lock();
        if (!self || self->state_ != State::Uploading) return;
        self->state_ = State::Failed;
        self->error_ = error.toString();
        if (self->done_) self->done_(*self);
      });
  return note;
}

void TeacherVoiceNote::discard() {
  state_ = State::Discarded;
  fileKey_.clear();
  done_ = nullptr;
  std::error_code ec;
  // The error_code overload keeps a file that is already gone from throwing.
  std::filesystem::remove(file_, ec);
}
