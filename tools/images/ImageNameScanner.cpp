/*
 * Searches C++ source as plain text, without parsing it, for literals that name images.
 * scanFolders gathers and sorts the files and passes each one's text to scanText, which makes two
 * passes: first the arguments of loading calls, then constants assigned a literal. Results of one
 * text therefore come in two runs, each in source order, rather than in one run by line.
 */
#include "tools/images/ImageNameScanner.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace images {

namespace {

constexpr const char* kScannerCalls[] = {"Image::named",        "imageNamed",       "imageWithName",
                                         "imageWithNamePNG",    "imageWithNameJPG", "imageWithName2xPNG",
                                         "getImageWithImageName"};

bool scannerIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

size_t scannerSkipSpace(const std::string& source, size_t at) {
  while (at < source.size() && std::isspace(static_cast<unsigned char>(source[at]))) ++at;
  return at;
}

// Offsets just past the "(" of every loading call, in source order.
std::vector<size_t> scannerCallArguments(const std::string& source) {
  std::vector<size_t> found;
  // imageWithName is also the start of imageWithNamePNG, but there the next character is P and not
  // a parenthesis, so the longer call is recorded once, under its own name.
  for (const char* call : kScannerCalls) {
    const std::string name(call);
    for (size_t at = source.find(name); at != std::string::npos; at = source.find(name, at + 1)) {
      // Skips a match inside a longer identifier such as myimageNamed; a colon before the name is
      // no identifier character, so qualified calls pass.
      if (at > 0 && scannerIdentifierChar(source[at - 1])) continue;
      const size_t open = scannerSkipSpace(source, at + name.size());
      if (open < source.size() && source[open] == '(') found.push_back(open + 1);
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

int scannerLineOf(std::string_view text, size_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

bool scannerIsFormat(const std::string& literal) {
  // One percent sign or opening brace anywhere is enough to treat the literal as a format.
  return literal.empty() || literal.find('%') != std::string::npos || literal.find('{') != std::string::npos;
}

// A literal joined to others by "+" (a suffix such as "@2x") is part of a
// name built at run time, not a name.
bool scannerIsJoined(const std::string& source, size_t openQuote, size_t closeQuote) {
  size_t before = openQuote;
  while (before > 0 && std::isspace(static_cast<unsigned char>(source[before - 1]))) --before;
  // Looks at the nearest character that is not a space on each side, so a plus on the previous or
  // next line counts too.
  size_t after = closeQuote + 1;
  while (after < source.size() && std::isspace(static_cast<unsigned char>(source[after]))) ++after;
  return (before > 0 && source[before - 1] == '+') || (after < source.size() && source[after] == '+');
}

}  // namespace

std::vector<FoundImageName> ImageNameScanner::scanText(std::string_view text, const std::string& file) {
  std::vector<FoundImageName> found;
  const std::string source(text);
  for (size_t at : scannerCallArguments(source)) {
    // The argument list up to its closing parenthesis; every literal in it
    // (a conditional may choose between two names) is a name.
    int depth = 1;
    // Starts at depth 1, just inside the call's parenthesis. Literals are consumed whole, with a
    // backslash skipping the character after it, so parentheses and escaped quotes inside them do
    // not disturb the depth.
    while (at < source.size() && depth > 0) {
      const char c = source[at];
      if (c == '"') {
        const size_t start = ++at;
        while (at < source.size() && source[at] != '"') at += (source[at] == '\\') ? 2 : 1;
        const std::string literal = source.substr(start, at - start);
        if (!scannerIsFormat(literal) && !scannerIsJoined(source, start - 1, at)) {
          found.push_back({file, scannerLineOf(text, start), literal});
        }
      } else if (c == '(') {
        ++depth;
      } else if (c == ')') {
        --depth;
      }
      ++at;
    }
  }
  // Constants: an identifier k...ImageName... given a literal.
  for (size_t at = source.find("ImageName"); at != std::string::npos; at = source.find("ImageName", at + 1)) {
    size_t begin = at;
    while (begin > 0 && scannerIdentifierChar(source[begin - 1])) --begin;
    size_t end = at;
    while (end < source.size() && scannerIdentifierChar(source[end])) ++end;
    // The identifier has to begin with k and must not follow a colon.
    if (source[begin] != 'k' || (begin > 0 && source[begin - 1] == ':')) continue;
    size_t quote = scannerSkipSpace(source, end);
    // A comparison with == drops out below, since a second = follows where the quote has to be.
    if (quote >= source.size() || source[quote] != '=') continue;
    quote = scannerSkipSpace(source, quote + 1);
    if (quote >= source.size() || source[quote] != '"') continue;
    const size_t close = source.find('"', quote + 1);
    if (close == std::string::npos) continue;
    const std::string literal = source.substr(quote + 1, close - quote - 1);
    if (!scannerIsFormat(literal)) found.push_back({file, scannerLineOf(text, quote + 1), literal});
    // Continues after the whole identifier, so one that contains ImageName twice is reported once.
    at = end;
  }
  return found;
}

std::vector<FoundImageName> ImageNameScanner::scanFolders(const std::vector<std::filesystem::path>& folders) {
  std::vector<std::filesystem::path> files;
  for (const auto& folder : folders) {
    std::error_code ec;
    // A folder that cannot be opened contributes no files, and an error while advancing ends that
    // folder's walk.
    for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const auto extension = it->path().extension();
      if (it->is_regular_file() && (extension == ".cpp" || extension == ".h")) files.push_back(it->path());
    }
  }
  // Directory iteration has no specified order; sorting keeps the results the same from run to
  // run.
  std::sort(files.begin(), files.end());
  std::vector<FoundImageName> found;
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    auto names = scanText(text.str(), path.string());
    found.insert(found.end(), names.begin(), names.end());
  }
  return found;
}

}  // namespace images
