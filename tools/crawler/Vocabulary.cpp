/*
 * Collects the Latin words found in a program's Chinese string literals and tells which words of a
 * given text are not among them. addSource walks the source as a small scanner, passing comments
 * and character literals by, and hands each literal outside a log statement to addLiteral, which
 * drops those of ASCII alone. Words are lower-cased on the way in and again on lookup, so case
 * never decides a match. The same set can be saved with write and loaded with read.
 */
#include "tools/crawler/Vocabulary.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace crawl {

namespace {

// Plain ranges do not depend on the locale, and the bytes of a Chinese character in UTF-8 match
// none of them, so such a character ends a word.
bool isLatin(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string lower(std::string_view word) {
  std::string text(word);
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Calls `each` with every run of two or more Latin letters in `text`.
template <typename Each>
void forEachWord(std::string_view text, Each each) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (!isLatin(text[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && isLatin(text[end])) ++end;
    // Single letters are passed over: "A班QQ" yields just "QQ".
    if (end - at >= 2) each(text.substr(at, end - at));
    at = end;
  }
}

bool isIdentifier(char c) { return isLatin(c) || c == '_' || (c >= '0' && c <= '9'); }

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

Vocabulary Vocabulary::fromSources(const std::vector<std::filesystem::path>& folders) {
  Vocabulary vocabulary;
  for (const auto& folder : folders) {
    std::error_code error;
    // The error code keeps a missing folder from throwing; the iterator is then already at its
    // end.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      const auto extension = it->path().extension();
      if (!it->is_regular_file(error) || (extension != ".cpp" && extension != ".h")) continue;
      std::ifstream in(it->path(), std::ios::binary);
      std::ostringstream source;
      source << in.rdbuf();
      vocabulary.addSource(source.str());
    }
  }
  return vocabulary;
}

std::optional<Vocabulary> Vocabulary::read(const std::filesystem::path& list) {
  std::ifstream in(list);
  if (!in) return std::nullopt;
  Vocabulary vocabulary;
  for (std::string word; std::getline(in, word);) {
    // addWord lower-cases again, so a list edited by hand still matches.
    if (!word.empty()) vocabulary.addWord(std::move(word));
  }
  return vocabulary;
}

bool Vocabulary::write(const std::filesystem::path& list) const {
  std::ofstream out(list);
  for (const auto& word : words_) out << word << "\n";
  return static_cast<bool>(out);
}

void Vocabulary::addWord(std::string word) { words_.insert(lower(word)); }

void Vocabulary::addLiteral(std::string_view literal) {
  // The client speaks Chinese: a text a person reads has a character beyond
  // ASCII, and Latin words in it ("QQ", "Kelpa") are its own. A literal of
  // ASCII alone is a key, a path or a message for the developer.
  if (std::none_of(literal.begin(), literal.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    return;
  // The literal "登录QQ" adds "qq".
  forEachWord(literal, [&](std::string_view word) { words_.insert(lower(word)); });
}

// One pass from left to right, where each branch consumes a whole token. Comments come first, so
// that a quote inside one does not open a literal. An unclosed block comment or raw string ends
// the scan, keeping the words found up to there.
void Vocabulary::addSource(std::string_view source) {
  // Most files hold no text beyond ASCII, so no literal of theirs counts.
  if (std::none_of(source.begin(), source.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    return;
  // A literal in a statement that names the log is never shown.
  bool logged = false;
  std::size_t at = 0;
  while (at < source.size()) {
    const char c = source[at];
    if (c == '/' && at + 1 < source.size() && source[at + 1] == '/') {
      at = source.find('\n', at);
      if (at == std::string_view::npos) break;
    } else if (c == '/' && at + 1 < source.size() && source[at + 1] == '*') {
      at = source.find("*/", at + 2);
      if (at == std::string_view::npos) break;
      at += 2;
    } else if (c == 'R' && at + 1 < source.size() && source[at + 1] == '"' &&
               (at == 0 || !isIdentifier(source[at - 1]) || source[at - 1] == '8' || source[at - 1] == 'u' ||
                source[at - 1] == 'U' || source[at - 1] == 'L')) {
      // What stands between the quote and the parenthesis is the raw string's delimiter:
      // R"x(...)x" ends at )x" and not at an earlier quote. The prefixes u8, u, U and L before the
      // R are let through.
      const std::size_t open = source.find('(', at + 2);
      if (open == std::string_view::npos) break;
      const std::string close = ")" + std::string(source.substr(at + 2, open - at - 2)) + "\"";
      const std::size_t end = source.find(close, open + 1);
      if (end == std::string_view::npos) break;
      if (!logged) addLiteral(source.substr(open + 1, end - open - 1));
      at = end + close.size();
    } else if (c == '"') {
      std::string literal;
      std::size_t end = at + 1;
      // A line end also stops the literal, so a stray quote cannot swallow the rest of the file.
      while (end < source.size() && source[end] != '"' && source[end] != '\n') {
        if (source[end] == '\\' && end + 1 < source.size()) {
          // An escape is no letter: "\n" says nothing of the words.
          const char kind = source[end + 1];
          end += 2;
          const std::size_t digits = kind == 'x' ? 8 : kind == 'u' ? 4 : kind == 'U' ? 8 : 0;
          for (std::size_t i = 0; i < digits && end < source.size() && isHex(source[end]); ++i) ++end;
          // The space keeps the letters on both sides apart: "OK\tGo" gives "ok" and "go", not
          // "okgo".
          literal += ' ';
          continue;
        }
        literal += source[end++];
      }
      if (!logged) addLiteral(literal);
      at = end + 1;
    } else if (c == '\'') {
      // A character literal (or a digit separator, which skips one digit).
      std::size_t end = at + 1;
      while (end < source.size() && source[end] != '\'' && source[end] != '\n') end += source[end] == '\\' ? 2 : 1;
      // Passing the whole character literal keeps '"' from opening a string.
      at = end + 1;
    } else {
      // Reached only outside literals and comments, so a semicolon inside a log message does not
      // end its statement.
      if (c == ';' || c == '{' || c == '}') logged = false;
      // The character before must not belong to a name, so XLOG_ does not count as the log.
      if (c == 'L' && (at == 0 || !isIdentifier(source[at - 1])) &&
          (source.compare(at, 5, "Log::") == 0 || source.compare(at, 4, "LOG_") == 0 ||
           source.compare(at, 4, "LOG(") == 0))
        logged = true;
      ++at;
    }
  }
}

bool Vocabulary::knows(std::string_view word) const { return words_.count(lower(word)) > 0; }

// Repeats are compared as written, so "Error" and "ERROR" are both listed if neither is known. The
// linear search keeps the order of the text.
std::vector<std::string> Vocabulary::unknownWords(std::string_view text) const {
  std::vector<std::string> unknown;
  forEachWord(text, [&](std::string_view word) {
    // This return leaves the lambda for the one word; the walk goes on with the next.
    if (knows(word)) return;
    std::string found(word);
    for (const auto& seen : unknown) {
      if (seen == found) return;
    }
    unknown.push_back(std::move(found));
  });
  return unknown;
}

}  // namespace crawl
