#pragma once

// TeacherVoiceNote: a teacher's recorded voice on its way to the pupils: a
// remark given with a homework, or a comment on a pupil's work. The
// recording's file lies in an owner-only folder of the teacher under
// Documents (comments "dianping/<teacher>/<seconds>.mp3", remarks
// "liuyan/<teacher>/<seconds>.mp3"); upload() hands it to the IM file
// transfer (SVKEUploadAudioFile) and reports once, on the main queue, with
// the file key the school's file server gave it, which the requests then
// carry in place of a text. discard() drops the note: its file goes and a
// late answer of its upload is ignored.
//
// Made by the screen that recorded it; main thread only.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class TeacherVoiceNote : public std::enable_shared_from_this<TeacherVoiceNote> {
 public:
  enum class State { Uploading, Uploaded, Failed, Discarded };
  using Done = std::function<void(const TeacherVoiceNote& note)>;

  // The file of a comment or remark recorded at `seconds` since 1970; its
  // folder is made owner-only (empty path when it cannot be).
  static std::filesystem::path commentFile(long long teacherId, long long seconds);
  static std::filesystem::path remarkFile(long long teacherId, long long seconds);

  // Starts the upload of a finished recording.
  static std::shared_ptr<TeacherVoiceNote> upload(const std::filesystem::path& file, double seconds,
                                                  Done done);

  void discard();

  State state() const { return state_; }
  // The file server's key once uploaded, else empty.
  const std::string& fileKey() const { return fileKey_; }
  const std::string& error() const { return error_; }
  const std::filesystem::path& file() const { return file_; }
  // The recording's length in whole seconds, at least 1.
  int seconds() const { return seconds_; }

 private:
  static std::filesystem::path fileIn(const char* folder, long long teacherId, long long seconds);

  State state_ = State::Uploading;
  std::filesystem::path file_;
  int seconds_ = 1;
  std::string fileKey_;
  std::string error_;
  Done done_;
};
