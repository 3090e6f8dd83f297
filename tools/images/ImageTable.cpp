/*
 * Turns the table's text into rows and finds a row again by its image's name. parse() splits each
 * line into words, reads the optional size and the fields, then files the row under fileKey() of
 * its name. A faulty line is reported and left out, and reading goes on with the next. find()
 * sends its name through the same fileKey(), so different spellings meet. byKey_ holds positions
 * in rows_, so rows may only be appended.
 */
#include "tools/images/ImageTable.h"

#include <cstdlib>
#include <sstream>

namespace images {

namespace {

// Splits a row into blank-separated words; a double-quoted stretch keeps its
// blanks (the quotes are dropped). False on an unterminated quote.
bool tableSplitWords(const std::string& line, std::vector<std::string>& words) {
  // A quote begins a word by itself and protects the blanks up to its partner: title="Log in"
  // becomes the one word title=Log in. A carriage return counts as a blank, so CRLF line ends
  // leave nothing on the last word.
  std::string word;
  bool quoted = false, inWord = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return !quoted;
}

bool tableParseSize(const std::string& word, double& width, double& height) {
  const size_t x = word.find('x');
  if (x == std::string::npos || x == 0 || x + 1 == word.size()) return false;
  char* end = nullptr;
  width = std::strtod(word.c_str(), &end);
  // The first number must stop exactly at the x: 120x44 gives 120 and 44, while 12ax44 stops at
  // the a and is refused.
  if (end != word.c_str() + x) return false;
  height = std::strtod(word.c_str() + x + 1, &end);
  return *end == '\0' && width > 0 && height > 0;
}

}  // namespace

std::string ImageRow::field(std::string_view key, std::string fallback) const {
  auto it = fields.find(key);
  return it == fields.end() ? fallback : it->second;
}

std::string ImageRow::base() const {
  const std::string key = ImageTable::fileKey(name);
  // fileKey() puts an extension on every name, so rfind() here finds a dot.
  return key.substr(0, key.rfind('.'));
}

std::string ImageRow::extension() const {
  const std::string key = ImageTable::fileKey(name);
  return key.substr(key.rfind('.') + 1);
}

std::string ImageTable::fileKey(std::string_view name) {
  std::string base(name), extension = "png";
  for (const char* known : {".png", ".jpg", ".jpeg", ".gif"}) {
    if (base.ends_with(known)) {
      extension = std::string(known + 1);
      base.resize(base.size() - extension.size() - 1);
      break;
    }
  }
  if (base.ends_with("@2x")) base.resize(base.size() - 3);
  return base + "." + extension;
}

std::vector<std::string> ImageTable::parse(std::string_view text) {
  std::vector<std::string> errors;
  std::istringstream lines{std::string(text)};
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    std::vector<std::string> words;
    const std::string where = "line " + std::to_string(number) + ": ";
    if (!tableSplitWords(line, words)) {
      errors.push_back(where + "unterminated quote");
      continue;
    }
    if (words.empty() || words.front().front() == '#') continue;
    if (words.size() < 2) {
      errors.push_back(where + "\"" + words.front() + "\" has no recipe");
      continue;
    }
    ImageRow row;
    row.line = number;
    row.name = words[0];
    row.recipe = words[1];
    size_t next = 2;
    if (next < words.size() && words[next].find('=') == std::string::npos) {
      if (!tableParseSize(words[next], row.width, row.height)) {
        errors.push_back(where + "\"" + words[next] + "\" is not a size WxH");
        continue;
      }
      ++next;
    }
    bool ok = true;
    for (; next < words.size(); ++next) {
      const size_t equals = words[next].find('=');
      if (equals == std::string::npos || equals == 0) {
        errors.push_back(where + "\"" + words[next] + "\" is not key=value");
        ok = false;
        break;
      }
      // Splits at the first =, so a=b=c gives a the value b=c; a repeated key keeps its last
      // value.
      row.fields[words[next].substr(0, equals)] = words[next].substr(equals + 1);
    }
    if (!ok) continue;
    const std::string key = fileKey(row.name);
    if (auto it = byKey_.find(key); it != byKey_.end()) {
      errors.push_back(where + "\"" + row.name + "\" draws the same file as line " +
                       std::to_string(rows_[it->second].line) + " (" + key + ")");
      continue;
    }
    byKey_.emplace(key, rows_.size());
    rows_.push_back(std::move(row));
  }
  return errors;
}

// The pointer leads into rows_, so a later parse() that adds rows can leave it dangling.
const ImageRow* ImageTable::find(std::string_view name) const {
  auto it = byKey_.find(fileKey(name));
  return it == byKey_.end() ? nullptr : &rows_[it->second];
}

}  // namespace images
