/*
 * Runs a GET on the calling thread and returns once the transfer ends or fails. One curl handle
 * serves successive fetches, while get uses a temporary object for a single one. libcurl passes
 * the body in chunks to collect, which appends them to the reply on fetch's stack.
 */
#include "request/get/BlockingHttpGet.h"

#include <curl/curl.h>

#include <algorithm>

#include "platform/net/http/HttpRequest.h"

namespace {

struct Collecting {
  CURL* easy;
  std::string* body;
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* target) {
  auto* into = static_cast<Collecting*>(target);
  std::string* body = into->body;
  const std::size_t bytes = size * count;
  // A count other than bytes makes curl_easy_perform fail, so an oversized body ends as an empty
  // reply; exactly the limit still passes.
  if (body->size() + bytes > BlockingHttpGet::kMaxBodyBytes) return 0;  // aborts the transfer
  if (body->empty()) {
    // Room for the announced length at once: a large body is not copied as it grows.
    curl_off_t length = -1;
    // A length of -1 or 0 is of no use for reserving, and the body then grows by appending.
    if (curl_easy_getinfo(into->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0) {
      body->reserve(std::min(static_cast<std::size_t>(length), BlockingHttpGet::kMaxBodyBytes));
    }
  }
  body->append(data, bytes);
  return bytes;
}

}  // namespace

BlockingHttpGet::BlockingHttpGet() : easy_(curl_easy_init()) {}

BlockingHttpGet::~BlockingHttpGet() {
  if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
}

BlockingHttpReply BlockingHttpGet::get(const std::string& url, double timeOutSeconds) {
  return BlockingHttpGet().fetch(url, timeOutSeconds);
}

BlockingHttpReply BlockingHttpGet::fetch(const std::string& url, double timeOutSeconds) {
  BlockingHttpReply reply;
  if (!easy_) return reply;
  CURL* e = static_cast<CURL*>(easy_);
  // Clears the last fetch's options; the connection stays for the next.
  curl_easy_reset(e);
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(e, CURLOPT_USERAGENT, net::HttpRequest::kDefaultUserAgent);
  // Covers the whole transfer, redirects included: 2.5 becomes 2500 ms. A result of 0 means no
  // limit to libcurl.
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(timeOutSeconds * 1000));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &collect);
  Collecting into{e, &reply.body};
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &into);
  const CURLcode code = curl_easy_perform(e);
  // A 404 is not a failure here: it arrives with its status and body. A broken transfer loses its
  // partial body.
  if (code != CURLE_OK) {
    reply.body.clear();
    return reply;
  }
  reply.arrived = true;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &reply.status);
  return reply;
}
