#pragma once

// FZUserInfo: the object the friend-zone screens post with their request
// notifications: the request type under "u_type" and up to three models under
// "u_req_parent_model", "u_req_model" and "u_res_model" (a key is left out
// when its model is missing). Made by SVFDUtil::makeFZUserInfo; immutable once
// posted by convention; main thread only.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/core/Object.h"

class FZUserInfo : public rt::Object {
 public:
  static constexpr const char* kType = "u_type";
  static constexpr const char* kReqParentModel = "u_req_parent_model";
  static constexpr const char* kReqModel = "u_req_model";
  static constexpr const char* kResModel = "u_res_model";

  std::string className() const override { return "FZUserInfo"; }

  int u_type() const { return type_; }
  void setType(int type) { type_ = type; }
  // The model under a key, or nullptr.
  std::shared_ptr<rt::Object> objectForKey(const std::string& key) const;
  // Sets a model; a missing model leaves the key out.
  void setObject(const std::string& key, std::shared_ptr<rt::Object> model);
  // The keys present, "u_type" first.
  std::vector<std::string> allKeys() const;

 private:
  int type_ = 0;
  std::map<std::string, std::shared_ptr<rt::Object>> models_;
};
