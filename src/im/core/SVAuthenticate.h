#pragma once

// SVAuthenticate: the session-check credentials a socket holds. It builds the
// session-check request (command 4000) that an authenticating socket writes
// right after connecting, and judges the reply (4001).
//
// Created plain and filled by whoever opens a connection, then handed to the
// socket (shared_ptr). A plain value holder: set it up before handing it over.
// A refused or unreadable reply is a result code, never an exception.

#include <cstdint>
#include <memory>
#include <string>

class SVCorePacket;

class SVAuthenticate {
 public:
  static std::shared_ptr<SVAuthenticate> create() { return std::make_shared<SVAuthenticate>(); }

  uint32_t clientID() const { return clientID_; }
  void setClientID(uint32_t clientID) { clientID_ = clientID; }
  const std::string& clientKey() const { return clientKey_; }
  void setClientKey(std::string clientKey) { clientKey_ = std::move(clientKey); }
  const std::string& openID() const { return openID_; }
  void setOpenID(std::string openID) { openID_ = std::move(openID); }
  const std::string& accessToken() const { return accessToken_; }
  void setAccessToken(std::string accessToken) { accessToken_ = std::move(accessToken); }
  uint32_t terminaltype() const { return terminaltype_; }
  void setTerminaltype(uint32_t terminaltype) { terminaltype_ = terminaltype; }
  const std::string& scope() const { return scope_; }
  // No caller: kept because the scope is part of the credentials a client may fill in.
  void setScope(std::string scope) { scope_ = std::move(scope); }
  uint8_t encryptType() const { return encryptType_; }
  void setEncryptType(uint8_t encryptType) { encryptType_ = encryptType; }

  // A new packet of command 4000 with a sessionCheckReq of these credentials
  // and the scope "all", under this object's encryption type.
  std::shared_ptr<SVCorePacket> authenticatePacket() const;
  // The session check's result: the dwresult of a 4001 packet carrying a
  // sessionCheckAck, or -1 for anything else. 0 means accepted.
  static int32_t authenticatedResult(const std::shared_ptr<SVCorePacket>& packet);

 private:
  uint32_t clientID_ = 0;
  std::string clientKey_;
  std::string openID_;
  std::string accessToken_;
  uint32_t terminaltype_ = 0;
  std::string scope_;
  uint8_t encryptType_ = 0;
};
