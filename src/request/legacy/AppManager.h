#pragma once

// AppManager: the application-wide object of an earlier design. It holds
// session and connection values (token, user ids, server address, flags) that
// the present session store and IM session replace; what is still read is
// basePath (where the relation list looks for cached head images) and
// svHttpMiddle (the query the legacy analyser puts after its paths). It also
// keeps the sensitive-word filter, copies login dictionaries into the user
// defaults, and writes the exception log.
//
// The word filter: filterWordRegularStr is one regular expression (ICU,
// matched without regard to case); analyzeText replaces each match by one
// "*". loadFilterWords builds that pattern from the bundled list
// "filterWord2.txt": one word per line, each taken literally, lines that are
// empty or start with "#" skipped.
//
// One shared instance (sharedAppManger, also what alloc() answers), made on
// first use, reset with the singletons. Thread-safe: the flags and numbers
// are atomic, the texts sit behind one mutex. Failures are values: nothing
// for a missing list, the text unchanged when there is no usable pattern.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Object.h"

class AppManager : public rt::Object {
 public:
  static constexpr const char* kDefaultEnterServerHost = "127.0.0.1";
  static constexpr std::int32_t kDefaultEnterServerPort = 18888;
  static constexpr const char* kFilterWordResource = "filterWord2";
  static constexpr const char* kExceptionLogFile = "Exception.txt";

  static std::shared_ptr<AppManager> sharedAppManger();
  // Making another instance gives the shared one.
  static std::shared_ptr<AppManager> alloc() { return sharedAppManger(); }
  std::string className() const override { return "AppManager"; }

  // Stores the value in the user defaults under the key and synchronises; a
  // missing or null value is ignored.
  static void setValue(const rt::Json& value, const std::string& key);
  // Each entry of the dictionary through setValue; the three are one operation.
  static void setLoginAgoInfo(const rt::Json& dict);
  static void setLoginInfo(const rt::Json& dict);
  static void setUserInfo(const rt::Json& dict);

  // The whole text of the bundled word list; nothing when it is missing. The
  // argument is not used and nothing is stored.
  std::optional<std::string> setFilterWordRegularStr1(const std::string& ignored = {}) const;
  // Sets filterWordRegularStr to the alternation of the listed words; NO when
  // the list is missing or holds no word.
  bool loadFilterWords();
  // The alternation pattern of a word list in the format above; "" for no word.
  static std::string filterPatternFromList(const std::string& list);
  // The text with every match of filterWordRegularStr replaced by "*".
  std::string analyzeText(const std::string& text) const;
  // Replaces Documents/Exception.txt with "className:<c>  =======  fromSelector:<s>".
  // No caller: kept because any screen may record where an exception happened.
  static void ExceptionLog(const std::string& className, const std::string& selector);

  // No caller: kept because the shared settings below are for any screen to read or set.
  // Flags and numbers.
  bool BnetworkStatus() const { return BnetworkStatus_.load(); }
  void setBnetworkStatus(bool value) { BnetworkStatus_.store(value); }
  bool BTCPChatStatus() const { return BTCPChatStatus_.load(); }
  void setBTCPChatStatus(bool value) { BTCPChatStatus_.store(value); }
  bool BTCPRegedit() const { return BTCPRegedit_.load(); }
  void setBTCPRegedit(bool value) { BTCPRegedit_.store(value); }
  bool BackstageServer() const { return BackstageServer_.load(); }
  void setBackstageServer(bool value) { BackstageServer_.store(value); }
  bool loginOffLine() const { return loginOffLine_.load(); }
  void setLoginOffLine(bool value) { loginOffLine_.store(value); }
  std::int16_t sessID() const { return sessID_.load(); }
  void setSessID(std::int16_t value) { sessID_.store(value); }
  std::int32_t sessionID() const { return sessionID_.load(); }
  void setSessionID(std::int32_t value) { sessionID_.store(value); }
  std::int32_t messageCount() const { return messageCount_.load(); }
  void setMessageCount(std::int32_t value) { messageCount_.store(value); }
  std::int32_t apnsSetStaus() const { return apnsSetStaus_.load(); }
  void setApnsSetStaus(std::int32_t value) { apnsSetStaus_.store(value); }
  std::int32_t iSoftVersion() const { return iSoftVersion_.load(); }
  void setISoftVersion(std::int32_t value) { iSoftVersion_.store(value); }
  std::int32_t iEnterServerPort() const { return iEnterServerPort_.load(); }
  void setIEnterServerPort(std::int32_t value) { iEnterServerPort_.store(value); }
  std::int64_t mediadurationTime() const { return mediadurationTime_.load(); }
  void setMediadurationTime(std::int64_t value) { mediadurationTime_.store(value); }
  double lastLoginTime() const { return lastLoginTime_.load(); }
  void setLastLoginTime(double value) { lastLoginTime_.store(value); }

  // Texts.
  std::string accessToken() const { return read(accessToken_); }
  void setAccessToken(std::string value) { write(accessToken_, std::move(value)); }
  std::string openId() const { return read(openId_); }
  void setOpenId(std::string value) { write(openId_, std::move(value)); }
  std::string userId() const { return read(userId_); }
  void setUserId(std::string value) { write(userId_, std::move(value)); }
  std::string toUserId() const { return read(toUserId_); }
  void setToUserId(std::string value) { write(toUserId_, std::move(value)); }
  std::string videoOn() const { return read(videoOn_); }
  void setVideoOn(std::string value) { write(videoOn_, std::move(value)); }
  std::string shakeOn() const { return read(shakeOn_); }
  void setShakeOn(std::string value) { write(shakeOn_, std::move(value)); }
  std::string devices_token() const { return read(devices_token_); }
  void setDevices_token(std::string value) { write(devices_token_, std::move(value)); }
  std::string groupMsgStaus() const { return read(groupMsgStaus_); }
  void setGroupMsgStaus(std::string value) { write(groupMsgStaus_, std::move(value)); }
  std::string svHttpMiddle() const { return read(svHttpMiddle_); }
  void setSvHttpMiddle(std::string value) { write(svHttpMiddle_, std::move(value)); }
  std::string basePath() const { return read(basePath_); }
  void setBasePath(std::string value) { write(basePath_, std::move(value)); }
  std::string strServerIp() const { return read(strServerIp_); }
  void setStrServerIp(std::string value) { write(strServerIp_, std::move(value)); }
  std::string strServerPort() const { return read(strServerPort_); }
  void setStrServerPort(std::string value) { write(strServerPort_, std::move(value)); }
  std::string filterWordRegularStr() const { return read(filterWordRegularStr_); }
  void setFilterWordRegularStr(std::string value) { write(filterWordRegularStr_, std::move(value)); }
  std::string strEnterServerHost() const { return read(strEnterServerHost_); }
  void setStrEnterServerHost(std::string value) { write(strEnterServerHost_, std::move(value)); }
  std::string strSoftVersion() const { return read(strSoftVersion_); }
  void setStrSoftVersion(std::string value) { write(strSoftVersion_, std::move(value)); }
  std::string themeName() const { return read(themeName_); }
  void setThemeName(std::string value) { write(themeName_, std::move(value)); }

 private:
  std::string read(const std::string& field) const {
    std::lock_guard<std::mutex> guard(textMutex_);
    return field;
  }
  void write(std::string& field, std::string value) {
    std::lock_guard<std::mutex> guard(textMutex_);
    field = std::move(value);
  }

  std::atomic<bool> BnetworkStatus_{false};
  std::atomic<bool> BTCPChatStatus_{false};
  std::atomic<bool> BTCPRegedit_{false};
  std::atomic<bool> BackstageServer_{true};
  std::atomic<bool> loginOffLine_{false};
  std::atomic<std::int16_t> sessID_{0};
  std::atomic<std::int32_t> sessionID_{0};
  std::atomic<std::int32_t> messageCount_{0};
  std::atomic<std::int32_t> apnsSetStaus_{0};
  std::atomic<std::int32_t> iSoftVersion_{0};
  std::atomic<std::int32_t> iEnterServerPort_{kDefaultEnterServerPort};
  std::atomic<std::int64_t> mediadurationTime_{0};
  std::atomic<double> lastLoginTime_{0};

  mutable std::mutex textMutex_;  // guards the texts below
  std::string accessToken_;
  std::string openId_;
  std::string userId_;
  std::string toUserId_;
  std::string videoOn_;
  std::string shakeOn_;
  std::string devices_token_;
  std::string groupMsgStaus_;
  std::string svHttpMiddle_;
  std::string basePath_;
  std::string strServerIp_;
  std::string strServerPort_;
  std::string filterWordRegularStr_;
  std::string strEnterServerHost_ = kDefaultEnterServerHost;
  std::string strSoftVersion_;
  std::string themeName_;
};
