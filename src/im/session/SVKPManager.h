#pragma once

// SVKPManager: the IM session of the process, as far as the HTTP layer and the
// IM login need it today: the client identity registered at launch (client id,
// client key, terminal type, kept in the user defaults and read again on every
// call) and the token set of the last IM login (access token, lifetime,
// refresh token, open id, token type), kept in memory only. The login module
// writes the tokens from each login reply and clears them after a refused one;
// the request builders read the access token and open id when they build a
// request and take an empty access token as "no session".
//
// One instance per process (sharedInstance), made on first use; a reset
// (rt::Singletons) drops it, so the next use starts with no tokens.
// Thread-safe: the login module writes on its own queue while readers run on
// any thread, so the token fields sit behind a mutex. Nothing fails.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class SVKPManager {
 public:
  // User-defaults keys of the client identity.
  static constexpr const char* kAppIDKey = "defaultInitializedAPPID";
  static constexpr const char* kClientKeyKey = "defaultInitializedPassword";
  static constexpr const char* kTerminalTypeKey = "defaultInitializedTerminalType";

  static std::shared_ptr<SVKPManager> sharedInstance();

  // Stores the client id and the terminal type as integers and the key as text
  // (an empty text for no key), then synchronises the defaults.
  void initializeWithAppkey(std::int32_t clientID, const std::string& clientKey, std::int32_t terminalType);

  // The identity stored by initializeWithAppkey; 0, "" and 0 before it ran.
  std::int32_t clientID() const;
  std::string clientKey() const;
  std::int32_t terminalType() const;

  // The tokens of the last IM login; empty (0) before one succeeded.
  std::string accessToken() const { return read(&Tokens::accessToken); }
  void setAccessToken(std::string value) { write(&Tokens::accessToken, std::move(value)); }
  std::string openID() const { return read(&Tokens::openID); }
  void setOpenID(std::string value) { write(&Tokens::openID, std::move(value)); }
  std::string refreshToken() const { return read(&Tokens::refreshToken); }
  void setRefreshToken(std::string value) { write(&Tokens::refreshToken, std::move(value)); }
  std::string tokenType() const { return read(&Tokens::tokenType); }
  void setTokenType(std::string value) { write(&Tokens::tokenType, std::move(value)); }
  std::int32_t tokenLifeCycle() const { return read(&Tokens::tokenLifeCycle); }
  void setTokenLifeCycle(std::int32_t value) { write(&Tokens::tokenLifeCycle, value); }

 private:
  struct Tokens {
    std::string accessToken;
    std::string openID;
    std::string refreshToken;
    std::string tokenType;
    std::int32_t tokenLifeCycle = 0;
  };

  template <typename T>
  T read(T Tokens::*field) const {
    std::lock_guard<std::mutex> guard(mutex_);
    return tokens_.*field;
  }
  template <typename T>
  void write(T Tokens::*field, T value) {
    std::lock_guard<std::mutex> guard(mutex_);
    tokens_.*field = std::move(value);
  }

  mutable std::mutex mutex_;  // guards tokens_
  Tokens tokens_;
};
