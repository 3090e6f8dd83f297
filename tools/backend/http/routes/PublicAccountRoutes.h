#pragma once

// The public-account service of the stand-in: two loopback HTTP servers on
// ephemeral ports standing for the message endpoint (8087 in the field) and
// the menu-event endpoint (8071):
//   POST "/v2/publicnum/addMsg"            a message posted as XML;
//   POST "/v2/mpserver/<account>/<key>"    a menu event.
// Both want the query "client_id", "openid", "access_token" and
// "SVMessageTpye" 1004 or 1005 (400 otherwise) and an XML body (400 when it
// does not parse). The answer is an XML reply message from the account: a
// text message "收到：<content>" to a text, a "news" message with two
// articles to a menu event, an empty 200 to anything else; setReply() puts a
// fixed body in its place. Faults: setFault() answers every later post with
// status 500, a body that breaks off in the middle of the XML, or an empty
// 200; faults() holds the servers' shared HttpFaults plan as well (resets,
// delays). log() records every request, decoded.
//
// Made by start() and owned by the test (shared); stop() (or the destructor)
// stops both servers. Thread-safe; handlers run on server threads.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/runtime/core/Status.h"
#include "tools/backend/http/HttpExchange.h"
#include "tools/backend/http/HttpFaults.h"
#include "tools/backend/http/HttpRequestLog.h"
#include "tools/backend/http/HttpService.h"

namespace backend {

class PublicAccountRoutes {
 public:
  enum class Fault { None, Status500, MalformedXml, EmptyBody };
  static constexpr const char* kMessagePath = "/v2/publicnum/addMsg";

  static rt::Result<std::shared_ptr<PublicAccountRoutes>> start(const std::string& host = "127.0.0.1");
  ~PublicAccountRoutes();
  void stop();

  const std::string& host() const { return host_; }
  int messagePort() const { return messages_->port(); }
  int menuPort() const { return menu_->port(); }

  void setFault(Fault fault);
  // The body of every later 200 answer; nothing brings back the default.
  void setReply(std::optional<std::string> xml);

  HttpRequestLog& log() { return *log_; }
  HttpFaults& faults() { return *faults_; }

  // Use start(); public for make_shared only.
  PublicAccountRoutes();

 private:
  HttpReply answer(const HttpCall& call, bool menuEvent);

  std::string host_;
  std::shared_ptr<HttpRequestLog> log_;
  std::shared_ptr<HttpFaults> faults_;
  std::unique_ptr<HttpService> messages_;
  std::unique_ptr<HttpService> menu_;
  mutable std::mutex mutex_;  // guards fault_ and reply_
  Fault fault_ = Fault::None;
  std::optional<std::string> reply_;
};

}  // namespace backend
