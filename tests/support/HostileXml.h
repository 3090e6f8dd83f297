#pragma once

// XML documents built to blow up a reader that expands entity references
// without a bound, for tests of the XML readers.

#include <cstddef>
#include <string>

namespace testing_support {

// About `bytes` bytes: one entity whose text is half the document, then, as
// the text of <root><field>, as many references to it as fill the other half.
// Expanded, 80 KB become some 550 MB. Before the field come the elements
// `before` (e.g. "<MsgType>text</MsgType>").
inline std::string wideEntityDocument(std::size_t bytes, const std::string& root, const std::string& field,
                                      const std::string& before = "") {
  std::string head = "<?xml version=\"1.0\"?>\n<!DOCTYPE " + root + " [\n<!ENTITY a \"" +
                     std::string(bytes / 2, 'x') + "\">\n]>\n<" + root + ">" + before + "<" + field + ">";
  const std::string tail = "</" + field + "></" + root + ">\n";
  const std::size_t room = bytes > head.size() + tail.size() ? bytes - head.size() - tail.size() : 0;
  std::string doc = head;
  for (std::size_t i = 0; i + 3 <= room; i += 3) doc += "&a;";
  return doc + tail;
}

// The classic nested form: ten entities, each ten references to the one before.
inline std::string nestedEntityDocument(const std::string& root, const std::string& field) {
  std::string doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE " + root + " [\n<!ENTITY e0 \"lol\">\n";
  for (int i = 1; i <= 9; ++i) {
    doc += "<!ENTITY e" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) doc += "&e" + std::to_string(i - 1) + ";";
    doc += "\">\n";
  }
  return doc + "]>\n<" + root + "><" + field + ">&e9;</" + field + "></" + root + ">\n";
}

}  // namespace testing_support
