#pragma once

// The reference audio of the English module's read-aloud homework on the
// stand-in's API host: GET "/redoziruziz/<name>.mp3" (the audio host's bare
// names) and GET "/kelpa/<path>" (the file host's "UploadFile" paths) answer
// the bytes put under that name or path, with Range; 404 with an HTML page
// for any other, as a field server would. Tests and the run command put
// audio with putAudio() and putUploadFile().
//
// Made by install(), shared with the routes; thread-safe.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace backend {

class HttpBackend;

class ReadAloudAudioRoutes {
 public:
  static std::shared_ptr<ReadAloudAudioRoutes> install(HttpBackend& backend);

  // The audio host's base ("…/redoziruziz/") and the file host's ("…/kelpa").
  const std::string& audioBaseURL() const { return audioBaseURL_; }
  const std::string& fileBaseURL() const { return fileBaseURL_; }

  // Serves `bytes` for the bare name ("s1" is "/redoziruziz/s1.mp3").
  void putAudio(const std::string& name, std::string bytes);
  // Serves `bytes` at "/kelpa<path>" (path "/UploadFile/mp3/x.mp3").
  void putUploadFile(const std::string& path, std::string bytes);
  std::optional<std::string> audio(const std::string& name) const;
  std::optional<std::string> uploadFile(const std::string& path) const;

 private:
  std::string audioBaseURL_;
  std::string fileBaseURL_;
  mutable std::mutex mutex_;  // guards the two maps
  std::map<std::string, std::string> audio_;
  std::map<std::string, std::string> uploadFiles_;
};

}  // namespace backend
