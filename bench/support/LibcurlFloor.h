#pragma once

// The floor of the benchmarks that fetch over HTTP: the same URLs through one
// libcurl multi handle on the calling thread, at most `atOnce` transfers at
// once (one connection pool, so kept-alive connections are reused), each reply
// handed to `onReply` as it completes. Header-only; one thread.

#include <curl/curl.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// Takes a reply: its index in the URLs, whether it arrived whole with status
// 200, and its body (the callee may move it away). False counts it as failed.
using LibcurlReply = std::function<bool(std::size_t index, bool arrived, std::string& body)>;

// Returns how many replies `onReply` refused.
inline int fetchWithLibcurl(CURLM* multi, const std::vector<std::string>& urls, int atOnce, const char* userAgent,
                            const LibcurlReply& onReply) {
  struct Get {
    CURL* easy = nullptr;
    std::size_t index = 0;
    std::string body;
    static std::size_t collect(char* data, std::size_t size, std::size_t count, void* self) {
      static_cast<Get*>(self)->body.append(data, size * count);
      return size * count;
    }
  };
  std::vector<Get> gets(urls.size());
  std::size_t next = 0;
  int running = 0;
  int failed = 0;
  const auto add = [&] {
    Get& get = gets[next];
    get.index = next;
    get.easy = curl_easy_init();
    curl_easy_setopt(get.easy, CURLOPT_URL, urls[next].c_str());
    curl_easy_setopt(get.easy, CURLOPT_USERAGENT, userAgent);
    curl_easy_setopt(get.easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(get.easy, CURLOPT_WRITEFUNCTION, &Get::collect);
    curl_easy_setopt(get.easy, CURLOPT_WRITEDATA, &get);
    curl_easy_setopt(get.easy, CURLOPT_PRIVATE, &get);
    curl_multi_add_handle(multi, get.easy);
    ++next;
    ++running;
  };
  while (next < urls.size() && running < atOnce) add();
  while (running > 0) {
    int still = 0;
    curl_multi_perform(multi, &still);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      Get* get = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &get);
      long status = 0;
      curl_easy_getinfo(get->easy, CURLINFO_RESPONSE_CODE, &status);
      if (!onReply(get->index, message->data.result == CURLE_OK && status == 200, get->body)) ++failed;
      std::string().swap(get->body);
      curl_multi_remove_handle(multi, get->easy);
      curl_easy_cleanup(get->easy);
      get->easy = nullptr;
      --running;
      if (next < urls.size()) add();
    }
    if (running > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  return failed;
}

}  // namespace bench
