#include "request/get/BlockingHttpGet.h"

#include <curl/curl.h>

#include <memory>

#include "platform/net/http/HttpRequest.h"

namespace {

std::size_t collect(char* data, std::size_t size, std::size_t count, void* target) {
  auto* body = static_cast<std::string*>(target);
  const std::size_t bytes = size * count;
  if (body->size() + bytes > BlockingHttpGet::kMaxBodyBytes) return 0;  // aborts the transfer
  body->append(data, bytes);
  return bytes;
}

}  // namespace

BlockingHttpReply BlockingHttpGet::get(const std::string& url, double timeOutSeconds) {
  BlockingHttpReply reply;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
  if (!easy) return reply;
  CURL* e = easy.get();
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(e, CURLOPT_USERAGENT, net::HttpRequest::kDefaultUserAgent);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(timeOutSeconds * 1000));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &collect);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &reply.body);
  const CURLcode code = curl_easy_perform(e);
  if (code != CURLE_OK) {
    reply.body.clear();
    return reply;
  }
  reply.arrived = true;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &reply.status);
  return reply;
}
