#include "tools/backend/http/HttpService.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/runtime/log/Log.h"
#include "platform/runtime/text/Regex.h"
#include "tools/backend/http/HttpFaults.h"
#include "tools/backend/http/HttpRequestLog.h"
#include "tools/backend/http/ReplyRewriter.h"
#include "tools/backend/http/WorkerPool.h"

namespace backend {
namespace {

constexpr std::size_t kWorkerThreads = 16;
// Requests one kept-alive connection serves before the server closes it.
constexpr std::size_t kKeptAliveRequests = 1000;

// The inodes of the TCP connections the kernel lists in /proc/self/net/tcp
// and tcp6 (ports in hexadecimal) whose ports `matches` takes.
std::vector<unsigned long> connectionInodes(const std::function<bool(int local, int remote, int state)>& matches) {
  std::vector<unsigned long> inodes;
  for (const char* table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // the column titles
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
      unsigned long inode = 0;
      if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode)) {
        continue;
      }
      const auto port = [](const std::string& address) {
        const auto colon = address.rfind(':');
        return colon == std::string::npos ? -1 : static_cast<int>(std::stoul(address.substr(colon + 1), nullptr, 16));
      };
      if (inode != 0 && matches(port(local), port(remote), static_cast<int>(std::stoul(state, nullptr, 16)))) {
        inodes.push_back(inode);
      }
    }
  }
  return inodes;
}

// Shuts the sockets of `inodes` down (`how`: SHUT_RD, SHUT_RDWR). The server
// library keeps its sockets to itself, so each is found by its inode among the
// process's descriptor links (no other thread's descriptor is touched), and
// closing them is left to the library.
void shutDownSockets(const std::vector<unsigned long>& inodes, int how) {
  if (inodes.empty()) return;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    std::error_code linkError;
    const std::string link = std::filesystem::read_symlink(entry.path(), linkError).string();
    for (const unsigned long inode : inodes) {
      if (link == "socket:[" + std::to_string(inode) + "]") ::shutdown(std::stoi(entry.path().filename().string()), how);
    }
  }
}

// Closes the server side of a connection without a reply. Runs on the thread
// that serves the connection, which owns the descriptor meanwhile.
void dropConnection(int localPort, int remotePort) {
  const auto inodes = connectionInodes([&](int local, int remote, int) { return local == localPort && remote == remotePort; });
  if (inodes.empty()) {
    rt::Log::error("back end: connection {} -> {} not found", remotePort, localPort);
    return;
  }
  shutDownSockets(inodes, SHUT_RDWR);
}

// Ends the idle kept-alive connections of a stopped server at once: the
// library would wait for each to time out. Their reading side is shut, so a
// reply being written still goes out.
void endKeptConnections(int localPort) {
  constexpr int kEstablished = 1;
  shutDownSockets(connectionInodes([&](int local, int, int state) { return local == localPort && state == kEstablished; }),
                  SHUT_RD);
}

// Cuts every connection of a stopped server both ways: a reply still being
// written fails at its next write instead of going out at the client's pace.
void cutConnections(int localPort) {
  constexpr int kListening = 10;
  const auto connected = [&](int local, int, int state) { return local == localPort && state != kListening; };
  shutDownSockets(connectionInodes(connected), SHUT_RDWR);
}

HttpCall callOf(const std::string& service, const httplib::Request& request) {
  HttpCall call;
  call.service = service;
  call.method = request.method;
  call.path = request.path;
  if (const auto question = request.target.find('?'); question != std::string::npos) {
    call.query = decodeFormText(std::string_view(request.target).substr(question + 1));
  }
  for (const auto& [name, value] : request.headers) call.headers.emplace_back(name, value);
  call.body = request.body;
  const std::string type = request.get_header_value("Content-Type");
  if (type.starts_with("application/x-www-form-urlencoded")) {
    call.form = decodeFormText(request.body);
  } else if (request.is_multipart_form_data()) {
    for (const auto& [name, part] : request.files) {
      if (part.filename.empty()) {
        call.form.emplace_back(name, part.content);
      } else {
        call.files.push_back(HttpCall::File{name, part.filename, part.content_type, part.content});
      }
    }
  }
  return call;
}

HttpReply faultReply(HttpFault fault) {
  switch (fault) {
    case HttpFault::Status500:
      return HttpReply::bytes("Internal Server Error", "text/plain", 500);
    case HttpFault::MalformedJson:
      return HttpReply::bytes(R"({"ret":0,"errcode":0,"msg":"","data":{"userId":)", "application/json; charset=utf-8");
    case HttpFault::MissingEnvelope:
      return HttpReply::bytes(R"({"msg":"","data":{}})", "application/json; charset=utf-8");
    case HttpFault::EmptyBody:
      return HttpReply::bytes("", "application/json; charset=utf-8");
    case HttpFault::DeepJson: {
      const std::size_t levels = HttpFaults::kDeepJsonLevels;
      return HttpReply::bytes(R"({"ret":0,"errcode":0,"msg":"","data":{"nested":)" + std::string(levels, '[') +
                                  std::string(levels, ']') + "}}",
                              "application/json; charset=utf-8");
    }
    case HttpFault::WideJson: {
      std::string body = R"({"ret":0,"errcode":0,"msg":"","data":{)";
      for (std::size_t key = 0; key < HttpFaults::kWideJsonKeys; ++key) {
        if (key != 0) body += ',';
        body += "\"k" + std::to_string(key) + "\":0";
      }
      return HttpReply::bytes(body + "}}", "application/json; charset=utf-8");
    }
    case HttpFault::Delay:
    case HttpFault::Trickle:
    case HttpFault::ResetConnection:
      break;
  }
  return HttpReply::empty(500);
}

}  // namespace

struct HttpService::Route {
  std::string method;
  std::string path;
  std::optional<rt::Regex> pattern;  // anchored at both ends
  Handler handler;
  bool servesRanges;
};

HttpService::HttpService(std::string name, std::shared_ptr<HttpRequestLog> log, std::shared_ptr<HttpFaults> faults)
    : name_(std::move(name)), log_(std::move(log)), faults_(std::move(faults)) {}

HttpService::~HttpService() { stop(); }

void HttpService::route(std::string method, std::string path, Handler handler, bool servesRanges) {
  std::optional<rt::Regex> pattern;
  if (path.starts_with("^")) {
    auto compiled = rt::Regex::create(path);
    if (!compiled.ok()) {
      rt::Log::error("back end {}: bad route pattern {}: {}", name_, path, compiled.status().message());
      return;
    }
    pattern = std::move(compiled.value());
  }
  auto made = std::make_shared<const Route>(
      Route{std::move(method), std::move(path), std::move(pattern), std::move(handler), servesRanges});
  std::lock_guard lock(routesMutex_);
  // Registered again, a method and path are served by the later handler:
  // the area installed last owns an endpoint two areas' stand-ins know.
  for (auto& route : routes_) {
    if (route->method == made->method && route->path == made->path) {
      route = std::move(made);
      return;
    }
  }
  routes_.push_back(std::move(made));
}

std::string HttpService::baseURL() const { return "http://" + host_ + ":" + std::to_string(port_); }

rt::Status HttpService::start(const std::string& host, bool keepAlive, int wantedPort) {
  if (server_) return rt::Status::Error("HttpService", 1, name_ + " is running already");
  server_ = std::make_unique<httplib::Server>();
  // The library takes ownership of the pool it is handed. Threads start as
  // requests need them: most servers of a test see few requests.
  server_->new_task_queue = [] { return new WorkerPool(kWorkerThreads); };
  // An idle kept-alive connection holds a server thread until the client
  // sends again, closes it, or it times out (stop() ends it at once).
  keepAlive_ = keepAlive;
  server_->set_keep_alive_max_count(keepAlive ? kKeptAliveRequests : 1);
  // A reply goes out in more than one write; on a kept connection the
  // later ones would wait for the client's delayed acknowledgement (40 ms).
  if (keepAlive) server_->set_tcp_nodelay(true);
  const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
    dispatch(request, response);
  };
  const std::string any = ".*";
  server_->Get(any, handler);
  server_->Post(any, handler);
  server_->Put(any, handler);
  server_->Delete(any, handler);
  server_->Patch(any, handler);
  server_->Options(any, handler);
  const int port = wantedPort > 0 ? (server_->bind_to_port(host, wantedPort) ? wantedPort : -1)
                                   : server_->bind_to_any_port(host);
  if (port <= 0) {
    server_.reset();
    return rt::Status::Error("HttpService", 2,
                             name_ + " cannot listen on " + host + (wantedPort > 0 ? ":" + std::to_string(wantedPort) : ""));
  }
  host_ = host;
  port_ = port;
  std::promise<void> listenEnded;
  listenEnded_ = listenEnded.get_future();
  thread_ = std::thread([server = server_.get(), ended = std::move(listenEnded)]() mutable {
    server->listen_after_bind();  // returns once its workers have ended
    ended.set_value();
  });
  // stop() does nothing to a server that is not listening yet, so wait until it is.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!server_->is_running()) {
    if (std::chrono::steady_clock::now() > deadline) {
      rt::Log::error("back end {}: the server did not start listening", name_);
      break;
    }
    std::this_thread::yield();
  }
  return rt::Status::OK();
}

void HttpService::stop() {
  if (!server_) return;
  faults_->interruptAll();
  server_->stop();
  if (keepAlive_) endKeptConnections(port_);
  if (listenEnded_.valid() && listenEnded_.wait_for(kStopGrace) == std::future_status::timeout) {
    rt::Log::info("back end {}: a reply was still going out {} s after stop; its connection is cut", name_,
                  kStopGrace.count());
    cutConnections(port_);
  }
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

void HttpService::dispatch(const httplib::Request& request, httplib::Response& response) {
  HttpCall call = callOf(name_, request);
  std::vector<std::pair<long, long>> ranges;
  for (const auto& [first, last] : request.ranges) ranges.emplace_back(static_cast<long>(first), static_cast<long>(last));
  // The library would cut every reply body by the Range header, error replies
  // included; ranges are served by the routes that serve them.
  const_cast<httplib::Request&>(request).ranges.clear();
  log_->record(call);

  HttpReply reply;
  std::chrono::milliseconds trickle{0};
  if (auto fault = faults_->take(call.path)) {
    if (fault->fault == HttpFault::ResetConnection) {
      dropConnection(request.local_port, request.remote_port);
      return;
    }
    if (fault->fault == HttpFault::Delay || fault->fault == HttpFault::Trickle) {
      if (fault->fault == HttpFault::Delay) faults_->hold(*fault);
      trickle = fault->fault == HttpFault::Trickle ? fault->delay : trickle;
      reply = serve(call, ranges);
      reply.chunked = reply.chunked || trickle.count() > 0;
    } else {
      reply = faultReply(fault->fault);
    }
  } else {
    reply = serve(call, ranges);
    if (const auto rewriter = faults_->rewriter()) reply.body = rewriter->rewrite(call.path, reply.body);
  }
  response.status = reply.status;
  for (const auto& [name, value] : reply.headers) response.set_header(name, value);
  if (!reply.chunked) {
    response.set_content(std::move(reply.body), reply.contentType);
    return;
  }
  response.set_chunked_content_provider(
      reply.contentType, [body = std::make_shared<std::string>(std::move(reply.body)), trickle](
                             std::size_t offset, httplib::DataSink& sink) {
        const std::size_t chunk = trickle.count() > 0 ? 1 : 64 * 1024;
        if (offset >= body->size()) {
          sink.done();
          return true;
        }
        if (trickle.count() > 0 && offset > 0) std::this_thread::sleep_for(trickle);
        return sink.write(body->data() + offset, std::min(chunk, body->size() - offset));
      });
}

HttpReply HttpService::serve(HttpCall& call, const std::vector<std::pair<long, long>>& ranges) {
  std::vector<std::shared_ptr<const Route>> routes;
  {
    std::lock_guard lock(routesMutex_);
    routes = routes_;
  }
  for (const auto& entry : routes) {
    const Route& route = *entry;
    if (route.method != "*" && route.method != call.method) continue;
    if (route.pattern) {
      if (!route.pattern->matchesWhole(call.path)) continue;
      auto match = route.pattern->firstMatch(call.path);
      call.matches.clear();
      for (std::size_t i = 1; match && i < match->texts.size(); ++i) call.matches.push_back(match->texts[i]);
    } else if (route.path != call.path) {
      continue;
    }
    HttpReply reply;
    try {
      reply = route.handler(call);
    } catch (const std::exception& e) {
      rt::Log::error("back end {}: handler of {} threw: {}", name_, call.path, e.what());
      return HttpReply::bytes("handler failed", "text/plain", 500);
    }
    if (!route.servesRanges || reply.status != 200 || ranges.size() != 1) return reply;
    const long size = static_cast<long>(reply.body.size());
    auto [first, last] = ranges.front();
    if (first < 0) {  // the last `last` bytes
      first = std::max(0L, size - last);
      last = size - 1;
    }
    if (last < 0 || last >= size) last = size - 1;
    if (first >= size || first > last) {
      HttpReply unsatisfiable = HttpReply::bytes("", reply.contentType, 416);
      unsatisfiable.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
      return unsatisfiable;
    }
    reply.status = 206;
    reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                                                    std::to_string(size));
    reply.body = reply.body.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first + 1));
    return reply;
  }
  return HttpReply::bytes("Not Found", "text/plain", 404);
}

}  // namespace backend
