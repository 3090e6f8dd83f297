#pragma once

// SVInfomationAnalyzer: the older road to the API. The caller gives a path, a
// method flag (0 GET, 1 POST) and parameters; the analyser sends a plain or
// form request to "<prefix><path><middle>", where the middle is AppManager's
// svHttpMiddle or, while that is empty, "?" with the OAuth query of the
// current IM session. GET parameters are appended as "&key=value" and POST
// parameters sent as form fields, every key and value escaped. When the reply
// comes it picks a parser by the path and reports once to its delegate; a
// path it does not know gets no report.
//
// Results are JSON: a list of records (dictionaries carrying their record
// class in "__className" and the fields under the record's names, so that
// ClassDetailInfo, UserInfo, SchoolInfoModel, SVClassInfo, SVMainApps and the
// competition records can be made from them), a text, or the reply's "data".
// A reply that is not a JSON object with "ret" fails with "服务器出错"; a
// transport failure with "请求失败".
//
// Made by create() and shared (requests hold it weakly as their delegate);
// going away, it cancels its requests without a report. Main queue only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/http/HttpRequest.h"
#include "platform/net/http/HttpRequestDelegate.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Object.h"
#include "request/legacy/SVInfomationAnalyzerDelegate.h"

class SVInfomationAnalyzer : public rt::Object, public net::HttpRequestDelegate {
 public:
  enum RequestType : int { kGet = 0, kPost = 1 };
  static constexpr const char* kFailedText = "请求失败";
  static constexpr const char* kServerErrorText = "服务器出错";

  static std::shared_ptr<SVInfomationAnalyzer> create();
  ~SVInfomationAnalyzer() override;
  std::string className() const override { return "SVInfomationAnalyzer"; }

  // Sends the request; nothing is sent for a method other than 0 or 1. The
  // flag goes into the user info of a GET.
  // No caller: kept because screens may send a request under a prefix of their own.
  void requestWithHttpPrefix(const std::string& prefix, const std::string& url, int requestType,
                             std::int32_t dataType, const rt::Json& params);
  void requestWithHttpPrefix(const std::string& prefix, const std::string& url, int requestType,
                             std::int32_t dataType, const rt::Json& params, const rt::Json& flag);
  // The same with the API base ("http://<API host>:8087/") as the prefix.
  void requestWithUrl(const std::string& url, int requestType, std::int32_t dataType, const rt::Json& params);
  // The text between the path and the parameters (see above).
  static std::string httpMiddle();

  void requestFinished(net::HttpRequest& request) override;
  void requestFailed(net::HttpRequest& request) override;

  std::shared_ptr<SVInfomationAnalyzerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SVInfomationAnalyzerDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::vector<std::shared_ptr<net::HttpRequest>>& requestArray() const { return requestArray_; }

 private:
  void send(const std::string& prefix, const std::string& url, int requestType, std::int32_t dataType,
            const rt::Json& params, const std::optional<rt::Json>& flag);
  void report(const rt::Json& userInfo, bool isSuccess, const rt::Json& result,
              const std::optional<std::string>& error);
  void forget(net::HttpRequest& request);

  rt::Json propertyDic_ = rt::Json::object();
  std::vector<std::shared_ptr<net::HttpRequest>> requestArray_;
  std::weak_ptr<SVInfomationAnalyzerDelegate> delegate_;
};
