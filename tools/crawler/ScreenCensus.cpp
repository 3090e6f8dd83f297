/*
 * Works out which classes are screens from a flat run of tokens, without parsing C++ in full.
 * addSource() passes a text through codeOf() and tokensOf() and records direct bases, screen
 * folder classes and classes made; screens() then follows the bases up to the root. A base may be
 * declared in a source added later, so screens() gives the full answer only after the last
 * addSource(). Classes are keyed by bare name, so namesakes in different namespaces share one
 * entry.
 */
#include "tools/crawler/ScreenCensus.h"

#include <cctype>
#include <fstream>
#include <functional>
#include <sstream>

namespace crawl {

namespace {

constexpr const char* kRoot = "ViewController";

// The cast matters for UTF-8 text: isalnum() is undefined for a negative char.
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The code without its comments and with each string or character literal
// emptied.
std::string codeOf(const std::string& text) {
  std::string code;
  code.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, "//") == 0) {
      i = text.find('\n', i);
      if (i == std::string::npos) break;
    } else if (text.compare(i, 2, "/*") == 0) {
      const auto end = text.find("*/", i + 2);
      i = end == std::string::npos ? text.size() : end + 2;
      code += ' ';
    } else if (text.compare(i, 2, "R\"") == 0 && (i == 0 || !isWordChar(text[i - 1]))) {
      const auto open = text.find('(', i + 2);
      if (open == std::string::npos) break;
      // A raw string ends only at its own delimiter: for R"ab(x)ab" the text looked for is )ab",
      // so quotes inside it do not end it.
      const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
      const auto end = text.find(close, open);
      i = end == std::string::npos ? text.size() : end + close.size();
      code += "\"\"";
    } else if (text[i] == '"' || (text[i] == '\'' && (i == 0 || !isWordChar(text[i - 1])))) {
      // A ' right after a word character is a digit separator, as in 1'000, and does not come
      // here. A backslash skips the character after it, and a newline ends an unclosed literal.
      const char quote = text[i++];
      while (i < text.size() && text[i] != quote && text[i] != '\n') i += text[i] == '\\' ? 2 : 1;
      ++i;
      code += quote;
      code += quote;
    } else {
      code += text[i++];
    }
  }
  return code;
}

// Identifiers, "::" and single punctuation characters.
std::vector<std::string> tokensOf(const std::string& code) {
  std::vector<std::string> tokens;
  for (std::size_t i = 0; i < code.size();) {
    const char c = code[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (isWordChar(c)) {
      std::size_t end = i;
      while (end < code.size() && isWordChar(code[end])) ++end;
      tokens.push_back(code.substr(i, end - i));
      i = end;
    } else if (code.compare(i, 2, "::") == 0) {
      // Kept as one token so that a single ":" after a class name can only be the start of its
      // base list.
      tokens.emplace_back("::");
      i += 2;
    } else {
      // A ">>" becomes two ">" tokens, so nested template arguments close one level at a time.
      tokens.emplace_back(1, c);
      ++i;
    }
  }
  return tokens;
}

bool isIdentifier(const std::string& token) {
  return !token.empty() && (std::isalpha(static_cast<unsigned char>(token[0])) || token[0] == '_');
}

// The class a type names, without namespaces and template arguments:
// "public ui::ViewController" → ViewController, "ShareOf<X>" → ShareOf.
std::string classNamed(const std::vector<std::string>& tokens, std::size_t begin, std::size_t end) {
  std::string name;
  for (std::size_t i = begin; i < end && tokens[i] != "<"; ++i) {
    const auto& token = tokens[i];
    if (token == "public" || token == "protected" || token == "private" || token == "virtual") continue;
    if (isIdentifier(token)) name = token;
  }
  return name;
}

// The index of the '>' closing the '<' at `open`, or tokens.size().
std::size_t closingAngle(const std::vector<std::string>& tokens, std::size_t open) {
  // For make<Box<X>>( the depth goes 1, 2, 1, 0 and the last ">" is returned. A ";" or "{" before
  // that means the "<" was a comparison, not a template.
  int depth = 0;
  for (std::size_t i = open; i < tokens.size(); ++i) {
    if (tokens[i] == "<" || tokens[i] == "(") ++depth;
    if (tokens[i] == ">" || tokens[i] == ")") --depth;
    if (depth == 0) return i;
    if (tokens[i] == ";" || tokens[i] == "{") break;
  }
  return tokens.size();
}

bool makes(const std::string& call) {
  return call == "make" || call == "make_shared" || call.starts_with("register");
}

}  // namespace

void ScreenCensus::addSource(const std::string& text, bool listsScreens) {
  const auto tokens = tokensOf(codeOf(text));
  for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
    if ((tokens[i] == "class" || tokens[i] == "struct") && isIdentifier(tokens[i + 1])) {
      std::size_t at = i + 2;
      if (tokens[at] == "final") ++at;
      // Forward declarations, template parameters and classes without bases stop here. An enum
      // class with an underlying type passes, but its "base", such as int, does not lead to the
      // root.
      if (at >= tokens.size() || tokens[at] != ":") continue;
      std::size_t end = at + 1;
      while (end < tokens.size() && tokens[end] != "{" && tokens[end] != ";") ++end;
      if (end == tokens.size() || tokens[end] != "{") continue;
      auto& bases = bases_[tokens[i + 1]];
      int depth = 0;
      std::size_t from = at + 1;
      // Runs up to and including the "{", which closes the last base as a comma closes the others.
      // Commas inside template arguments do not split: "Base<A, B>, C" gives Base and C.
      for (std::size_t k = at + 1; k <= end; ++k) {
        if (tokens[k] == "<") ++depth;
        if (tokens[k] == ">") --depth;
        if (k == end || (depth == 0 && tokens[k] == ",")) {
          if (auto base = classNamed(tokens, from, k); !base.empty()) bases.insert(base);
          from = k + 1;
        }
      }
      if (listsScreens) screenFolderClasses_.insert(tokens[i + 1]);
    } else if (makes(tokens[i]) && tokens[i + 1] == "<") {
      const std::size_t close = closingAngle(tokens, i + 1);
      if (close + 1 >= tokens.size() || tokens[close + 1] != "(") continue;
      // Only the first template argument names the class made; stopping at a comma nested deeper
      // does no harm, as classNamed() reads no further than the "<".
      std::size_t argumentEnd = i + 2;
      while (argumentEnd < close && tokens[argumentEnd] != ",") ++argumentEnd;
      if (auto made = classNamed(tokens, i + 2, argumentEnd); !made.empty()) made_.insert(made);
    }
  }
}

std::set<std::string> ScreenCensus::screens() const {
  std::map<std::string, bool> derives;
  std::function<bool(const std::string&, int)> fromRoot = [&](const std::string& name, int depth) {
    if (name == kRoot) return true;
    // Without namespaces, "class Label : public ui::Label" makes Label its own base; the limit
    // ends such circles.
    if (depth > 64) return false;
    if (auto known = derives.find(name); known != derives.end()) return known->second;
    bool result = false;
    if (auto found = bases_.find(name); found != bases_.end()) {
      for (const auto& base : found->second) result = result || fromRoot(base, depth + 1);
    }
    derives[name] = result;
    return result;
  };
  std::set<std::string> derived;
  for (const auto& [name, bases] : bases_) {
    if (name != kRoot && fromRoot(name, 0)) derived.insert(name);
  }
  std::set<std::string> baseOfAScreen;
  for (const auto& name : derived) {
    for (const auto& base : bases_.at(name)) baseOfAScreen.insert(base);
  }
  std::set<std::string> screens;
  for (const auto& name : derived) {
    // With A deriving from ViewController and B from A, B is listed at once, but A, being a base,
    // only if it was seen made.
    if (screenFolderClasses_.count(name) && (!baseOfAScreen.count(name) || made_.count(name))) screens.insert(name);
  }
  return screens;
}

rt::Result<ScreenCensus> ScreenCensus::read(const std::vector<std::filesystem::path>& screenFolders,
                                            const std::vector<std::filesystem::path>& baseFolders) {
  ScreenCensus census;
  for (const bool listsScreens : {true, false}) {
    for (const auto& folder : listsScreens ? screenFolders : baseFolders) {
      std::error_code error;
      std::vector<std::filesystem::path> files;
      for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
           it.increment(error)) {
        const auto extension = it->path().extension();
        if (it->is_regular_file(error) && (extension == ".h" || extension == ".cpp")) files.push_back(it->path());
      }
      // A failed step also ends the loop, so only `error` tells a folder read in full from one cut
      // short, whose screens would go missing unnoticed.
      if (error) return rt::Status::Error("crawler", 4, "cannot read the folder " + folder.string());
      for (const auto& file : files) {
        std::ifstream in(file);
        if (!in) return rt::Status::Error("crawler", 4, "cannot read " + file.string());
        std::stringstream text;
        text << in.rdbuf();
        census.addSource(text.str(), listsScreens);
      }
    }
  }
  return census;
}

}  // namespace crawl
