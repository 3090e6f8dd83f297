/*
 * Takes a script line apart into a command word and its argument text, reads numbers out of
 * arguments, and builds the texts that list the commands. The help text and the list of names both
 * come from one table, so a row added there shows up in both. The splitting does not look at that
 * table, so an unknown word comes back like a known one.
 */
#include "platform/ui/driver/ScriptCommands.h"

#include <cstdlib>
#include <iterator>

#include <fmt/format.h>

namespace ui::script {

namespace {

// Every command and how it is written, in the order "help" lists them.
constexpr std::pair<const char*, const char*> kCommandUsages[] = {
    {"tree", "tree"},
    {"tap", "tap <tag, text or class>"},
    {"tap-at", "tap-at <x> <y>"},
    {"longpress", "longpress <tag, text or class>"},
    {"hold", "hold <seconds> <tag, text or class>"},
    {"field", "field <n>"},
    {"type", "type <text>"},
    {"backspace", "backspace [n]"},
    {"clear", "clear"},
    {"return", "return"},
    {"swipe", "swipe left|right|up|down"},
    {"back", "back"},
    {"button", "button <n>"},
    {"idle", "idle [ms]"},
    {"wait", "wait <text>"},
    {"gone", "gone <text>"},
    {"pages", "pages [ms]"},
    {"tabs", "tabs"},
    {"open-tabs", "open-tabs <prefix> [titles]"},
    {"png", "png <file>"},
    {"background", "background"},
    {"foreground", "foreground"},
    {"help", "help"},
    {"quit", "quit"},
};

}  // namespace

// Only the outer blanks go, so "  tap  Sign in " gives "tap" and "Sign in" with the inner space
// kept.
std::pair<std::string, std::string> splitCommand(const std::string& line) {
  const auto begin = line.find_first_not_of(" \t");
  if (begin == std::string::npos) return {};
  const auto end = line.find_first_of(" \t", begin);
  std::string word = line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
  std::string rest;
  if (end != std::string::npos) {
    const auto restBegin = line.find_first_not_of(" \t", end);
    if (restBegin != std::string::npos) {
      rest = line.substr(restBegin);
      // If the rest holds only line ends, the search gives npos, npos + 1 wraps to 0 and the erase
      // empties the string.
      rest.erase(rest.find_last_not_of(" \t\r\n") + 1);
    }
  }
  return {word, rest};
}

std::optional<long> wholeNumber(const std::string& text) {
  // Without this test an empty text would pass as 0, since strtol leaves end on the terminator.
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // strtol stops at the first character it cannot use: "12px" leaves end on 'p' and gives nothing,
  // while "-3" is accepted, so callers check the range.
  if (*end != '\0') return std::nullopt;
  return value;
}

std::string commandHelpText() {
  constexpr std::size_t kLineWidth = 96;
  constexpr std::size_t kIndent = 9;  // under the first command
  std::string text = "commands:";
  std::size_t width = text.size();
  for (std::size_t i = 0; i < std::size(kCommandUsages); ++i) {
    const std::string entry =
        fmt::format(" {}{}", kCommandUsages[i].second, i + 1 < std::size(kCommandUsages) ? " |" : "");
    // The width starts at 9 for "commands:"; " tree |" adds 7 and makes 16. An entry that would
    // pass 96 moves whole to a new line, whose count restarts at the indent.
    if (width + entry.size() > kLineWidth) {
      text += '\n' + std::string(kIndent, ' ');
      width = kIndent;
    }
    text += entry;
    width += entry.size();
  }
  return text;
}

std::string commandNames() {
  std::string names;
  for (const auto& [name, usage] : kCommandUsages) names += fmt::format("{}{}", names.empty() ? "" : ", ", name);
  return names;
}

}  // namespace ui::script
