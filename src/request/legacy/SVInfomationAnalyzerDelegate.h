#pragma once

// What the legacy analyser reports for each request it sent, on the main
// queue: the request's user info ({"url": path}, for a GET also
// "getDataType" and "flag"), whether it succeeded, the result (a list of
// records, a text, the reply's "data", or null) and the error text (or
// nothing). Held weakly.

#include <optional>
#include <string>

#include "platform/runtime/core/Json.h"

class SVInfomationAnalyzerDelegate {
 public:
  virtual ~SVInfomationAnalyzerDelegate() = default;
  virtual void getDataWithDic(const rt::Json& userInfo, bool isSuccess, const rt::Json& result,
                              const std::optional<std::string>& error) = 0;
};
