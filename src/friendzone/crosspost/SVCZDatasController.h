#pragma once

// SVCZDatasController: the class circle's publishing client, as far as the
// friend zone's cross-posting needs it. Each operation POSTs one request of
// SVCZRequestHandle with the common query and answers YES when it was queued;
// the reply (the envelope's data as a dictionary) or the failure reaches the
// delegate on the main thread.
//
// Made by create(); main queue only.

#include <memory>
#include <string>
#include <vector>

#include "request/core/SVHTTPRequestCon.h"

class SVCZDatasController : public SVHTTPRequestCon {
 public:
  static std::shared_ptr<SVCZDatasController> create() { return make<SVCZDatasController>(); }
  std::string className() const override { return "SVCZDatasController"; }
  void init() override;

  // With addresses: 504 {"content", "pic_url": the addresses joined with ","};
  // without: 502 {"content"}.
  bool publishTalk(const std::string& content, const std::vector<std::string>& urls);
  // 505 {"content", "audio_url"}.
  bool publishTalkAudio(const std::string& content, const std::string& url);
};
