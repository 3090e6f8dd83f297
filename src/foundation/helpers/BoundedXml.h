#pragma once

// BoundedXml: an XML document that a server sent, read on libxml2 within
// bounds, so a small hostile reply cannot grow into a huge text. The bytes
// are parsed without network access and without replacing entity references
// (no XML_PARSE_NOENT, no XML_PARSE_HUGE, no DTD loading): the tree keeps
// the references, and libxml2's own checks refuse reference loops and dense
// nesting. Texts are then gathered by text(), never by xmlNodeGetContent(),
// which would expand every reference without limit: a node's text may reach
// kMaxTextBytes, and all the text that entity references supply, over every
// read of one document, kMaxEntityTextBytes. Past either bound the read fails.
//
// One document per object, owned by it; not shared between threads. Failures
// are values in the domain kDomain.

#include <libxml/tree.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/core/Status.h"

class BoundedXml {
 public:
  static constexpr const char* kDomain = "BoundedXml";
  enum Code : long { kNotXml = 1, kDocumentTooLarge = 2, kTextTooLarge = 3, kEntitiesTooLarge = 4 };

  static constexpr std::size_t kMaxDocumentBytes = 2 * 1024 * 1024;
  static constexpr std::size_t kMaxTextBytes = 256 * 1024;
  static constexpr std::size_t kMaxEntityTextBytes = 256 * 1024;

  // The document of the bytes, or why there is none (kNotXml with libxml2's
  // message, or kDocumentTooLarge).
  static rt::Result<BoundedXml> parse(std::string_view bytes);

  // The root element; never null for a parsed document.
  const xmlNode* root() const { return xmlDocGetRootElement(doc_.get()); }
  // The node's text as xmlNodeGetContent() gives it (the texts of its
  // descendants, entity references as their replacement), within the bounds.
  rt::Result<std::string> text(const xmlNode* node);

 private:
  struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
  };

  explicit BoundedXml(xmlDoc* doc) : doc_(doc) {}
  rt::Status gather(const xmlNode* node, int entityDepth, std::string& out);

  std::unique_ptr<xmlDoc, DocFree> doc_;
  std::size_t entityTextLeft_ = kMaxEntityTextBytes;
};
