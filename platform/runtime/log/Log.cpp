#include "platform/runtime/log/Log.h"

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/core/UntilExit.h"

namespace rt {
namespace {

constexpr const char* kPattern = "%Y-%m-%d %H:%M:%S.%e [%l] %v";

spdlog::level::level_enum toSpdlog(Log::Level level) {
  switch (level) {
    case Log::Level::Debug: return spdlog::level::debug;
    case Log::Level::Info: return spdlog::level::info;
    case Log::Level::Warn: return spdlog::level::warn;
    case Log::Level::Error: return spdlog::level::err;
    case Log::Level::Off: break;
  }
  return spdlog::level::off;
}

Log::Level fromSpdlog(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::trace:
    case spdlog::level::debug: return Log::Level::Debug;
    case spdlog::level::info: return Log::Level::Info;
    case spdlog::level::warn: return Log::Level::Warn;
    default: return Log::Level::Error;
  }
}

Log::Level startLevel() {
  const char* env = ::getenv("KELPA_LOG_LEVEL");
  std::string name = env ? env : "";
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  if (name == "debug") return Log::Level::Debug;
  if (name == "info") return Log::Level::Info;
  if (name == "error") return Log::Level::Error;
  if (name == "off") return Log::Level::Off;
  return Log::Level::Warn;
}

// Hands the bare (already redacted) text of each line to a function.
class ObserverSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  explicit ObserverSink(Log::Observer observer) : observer_(std::move(observer)) {}

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    observer_(fromSpdlog(msg.level), std::string(msg.payload.data(), msg.payload.size()));
  }
  void flush_() override {}

 private:
  Log::Observer observer_;
};

struct State {
  std::atomic<int> level{static_cast<int>(startLevel())};
  std::mutex mutex;  // guards everything below; the logger is replaced, never changed in place
  std::shared_ptr<spdlog::sinks::sink> console = std::make_shared<spdlog::sinks::stderr_sink_mt>();
  bool consoleOn = true;
  std::shared_ptr<spdlog::sinks::sink> file;
  std::shared_ptr<spdlog::sinks::sink> observer;
  std::shared_ptr<spdlog::logger> logger;
  // Brings back the start state; armed by every change away from it.
  ResetHook resetHook{[this] {
    std::lock_guard lock(mutex);
    level = static_cast<int>(startLevel());
    consoleOn = true;
    file.reset();
    observer.reset();
    rebuildLocked();
  }};

  void rebuildLocked() {
    std::vector<spdlog::sink_ptr> sinks;
    if (consoleOn) sinks.push_back(console);
    if (file) sinks.push_back(file);
    if (observer) sinks.push_back(observer);
    auto made = std::make_shared<spdlog::logger>("kelpa", sinks.begin(), sinks.end());
    made->set_pattern(kPattern);
    made->set_level(spdlog::level::trace);  // Log filters by level itself, before formatting
    made->flush_on(spdlog::level::trace);   // a line is on disk before the call returns
    logger = std::move(made);
  }

  std::shared_ptr<spdlog::logger> current() {
    std::lock_guard lock(mutex);
    if (!logger) rebuildLocked();
    return logger;
  }
};

State& state() {
  return rt::untilExit<State>();
}

}  // namespace

void Log::write(Level level, std::string_view text) {
  if (!enabled(level)) return;
  std::string line = redactSecrets(text);
  state().current()->log(toSpdlog(level), "{}", line);
}

void Log::plain(std::string_view text) { write(Level::Info, text); }

void Log::setLevel(Level level) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.level = static_cast<int>(level);
  s.resetHook.arm();
}

Log::Level Log::level() { return static_cast<Level>(state().level.load()); }

bool Log::enabled(Level level) {
  return level != Level::Off && static_cast<int>(level) >= state().level.load();
}

Status Log::setFile(const std::filesystem::path& path) {
  State& s = state();
  std::shared_ptr<spdlog::sinks::sink> file;
  if (!path.empty()) {
    try {
      file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path.string(), false);
    } catch (const std::exception& e) {
      return Status::Error("rt.Log", 1, std::string("cannot open the log file: ") + e.what());
    }
  }
  std::lock_guard lock(s.mutex);
  s.file = std::move(file);
  s.rebuildLocked();
  s.resetHook.arm();
  return Status::OK();
}

void Log::setConsole(bool enabled) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.consoleOn = enabled;
  s.rebuildLocked();
  s.resetHook.arm();
}

void Log::setObserver(Observer observer) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.observer = observer ? std::make_shared<ObserverSink>(std::move(observer)) : nullptr;
  s.rebuildLocked();
  s.resetHook.arm();
}

void Log::flush() { state().current()->flush(); }

// Secret redaction ------------------------------------------------------------

namespace {

struct Rule {
  std::unique_ptr<icu::RegexPattern> pattern;
  icu::UnicodeString replacement;
  // A text the rule can match has this in it (in its lower-case form); a
  // line without it skips the rule's regular expression.
  std::string_view needed;
};

// Names of keys whose values are secrets; a key ending in one of them counts
// ("strPassword", "appPWD", "access_token"), one merely containing it does not
// ("token_uid"). The open id names the account the tokens open, so it goes
// with them.
constexpr std::string_view kSecretKey =
    R"((?:[A-Za-z0-9_]*(?:password|passwd|pwd|token|secret|client_?key|api_?key|open_?id)))";

std::vector<Rule> makeRules() {
  auto around = [](std::string_view before, std::string_view after) {
    return std::string(before).append(kSecretKey).append(after);
  };
  struct Source {
    std::string pattern;
    const char* replacement;
    std::string_view needed;
  };
  const Source sources[] = {
      // JSON: "password": "..." or "password": 123
      {around(R"((")", R"("\s*:\s*)(?:"(?:[^"\\]|\\.)*"|[^\s,}\]"]+))"), R"($1"***")", "\""},
      // JSON written inside a JSON text: \"password\":\"...\"
      {around(R"(((\\+"))", R"(\2\s*:\s*)(?:\2.*?\2(?=\s*[,}\]]|$)|[-+.0-9A-Za-z]+))"), R"($1$2***$2)", "\\\""},
      // XML property list: <key>password</key><string>...</string>
      {around(R"((<key>)", R"(</key>\s*<(?:string|integer|real)>)[^<]*)"), R"($1***)", "<key>"},
      // Query strings, key=value and key: value text, the platform's dictionary descriptions
      {around(R"((\b)", R"(\s*[=:]\s*)(?:"(?:[^"\\]|\\.)*"|'[^']*'|[^\s&,;}\]"'<]+))"), R"($1***)", ""},
      // HTTP authorisation header
      {R"((\bBearer\s+)[A-Za-z0-9._~+/=-]+)", R"($1***)", "bearer"},
  };
  std::vector<Rule> rules;
  for (const auto& [source, replacement, needed] : sources) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(source), UREGEX_CASE_INSENSITIVE, parseError, status));
    if (U_FAILURE(status)) ::abort();  // a pattern of ours that does not compile is a build defect
    rules.push_back({std::move(pattern), icu::UnicodeString::fromUTF8(replacement), needed});
  }
  return rules;
}

struct RuleTable {
  const std::vector<Rule> rules = makeRules();
};

const std::vector<Rule>& rules() { return rt::untilExit<RuleTable>().rules; }

// Most lines name no secret at all; they skip the regular expressions.
bool mayHoldSecret(std::string_view lower) {
  static constexpr std::string_view kHints[] = {"pass", "pwd", "token", "secret", "key", "bearer", "openid", "open_id"};
  return std::any_of(std::begin(kHints), std::end(kHints),
                     [&](std::string_view hint) { return lower.find(hint) != std::string_view::npos; });
}

// Whether the rule can match: its needed text is there, and a key-and-value
// rule (nothing needed) has a separator to work with. A replacement only
// brings in text of the line itself and "***", so what the logged line
// lacks, no rule adds for a later one.
bool ruleMayMatch(const Rule& rule, std::string_view lower) {
  if (!rule.needed.empty()) return lower.find(rule.needed) != std::string_view::npos;
  return lower.find_first_of("=:") != std::string_view::npos;
}

bool secretWordChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// Where a key-and-value match can begin: a match is a word of [A-Za-z0-9_]
// ending in a secret key name, after a word boundary, so it starts where such
// a word starts. Words are compared in ASCII lower case.
std::vector<int32_t> keyValueStarts(const icu::UnicodeString& line) {
  static constexpr std::u16string_view kKeyEnds[] = {u"password", u"passwd",     u"pwd",    u"token",
                                                      u"secret",   u"clientkey",  u"client_key", u"apikey",
                                                      u"api_key",  u"openid",     u"open_id"};
  std::vector<int32_t> starts;
  std::u16string word;
  const int32_t length = line.length();
  for (int32_t i = 0; i < length;) {
    if (!secretWordChar(line.charAt(i))) {
      ++i;
      continue;
    }
    const int32_t start = i;
    word.clear();
    for (; i < length && secretWordChar(line.charAt(i)); ++i) {
      const char16_t c = line.charAt(i);
      word.push_back(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c);
    }
    const std::u16string_view w = word;
    if (std::any_of(std::begin(kKeyEnds), std::end(kKeyEnds), [&](std::u16string_view end) {
          return w.size() >= end.size() && w.substr(w.size() - end.size()) == end;
        }))
      starts.push_back(start);
  }
  return starts;
}

// The key-and-value rule, tried only where a match can begin: the same
// replacements as replaceAll, leftmost first, without running the expression
// at every position of the line.
icu::UnicodeString replaceKeyValues(const Rule& rule, const icu::UnicodeString& line, UErrorCode& status) {
  const std::vector<int32_t> starts = keyValueStarts(line);
  if (starts.empty()) return line;
  std::unique_ptr<icu::RegexMatcher> matcher(rule.pattern->matcher(line, status));
  if (U_FAILURE(status)) return line;
  icu::UnicodeString out;
  int32_t copied = 0;
  for (int32_t start : starts) {
    if (start < copied) continue;
    if (!matcher->lookingAt(start, status) || U_FAILURE(status)) continue;
    out.append(line, copied, start - copied);
    icu::UnicodeString group = matcher->group(1, status);
    out.append(group).append(u"***");
    copied = matcher->end(status);
    if (U_FAILURE(status)) return line;
  }
  out.append(line, copied, line.length() - copied);
  return out;
}

bool asciiWordByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The regular expressions' \s within ASCII: tab, line feed, vertical tab,
// form feed, carriage return and space.
bool asciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool beyondAscii(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// The length of the secret's value at i: a double-quoted text with backslash
// escapes (a backslash does not escape a line end), a single-quoted text, or
// a run up to a space or one of &,;}]"'<. Zero when there is none; nothing
// when a character beyond ASCII decides it (a space or line end of its own).
std::optional<size_t> plainValueLength(std::string_view s, size_t i) {
  if (i >= s.size()) return 0;
  if (s[i] == '"') {
    for (size_t j = i + 1; j < s.size(); ++j) {
      if (s[j] == '"') return j + 1 - i;
      if (s[j] == '\\') {
        if (j + 1 >= s.size() || (s[j + 1] >= '\n' && s[j + 1] <= '\r')) return 0;
        if (beyondAscii(s[j + 1])) return std::nullopt;
        ++j;
      }
    }
    return 0;
  }
  if (s[i] == '\'') {
    const size_t close = s.find('\'', i + 1);
    return close == std::string_view::npos ? 0 : close + 1 - i;
  }
  constexpr std::string_view kEnds = "&,;}]\"'<";
  size_t j = i;
  for (; j < s.size() && !asciiSpace(s[j]) && kEnds.find(s[j]) == std::string_view::npos; ++j) {
    if (beyondAscii(s[j])) return std::nullopt;
  }
  return j - i;
}

// The key-and-value rule by a plain scan, as the expression replaces: each
// word ending in a secret key name, then a separator ("=" or ":", with spaces
// around) and a value, has its value replaced by "***". Nothing when a
// character beyond ASCII stands where it could change the outcome (a letter
// before or inside the key, a space of its own, a case folding to a key's
// letter); the expression decides those lines. Request URLs and form texts,
// most of what is logged, are decided here.
std::optional<std::string> replaceKeyValuesPlain(std::string_view s) {
  static constexpr std::string_view kKeyEnds[] = {"password", "passwd",  "pwd",    "token",  "secret", "clientkey",
                                                  "client_key", "apikey", "api_key", "openid", "open_id"};
  std::string out;
  size_t copied = 0;
  char word[16];
  for (size_t i = 0; i < s.size();) {
    if (!asciiWordByte(s[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < s.size() && asciiWordByte(s[i])) ++i;
    size_t j = i;
    while (j < s.size() && asciiSpace(s[j])) ++j;
    const bool separator = j < s.size() && (s[j] == '=' || s[j] == ':');
    const bool undecided = j < s.size() && beyondAscii(s[j]);
    if (start > 0 && beyondAscii(s[start - 1])) {
      if (separator || undecided) return std::nullopt;
      continue;
    }
    // The word's last letters, in lower case, to compare with the key names.
    const size_t tail = std::min(i - start, sizeof word);
    for (size_t k = 0; k < tail; ++k) word[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i - tail + k])));
    const std::string_view end(word, tail);
    if (std::none_of(std::begin(kKeyEnds), std::end(kKeyEnds), [&](std::string_view key) { return end.ends_with(key); }))
      continue;
    if (undecided) return std::nullopt;
    if (!separator) continue;
    ++j;
    while (j < s.size() && asciiSpace(s[j])) ++j;
    const std::optional<size_t> value = plainValueLength(s, j);
    if (!value) return std::nullopt;
    if (*value == 0) continue;
    out.append(s, copied, j - copied).append("***");
    i = copied = j + *value;
  }
  if (copied == 0) return std::string(s);
  out.append(s, copied);
  return out;
}

}  // namespace

std::string redactSecrets(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (!mayHoldSecret(lower)) return std::string(text);
  constexpr const char* kWithheld = "<log line withheld: cannot scan it for secrets>";
  if (text.size() > static_cast<size_t>(INT32_MAX)) return kWithheld;
  std::string current(text);                // the line, unless it is in `line`
  std::optional<icu::UnicodeString> line;  // the line, while the expressions work on it
  for (const Rule& rule : rules()) {
    if (!ruleMayMatch(rule, lower)) continue;
    if (rule.needed.empty()) {
      if (line) {
        current.clear();
        line->toUTF8String(current);
      }
      if (std::optional<std::string> replaced = replaceKeyValuesPlain(current)) {
        current = std::move(*replaced);
        line.reset();
        continue;
      }
    }
    if (!line) line = icu::UnicodeString::fromUTF8(icu::StringPiece(current.data(), static_cast<int32_t>(current.size())));
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString replaced;
    if (rule.needed.empty()) {
      replaced = replaceKeyValues(rule, *line, status);
    } else {
      std::unique_ptr<icu::RegexMatcher> matcher(rule.pattern->matcher(*line, status));
      if (U_SUCCESS(status)) replaced = matcher->replaceAll(rule.replacement, status);
    }
    if (U_FAILURE(status)) return kWithheld;
    *line = std::move(replaced);
  }
  if (!line) return current;
  std::string out;
  line->toUTF8String(out);
  return out;
}

}  // namespace rt
