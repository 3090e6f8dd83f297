#pragma once

// Leveled logging of the program, on spdlog. Every line, formatted or plain,
// passes through redactSecrets() before any sink sees it. Sinks: standard
// error (unless turned off), an optional file (appended to) and an optional
// observer function.
//
// The level starts from the environment variable KELPA_LOG_LEVEL ("debug",
// "info", "warn", "error", "off"), else warn, so tests and tools stay quiet
// unless asked; the application raises it with setLevel(). A reset
// (rt::Singletons) brings back that start level and standard error, and drops
// the file and the observer. Static, thread-safe; a failure to open the file
// is a Status, and logging itself never fails or throws.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "platform/runtime/core/Status.h"

namespace rt {

class Log {
 public:
  enum class Level { Debug, Info, Warn, Error, Off };
  using Observer = std::function<void(Level, const std::string& line)>;

  template <typename... Args>
  static void debug(fmt::format_string<Args...> format, Args&&... args) {
    log(Level::Debug, format, std::forward<Args>(args)...);
  }
  template <typename... Args>
  static void info(fmt::format_string<Args...> format, Args&&... args) {
    log(Level::Info, format, std::forward<Args>(args)...);
  }
  template <typename... Args>
  static void warn(fmt::format_string<Args...> format, Args&&... args) {
    log(Level::Warn, format, std::forward<Args>(args)...);
  }
  template <typename... Args>
  static void error(fmt::format_string<Args...> format, Args&&... args) {
    log(Level::Error, format, std::forward<Args>(args)...);
  }
  // A line written as it stands (no format braces), at info level: the
  // platform's plain log call.
  static void plain(std::string_view text);
  // The one entry point of every line.
  static void write(Level level, std::string_view text);

  static void setLevel(Level level);
  static Level level();
  static bool enabled(Level level);

  // Also writes every line to the file (created when missing, appended to);
  // an empty path stops that.
  static Status setFile(const std::filesystem::path& path);
  // Writes lines to standard error (the default) or not.
  static void setConsole(bool enabled);
  // Also hands every line (redacted, without time stamp) to the observer, on
  // the logging thread; the observer must not log itself. An empty function
  // stops that.
  static void setObserver(Observer observer);
  static void flush();

 private:
  // Formats only when the level is on.
  template <typename... Args>
  static void log(Level level, fmt::format_string<Args...> format, Args&&... args) {
    if (enabled(level)) write(level, fmt::format(format, std::forward<Args>(args)...));
  }
};

// The text with the values of secrets masked as "***": keys naming a password
// (password, passwd, pwd), a token (access_token, refresh_token, ...token), a
// secret, a client key or the open id (openid, stropenid, open_id), in query strings and key=value or key: value text
// ("password=abc&x=1", "password = abc;"), in JSON, also escaped inside a JSON
// text ("\"password\":\"abc\""), and in XML property lists. Thread-safe.
std::string redactSecrets(std::string_view text);

}  // namespace rt
