/*
 * Parses XML into a tree that still holds its entity references, then collects text from it under
 * size limits. parse() checks the size, runs libxml2 and returns the owning document; text() walks
 * a node through the recursive gather(), which appends to one output string. The allowance for
 * entity text belongs to the document and is never refilled, so earlier text() calls reduce what
 * later ones may use.
 */
#include "foundation/helpers/BoundedXml.h"

#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cstring>
#include <mutex>

namespace {

// libxml2 nests entities no deeper than this either.
constexpr int kMaxEntityDepth = 40;

// Not XML_PARSE_NOENT (references stay references), not XML_PARSE_HUGE (the
// parser keeps its own limits), no DTD loading, no network.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// Frees the parser only; the tree it returned belongs to the BoundedXml and outlives it.
struct ContextFree {
  void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

rt::Status failure(BoundedXml::Code code, std::string message) {
  return rt::Status::Error(BoundedXml::kDomain, code, std::move(message));
}

std::string nameOf(const xmlNode* node) {
  return node && node->name ? reinterpret_cast<const char*>(node->name) : "";
}

}  // namespace

rt::Result<BoundedXml> BoundedXml::parse(std::string_view bytes) {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
  // Tested before parsing, which also keeps the size within the int that xmlCtxtReadMemory takes.
  if (bytes.size() > kMaxDocumentBytes) {
    return failure(kDocumentTooLarge, "the XML document has " + std::to_string(bytes.size()) +
                                          " bytes, more than " + std::to_string(kMaxDocumentBytes));
  }
  std::unique_ptr<xmlParserCtxt, ContextFree> context(xmlNewParserCtxt());
  if (!context) return failure(kNotXml, "no XML parser");
  BoundedXml document(xmlCtxtReadMemory(context.get(), bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                        "UTF-8", kParseOptions));
  if (!document.doc_ || !document.root()) {
    // The error belongs to the parser context, so its message is copied while the context is still
    // alive.
    const xmlError* error = xmlCtxtGetLastError(context.get());
    std::string why = error && error->message ? error->message : "no root element";
    while (!why.empty() && why.back() == '\n') why.pop_back();
    return failure(kNotXml, why);
  }
  return document;
}

rt::Result<std::string> BoundedXml::text(const xmlNode* node) {
  std::string out;
  if (auto status = gather(node, 0, out); !status.ok()) {
    // The messages from gather() have no subject; the prefix completes them, as in "the text of
    // <a> exceeds 262144 bytes".
    return failure(static_cast<Code>(status.code()), "the text of <" + nameOf(node) + "> " + status.message());
  }
  return out;
}

rt::Status BoundedXml::gather(const xmlNode* node, int entityDepth, std::string& out) {
  // A null node counts as having no text, so text() succeeds with an empty string.
  if (!node) return rt::Status::OK();
  switch (node->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE: {
      const std::size_t length = node->content ? std::strlen(reinterpret_cast<const char*>(node->content)) : 0;
      // Checked before appending, so the output never passes the limit; exactly 262144 bytes still
      // fit.
      if (out.size() + length > kMaxTextBytes) {
        return failure(kTextTooLarge, "exceeds " + std::to_string(kMaxTextBytes) + " bytes");
      }
      // Text reached through a reference is charged on every use. If three text() calls each
      // expand the same 100000-byte entity, the first two leave 62144 bytes and the third fails.
      if (entityDepth > 0) {
        if (length > entityTextLeft_) {
          return failure(kEntitiesTooLarge,
                         "needs entity text beyond the document's " + std::to_string(kMaxEntityTextBytes) + " bytes");
        }
        entityTextLeft_ -= length;
      }
      out.append(reinterpret_cast<const char*>(node->content), length);
      return rt::Status::OK();
    }
    case XML_ENTITY_REF_NODE: {
      const xmlEntity* entity = xmlGetDocEntity(node->doc, node->name);
      // An entity the document does not declare adds nothing and is not an error.
      if (!entity) return rt::Status::OK();
      if (entityDepth >= kMaxEntityDepth) {
        return failure(kEntitiesTooLarge, "nests entities deeper than " + std::to_string(kMaxEntityDepth));
      }
      // Only this step raises the depth; nested elements do not. A reference met at depth 39 is
      // still followed, one at depth 40 is refused.
      for (const xmlNode* child = entity->children; child; child = child->next) {
        if (auto status = gather(child, entityDepth + 1, out); !status.ok()) return status;
      }
      return rt::Status::OK();
    }
    case XML_ELEMENT_NODE:
    case XML_DOCUMENT_FRAG_NODE:
      for (const xmlNode* child = node->children; child; child = child->next) {
        if (auto status = gather(child, entityDepth, out); !status.ok()) return status;
      }
      return rt::Status::OK();
    // An attribute node passed in also ends here and gives empty text, since its children are not
    // visited.
    default:
      return rt::Status::OK();  // comments, processing instructions: no text
  }
}
