/*
 * Builds seven HTTP services around one shared data store, request log and fault plan, and wraps
 * handlers with the token check. start() constructs the object, installs the routes, starts the
 * services one by one and only then publishes their addresses. A failure on the way stops what was
 * started and comes back as the status, so a caller never receives a half-started backend.
 */
#include "tools/backend/http/HttpBackend.h"

#include "platform/runtime/crypto/Digest.h"
#include "tools/backend/http/AccountRoutes.h"
#include "tools/backend/http/FileRoutes.h"
#include "tools/backend/http/OAuthCheck.h"
#include "tools/backend/http/routes/AccountScreenRoutes.h"
#include "tools/backend/http/routes/UpdateDocumentRoutes.h"
#include "tools/backend/http/routes/WebPageRoutes.h"

namespace backend {

rt::Result<std::unique_ptr<HttpBackend>> HttpBackend::start() { return start(Config{}); }

rt::Result<std::unique_ptr<HttpBackend>> HttpBackend::start(Config config) {
  auto backend = std::make_unique<HttpBackend>(Key{}, std::move(config));
  // Returning the status destroys the backend, whose destructor calls stop() a second time;
  // HttpService::stop() therefore has to bear repeated calls, also on a service that never
  // started.
  if (auto status = backend->startServices(); !status.ok()) return status;
  return backend;
}

// Members are initialised in the order the class declares them, so config_ must stay ahead of
// data_, and log_ and faults_ ahead of the services that take them.
HttpBackend::HttpBackend(Key, Config config)
    : config_(std::move(config)),
      data_(config_.data ? config_.data : std::make_shared<BackendData>()),
      log_(std::make_shared<HttpRequestLog>()),
      faults_(std::make_shared<HttpFaults>()),
      api_(std::make_unique<HttpService>("api", log_, faults_)),
      graph_(std::make_unique<HttpService>("graph", log_, faults_)),
      upload_(std::make_unique<HttpService>("upload", log_, faults_)),
      images_(std::make_unique<HttpService>("images", log_, faults_)),
      registration_(std::make_unique<HttpService>("registration", log_, faults_)),
      resources_(std::make_unique<HttpService>("resources", log_, faults_)),
      web_(std::make_unique<HttpService>("web", log_, faults_)) {}

HttpBackend::~HttpBackend() { stop(); }

rt::Status HttpBackend::startServices() {
  // Routes go in before a service listens, so the first request already finds its handler.
  installAccountRoutes(*this);
  installFileRoutes(*this);
  AccountScreenRoutes::install(*this);
  UpdateDocumentRoutes::install(*this);
  WebPageRoutes::install(*this);
  const auto& ports = config_.ports;
  const std::pair<HttpService*, int> services[] = {
      {api_.get(), ports.api},         {graph_.get(), ports.graph},
      {upload_.get(), ports.upload},   {images_.get(), ports.images},
      {registration_.get(), ports.registration}, {resources_.get(), ports.resources},
      {web_.get(), ports.web}};
  for (auto [service, port] : services) {
    if (auto status = service->start(config_.host, config_.keepAlive, port); !status.ok()) {
      stop();
      return status;
    }
  }
  // Read back only now: with a configured port of 0 the real number exists once the service has
  // started. The avatar base URL below depends on it in turn.
  endpoints_ = Endpoints{config_.host,       api_->port(),          graph_->port(),    upload_->port(),
                         images_->port(),    registration_->port(), resources_->port(), web_->port()};
  data_->setAvatarBaseURL(endpoints_.imageBaseURL());
  return rt::Status::OK();
}

void HttpBackend::stop() {
  // Must come before the services stop: a server thread may be waiting in hold() for its rule's
  // delay, 60 seconds by default.
  faults_->interruptAll();
  for (HttpService* service : {api_.get(), graph_.get(), upload_.get(), images_.get(), registration_.get(),
                               resources_.get(), web_.get()}) {
    service->stop();
  }
}

void HttpBackend::addApiRoute(std::string method, std::string path, ApiHandler handler, bool checksToken) {
  // The lambda keeps its own shared_ptr to the data, so the reference inside ApiCall stays valid
  // while a handler runs. Without checksToken, call.user stays empty and the handler must not
  // dereference it.
  api_->route(std::move(method), std::move(path),
              [data = data_, handler = std::move(handler), checksToken](const HttpCall& http) {
                ApiCall call{http, std::nullopt, *data};
                if (checksToken) {
                  auto user = OAuthCheck::check(http, *data, OAuthStyle::Api);
                  if (!user.ok()) {
                    return HttpReply::json(ApiReply::failure(kErrcodeUnauthorized, user.status().message()).envelope());
                  }
                  call.user = std::move(user.value());
                }
                return HttpReply::json(handler(call).envelope());
              });
}

void HttpBackend::addGraphRoute(std::string method, std::string path, GraphHandler handler) {
  graph_->route(std::move(method), std::move(path), [data = data_, handler = std::move(handler)](const HttpCall& http) {
    auto user = OAuthCheck::check(http, *data, OAuthStyle::Graph);
    if (!user.ok()) return HttpReply::json(ApiReply::failure(kErrcodeUnauthorized, user.status().message()).envelope());
    // The handler's reply goes out as it is; only the failed check above uses the API envelope.
    return handler(http, user.value());
  });
}

std::string HttpBackend::registrationCode(const std::string& realName, const std::string& sex,
                                          const std::string& password, const std::string& salt) {
  return rt::md5Hex(rt::md5Hex(realName + "_" + sex + "_" + password + "_" + salt));
}

}  // namespace backend
