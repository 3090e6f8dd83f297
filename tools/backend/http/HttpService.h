#pragma once

// One HTTP server of the back-end stand-in: a cpp-httplib server on a loopback
// address and an ephemeral port, with its own route table. Every request is
// turned into an HttpCall, written to the shared request log, checked against
// the shared fault plan, then handed to the first route whose method and path
// match (an exact path, or a regular expression when the path starts with
// "^"); no route gives 404. A route that serves ranges answers a single
// "Range: bytes=..." with 206 and Content-Range (416 when it starts past the end).
//
// Owned by the HttpBackend (std::unique_ptr); start() and stop() from the
// owner's thread; routes may be added at any time (thread-safe); handlers run
// on the server's worker threads and must be thread-safe. stop() releases held
// requests and returns once the server threads have ended; it is bounded: a
// reply still being written kStopGrace after stop() began (to a client that
// reads slowly or not at all) has its connection cut, so stop() waits no
// longer than that and the write timeout, besides a handler still running.

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/core/Status.h"
#include "tools/backend/http/HttpExchange.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace backend {

class HttpFaults;
class HttpRequestLog;

class HttpService {
 public:
  using Handler = std::function<HttpReply(const HttpCall&)>;
  static constexpr std::chrono::seconds kStopGrace{2};

  HttpService(std::string name, std::shared_ptr<HttpRequestLog> log, std::shared_ptr<HttpFaults> faults);
  ~HttpService();
  HttpService(const HttpService&) = delete;
  HttpService& operator=(const HttpService&) = delete;

  // Listens on `host` at `port` (0: an ephemeral one; a port that cannot be
  // bound is an error); `keepAlive` keeps a connection open for further
  // requests (stop() closes the idle ones at once).
  rt::Status start(const std::string& host, bool keepAlive = false, int port = 0);
  void stop();

  // `method` "*" matches every method. A method and path routed again are
  // served by the later handler.
  void route(std::string method, std::string path, Handler handler, bool servesRanges = false);

  const std::string& name() const { return name_; }
  const std::string& host() const { return host_; }
  int port() const { return port_; }
  // "http://host:port"
  std::string baseURL() const;

 private:
  struct Route;

  void dispatch(const httplib::Request& request, httplib::Response& response);
  HttpReply serve(HttpCall& call, const std::vector<std::pair<long, long>>& ranges);

  const std::string name_;
  const std::shared_ptr<HttpRequestLog> log_;
  const std::shared_ptr<HttpFaults> faults_;
  std::unique_ptr<httplib::Server> server_;
  mutable std::mutex routesMutex_;  // guards routes_
  std::vector<std::shared_ptr<const Route>> routes_;
  std::string host_;
  int port_ = 0;
  bool keepAlive_ = false;
  std::thread thread_;
  std::future<void> listenEnded_;  // ready once thread_ has nothing left to do
};

}  // namespace backend
