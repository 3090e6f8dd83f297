#pragma once

// Vocabulary: the Latin words of the texts the client's own string literals
// show a person (runs of two or more letters, lower-cased), read from its
// source trees. The client speaks Chinese, so those are the literals with a
// character beyond ASCII; literals of ASCII alone (keys, paths, messages for
// the developer), literals handed to the log and comments are left out. A word
// a person reads in an alert or a note that is not among them came from
// somewhere else: a bare word of code, a server's error field. Reading the
// sources takes seconds under the sanitizers, so the crawls share a list
// written once (write, read). A plain value.

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace crawl {

class Vocabulary {
 public:
  // The words of every .cpp and .h file below the folders; folders that do
  // not exist add nothing.
  static Vocabulary fromSources(const std::vector<std::filesystem::path>& folders);
  // A list of words, one a line, as write() leaves it; nothing when it cannot
  // be read.
  static std::optional<Vocabulary> read(const std::filesystem::path& list);
  bool write(const std::filesystem::path& list) const;
  // The words of the string literals in one source text.
  void addSource(std::string_view source);
  void addWord(std::string word);

  bool knows(std::string_view word) const;
  // The runs of Latin letters in `text` (two or more) the vocabulary lacks,
  // each once, in order.
  std::vector<std::string> unknownWords(std::string_view text) const;
  std::size_t size() const { return words_.size(); }

 private:
  void addLiteral(std::string_view literal);
  std::set<std::string, std::less<>> words_;
};

}  // namespace crawl
