#pragma once

// A back-end stand-in for each test, a seeded user, and helpers that run
// requests on the main queue until they end, bounded in real time.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/http/HttpRequest.h"
#include "platform/net/http/HttpURL.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "tools/backend/http/HttpBackend.h"

namespace net_test {

inline constexpr std::chrono::seconds kBound{10};

// Records what a request tells its delegate, with the thread it was told on.
class RecordingDelegate : public net::HttpRequestDelegate {
 public:
  void requestStarted(net::HttpRequest&) override { record("started"); }
  void requestFinished(net::HttpRequest&) override { record("finished"); }
  void requestFailed(net::HttpRequest& request) override {
    record("failed");
    failedKinds.push_back(request.errorKind());
  }
  int ends() const {
    int n = 0;
    for (const auto& e : events) n += (e == "finished" || e == "failed") ? 1 : 0;
    return n;
  }

  std::vector<std::string> events;
  std::vector<net::HttpErrorKind> failedKinds;
  bool allOnMain = true;

 private:
  void record(std::string event) {
    allOnMain = allOnMain && rt::isMainThread();
    events.push_back(std::move(event));
  }
};

class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto started = backend::HttpBackend::start();
    ASSERT_TRUE(started.ok()) << started.status().toString();
    server = std::move(started.value());
    backend::BackendUser seed;
    seed.realName = "李雷";
    seed.password = "secret1";
    user = server->data().addUser(seed);
  }
  void TearDown() override {
    if (server) server->stop();
  }

  std::string apiURL(const std::string& path) const { return server->endpoints().apiBaseURL() + path; }
  // The OAuth query the stand-in wants on resource files.
  net::HttpParams fileOAuth() const {
    return {{"client_id", "100018"}, {"access_token", user.accessToken}, {"scope", "all"},
            {"oauth_version", "2.0"}, {"openid", user.openId}};
  }
  net::HttpParams apiOAuth() const {
    auto params = fileOAuth();
    params.emplace_back("termtype", "2");
    return params;
  }

  // Starts the request and pumps the main queue until it has ended.
  static void runToEnd(const std::shared_ptr<net::HttpRequest>& request) {
    request->startAsynchronous();
    waitForEnd(request);
  }
  static void waitForEnd(const std::shared_ptr<net::HttpRequest>& request) {
    ASSERT_TRUE(pumpUntil([&] { return request->isFinished(); })) << "request did not end: " << request->url();
    rt::RunLoop::main().drain();  // the calls queued by the end
  }
  // Runs the main queue until `done` holds, bounded in real time; `done` may
  // also watch what other threads do (the stand-in receiving a request).
  static bool pumpUntil(const std::function<bool()>& done) {
    return rt::RunLoop::main().runUntil(done, std::chrono::duration_cast<std::chrono::milliseconds>(kBound));
  }
  std::unique_ptr<backend::HttpBackend> server;
  backend::BackendUser user;
};

}  // namespace net_test
