#pragma once

// MessageComposer: the phone's SMS composer as this machine has it. A screen
// asks canSendText, fills recipients and body and presents it; the user (or
// a test, through finish) ends it with a result, and onFinish runs once.
// This stand-in sends nothing: it keeps every composer presented and not yet
// finished, so tests and the desktop run can see what would go.
//
// Made with create(); main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace contacts {

enum class MessageComposeResult { Cancelled = 0, Sent = 1, Failed = 2 };

class MessageComposer : public std::enable_shared_from_this<MessageComposer> {
 public:
  static std::shared_ptr<MessageComposer> create() { return std::make_shared<MessageComposer>(); }

  // Whether this device can send text messages (tests may say no).
  static bool canSendText();
  static void setCanSendText(bool can);
  // The composers presented and not yet finished, oldest first.
  static std::vector<std::shared_ptr<MessageComposer>> presented();
  static void reset();

  std::vector<std::string> recipients;
  std::string body;
  std::function<void(MessageComposer& composer, MessageComposeResult result)> onFinish;

  void present();
  bool isPresented() const { return presented_; }
  // Ends the composer: it leaves the presented list and onFinish runs.
  void finish(MessageComposeResult result);

 private:
  bool presented_ = false;
};

}  // namespace contacts
