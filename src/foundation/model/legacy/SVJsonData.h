#pragma once

// A reply of the older JSON form, whose envelope carries "errorcode" instead of
// "errcode", read straight from the reply text. `succeed` is YES exactly when
// "ret" is 0; a text that is not JSON reads as ret 0 (and so succeeds) with no
// message and no data. A plain record; one thread at a time; never fails.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/core/Json.h"

class SVJsonData {
 public:
  // No caller: kept because a JSON text may be wrapped as a model directly.
  static std::shared_ptr<SVJsonData> jsonDataWithJsonString(std::string_view text);

  void initWithJsonString(std::string_view text);
  void parserJsonString(std::string_view text);

  // YES exactly when ret is 0; setSucceed does not change this answer.
  bool succeed() const { return ret == 0; }
  void setSucceed(bool value) { succeedValue_ = value; }

  int32_t ret = 0;
  int32_t errorcode = 0;
  std::optional<std::string> msg;
  // "data" when it is an array or a dictionary.
  std::optional<rt::Json> data;

 private:
  bool succeedValue_ = false;
};
