#pragma once

// The HTTP side of the back-end stand-in: one loopback server per service of
// the real back end, each on an ephemeral port (the real ports are fixed;
// here the client is pointed at endpoints()):
//   api           the API host: paths by request type, replies in the envelope
//                 {"ret","errcode","msg","data"}, the OAuth query checked;
//   graph         the graph API host, over plain HTTP here (HTTPS in the field);
//   upload        the file server's avatar upload ("/uploadheadimage");
//   images        the file server's avatar images ("/headimage/<md5>/<key>_50x50.png");
//   registration  the account-registration service ("/Register/RegisterUser");
//   resources     resource files (voice and the like) by path, with Range;
//   web           the web pages that web views show (WebPageRoutes).
// The data (users, tokens, profiles, schools, files) is a BackendData a test
// seeds; faults() injects failures and log() records every request.
//
// Later request types are one line each:
//   backend.addApiRoute("GET", "/v2/friends/get_my_friends",
//                       [](backend::ApiCall& call) { return backend::ApiReply::ok(friendsOf(*call.user)); });
//
// Made by start() and owned by the test (std::unique_ptr); stop() (or the
// destructor) releases held requests and stops every server. Thread-safe
// route adding; handlers run on server threads.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/core/Status.h"
#include "tools/backend/http/ApiReply.h"
#include "tools/backend/http/BackendData.h"
#include "tools/backend/http/HttpExchange.h"
#include "tools/backend/http/HttpFaults.h"
#include "tools/backend/http/HttpRequestLog.h"
#include "tools/backend/http/HttpService.h"

namespace backend {

class HttpBackend {
 public:
  // The signing salt shared with the client's registration form.
  static constexpr const char* kDefaultRegistrationSalt = "5f1c9a0e7b3d42c68e01af97d2b4c35e6a";

  struct Config {
    std::string host = "127.0.0.1";
    std::shared_ptr<BackendData> data;  // null: a new, empty one
    std::string registrationSalt = kDefaultRegistrationSalt;
    // Connections kept open between requests, as a real service keeps them
    // (the benchmarks' stand-ins). Off: each is closed after one reply, so a
    // ResetConnection fault always meets a fresh connection; on a kept one
    // libcurl sends the request again on a new connection, and it succeeds.
    bool keepAlive = false;
    // The port of each service; 0 (the default) takes an ephemeral one. A
    // stand-in that serves kept addresses again gives the ports of last time.
    struct Ports {
      int api = 0, graph = 0, upload = 0, images = 0, registration = 0, resources = 0, web = 0;
    } ports;
  };

  struct Endpoints {
    std::string host;
    int apiPort = 0;
    int graphPort = 0;
    int uploadPort = 0;
    int imagePort = 0;
    int registrationPort = 0;
    int resourcePort = 0;
    int webPort = 0;

    // "http://host:port" of each service.
    std::string apiBaseURL() const { return url(apiPort); }
    std::string graphBaseURL() const { return url(graphPort); }
    std::string uploadBaseURL() const { return url(uploadPort); }
    std::string imageBaseURL() const { return url(imagePort); }
    std::string registrationBaseURL() const { return url(registrationPort); }
    std::string resourceBaseURL() const { return url(resourcePort); }
    std::string webBaseURL() const { return url(webPort); }

   private:
    std::string url(int port) const { return "http://" + host + ":" + std::to_string(port); }
  };

  using ApiHandler = std::function<ApiReply(ApiCall& call)>;
  using GraphHandler = std::function<HttpReply(const HttpCall& call, const BackendUser& user)>;

  static rt::Result<std::unique_ptr<HttpBackend>> start();
  static rt::Result<std::unique_ptr<HttpBackend>> start(Config config);
  ~HttpBackend();
  HttpBackend(const HttpBackend&) = delete;
  HttpBackend& operator=(const HttpBackend&) = delete;
  void stop();

  const Endpoints& endpoints() const { return endpoints_; }
  BackendData& data() { return *data_; }
  const std::shared_ptr<BackendData>& sharedData() const { return data_; }
  HttpFaults& faults() { return *faults_; }
  HttpRequestLog& log() { return *log_; }
  const std::string& registrationSalt() const { return config_.registrationSalt; }

  // A route of the API host answering the envelope. With `checksToken` a
  // request whose OAuth query (OAuthStyle::Api) fails gets errcode 401 and the
  // handler is not called; otherwise the call carries the query's user.
  void addApiRoute(std::string method, std::string path, ApiHandler handler, bool checksToken = true);
  // A route of the graph host; a request whose OAuth query (OAuthStyle::Graph)
  // fails gets the envelope with errcode 401.
  void addGraphRoute(std::string method, std::string path, GraphHandler handler);

  // A resource file, served at resourceBaseURL() + path.
  void putResource(std::string path, std::string bytes) { data_->putResource(std::move(path), std::move(bytes)); }

  // The "code" the registration form signs with: MD5 of MD5 of
  // "<realName>_<sex>_<password>_<salt>", lower-case hexadecimal both times.
  static std::string registrationCode(const std::string& realName, const std::string& sex,
                                      const std::string& password, const std::string& salt);

  HttpService& api() { return *api_; }
  HttpService& graph() { return *graph_; }
  HttpService& upload() { return *upload_; }
  HttpService& images() { return *images_; }
  HttpService& registration() { return *registration_; }
  HttpService& resources() { return *resources_; }
  HttpService& web() { return *web_; }

  class Key {
    friend class HttpBackend;
    Key() = default;
  };
  HttpBackend(Key, Config config);

 private:
  rt::Status startServices();

  Config config_;
  std::shared_ptr<BackendData> data_;
  std::shared_ptr<HttpRequestLog> log_;
  std::shared_ptr<HttpFaults> faults_;
  std::unique_ptr<HttpService> api_;
  std::unique_ptr<HttpService> graph_;
  std::unique_ptr<HttpService> upload_;
  std::unique_ptr<HttpService> images_;
  std::unique_ptr<HttpService> registration_;
  std::unique_ptr<HttpService> resources_;
  std::unique_ptr<HttpService> web_;
  Endpoints endpoints_;
};

}  // namespace backend
