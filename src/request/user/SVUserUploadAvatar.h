#pragma once

// SVUserUploadAvatar: changes the signed-in user's avatar in three requests,
// one after the other: the picture's bytes go to the file server's upload
// (which answers {"result": 0, "filekey": ...}), the avatar URL built from the
// file key is set in the account (set_info, tag 100001), and the account
// record is read back (get_info, tag 100002) and stored in the user store.
// The chain ends with exactly one notification "SVUserChangeHeadImageSuccessed"
// whose object's description is "success" or "failure".
//
// Every failure ends the chain with "failure": an upload reply that is not
// JSON or whose "result" is not 0, an account reply that is not an envelope or
// whose "ret" or "error" is not 0, a transport failure or time-out (15 s per
// request), nobody signed in, a record that cannot be stored. Its user info
// then says where and why: {"step": "upload" | "set_info" | "get_info" |
// "store", "code": number, "msg": text}; "success" carries none. The record
// is stored before "success" is posted.
//
// One shared instance (SObject); main queue only. One chain at a time: a new
// upload cancels the chain still running, without a notification for it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/helpers/SVShare.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/net/http/HttpRequestDelegate.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Status.h"

// The object of the notification: its description is the outcome's text.
class UserUploadAvatarOutcome : public rt::Object {
 public:
  explicit UserUploadAvatarOutcome(std::string text) : text_(std::move(text)) {}
  std::string className() const override { return "NSString"; }
  std::string description() const override { return text_; }

 private:
  std::string text_;
};

class SVUserUploadAvatar : public ShareOf<SVUserUploadAvatar>, public net::HttpRequestDelegate {
 public:
  static constexpr const char* kNotification = "SVUserChangeHeadImageSuccessed";
  static constexpr const char* kSuccess = "success";
  static constexpr const char* kFailure = "failure";
  static constexpr int kSetAvatarTag = 100001;
  static constexpr int kReadBackTag = 100002;
  static constexpr double kTimeOutSeconds = 15;
  static constexpr int kReadBackClientId = 100018;

  std::string className() const override { return "SVUserUploadAvatar"; }

  // Starts the chain with the picture's bytes (the screens send PNG).
  // No caller: kept because the avatar screen starts the upload with it.
  void UploadRequestAvatar(std::string pictureBytes);
  // Sets the avatar URL of the file key in the account.
  void requestToModifyAvatarWithValue(const std::string& fileKey);
  // Reads the account record back.
  void requestUserInfo();
  // "http://<file server>:8086/headimage/<MD5 of the user id, upper case>/<key>_50x50.png".
  static std::string avatarURL(const std::string& userId, const std::string& fileKey);

  void requestFinished(net::HttpRequest& request) override;
  void requestFailed(net::HttpRequest& request) override;

  // The digest helper: texts of fewer than 13 or more than 4095 UTF-16 units
  // give ""; otherwise the low byte of each unit combined by exclusive or with
  // the program's 13-byte key, as 32 lower-case hexadecimal MD5 digits.
  // No caller: kept because it is the account service's digest helper.
  static std::string selvarencrypt(const std::string& text);

  // The upload's reply so far.
  const std::string& responseData() const { return _responseData; }

 private:
  void send(const std::shared_ptr<net::HttpRequest>& request);
  void uploadEnded(net::HttpRequest& request);
  void accountReplyEnded(net::HttpRequest& request);
  void fail(const std::string& step, long code, const std::string& msg);
  void finish(const char* outcome, rt::Json userInfo);
  static std::string stepOf(const net::HttpRequest& request);

  std::string _responseData;
  std::vector<std::shared_ptr<net::HttpRequest>> running_;
};
