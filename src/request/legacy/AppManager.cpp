/*
 * Copies login dictionaries into the user defaults, builds and applies the sensitive-word filter,
 * and writes the exception log. The filter runs in two stages: loadFilterWords turns the bundled
 * list into one pattern and stores it in the instance, and analyzeText compiles that pattern at
 * each call. Until a pattern is set, texts pass through unchanged.
 */
#include "request/legacy/AppManager.h"

#include <string_view>

#include "foundation/files/PrivateFiles.h"
#include "foundation/support/SharedInstance.h"
#include "platform/runtime/app/Bundle.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/text/Regex.h"
#include "platform/runtime/text/StringOps.h"

std::shared_ptr<AppManager> AppManager::sharedAppManger() { return SharedInstance<AppManager>::get(); }

void AppManager::setValue(const rt::Json& value, const std::string& key) {
  // Skipping null leaves an earlier value under the key in place, so a partial login dictionary
  // erases nothing.
  if (value.is_null()) return;
  auto& defaults = rt::UserDefaults::standard();
  defaults.setObject(key, value);
  (void)defaults.synchronize();
}

void AppManager::setLoginAgoInfo(const rt::Json& dict) {
  if (!dict.is_object()) return;
  for (const auto& [key, value] : dict.items()) setValue(value, key);
}

void AppManager::setLoginInfo(const rt::Json& dict) { setLoginAgoInfo(dict); }

void AppManager::setUserInfo(const rt::Json& dict) { setLoginAgoInfo(dict); }

std::optional<std::string> AppManager::setFilterWordRegularStr1(const std::string&) const {
  auto path = rt::Bundle::main().pathForResource(kFilterWordResource, "txt");
  if (!path) return std::nullopt;
  auto text = rt::Files::readAll(*path);
  if (!text.ok()) return std::nullopt;
  return text.value();
}

// The pattern is stored only after every check has passed, so a failed load keeps the previous
// one.
bool AppManager::loadFilterWords() {
  auto list = setFilterWordRegularStr1();
  if (!list) return false;
  std::string pattern = filterPatternFromList(*list);
  if (pattern.empty()) return false;
  setFilterWordRegularStr(std::move(pattern));
  return true;
}

// The lines "foo", "#x" and "a.b" give "foo|a\.b".
std::string AppManager::filterPatternFromList(const std::string& list) {
  static constexpr std::string_view kSpecial = "\\^$.|?*+()[]{}-/#&~";
  std::string pattern;
  for (const auto& rawLine : rt::split(list, "\n")) {
    const std::string word = rt::trimWhitespace(rawLine);
    if (word.empty() || word.front() == '#') continue;
    if (!pattern.empty()) pattern += "|";
    for (char c : word) {
      // Without the backslash a listed "." would match any character. The escaped characters are
      // all ASCII, so multi-byte UTF-8 characters are copied intact.
      if (kSpecial.find(c) != std::string_view::npos) pattern += '\\';
      pattern += c;
    }
  }
  return pattern;
}

std::string AppManager::analyzeText(const std::string& text) const {
  // Works on its own copy, so a pattern set meanwhile by another thread cannot disturb this call.
  const std::string pattern = filterWordRegularStr();
  if (pattern.empty()) return text;
  auto regex = rt::Regex::create(pattern, rt::Regex::CaseInsensitive);
  if (!regex.ok()) return text;
  auto replaced = regex->replace(text, "*");
  return replaced.ok() ? replaced.value() : text;
}

void AppManager::ExceptionLog(const std::string& className, const std::string& selector) {
  const std::string entry = "className:" + className + "  =======  fromSelector:" + selector;
  // Owner-only from creation: the entry names what the user was doing.
  (void)rt::Files::writeAtomically(rt::Home::shared().documents() / kExceptionLogFile, entry, PrivateFiles::kFileMode);
}
