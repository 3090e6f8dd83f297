#pragma once

// A loopback HTTP server for the English module's audio tests: "/tone.mp3"
// answers 200 with the MP3 it was given, "/missing.mp3" 404 with an HTML
// error page. Started on an ephemeral port, stopped when destroyed.

#include <httplib.h>

#include <string>
#include <thread>

namespace english_audio_testing {

class AudioFileServer {
 public:
  explicit AudioFileServer(std::string mp3) : mp3_(std::move(mp3)) {
    server_.Get("/tone.mp3", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_content(mp3_, "audio/mpeg");
    });
    server_.Get("/missing.mp3", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.status = 404;
      res.set_content("<html><body>Not Found</body></html>", "text/html");
    });
    server_.set_keep_alive_max_count(1);  // no idle connection holds stop() up
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~AudioFileServer() {
    server_.stop();
    thread_.join();
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  std::atomic<int> hits{0};

 private:
  std::string mp3_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace english_audio_testing
