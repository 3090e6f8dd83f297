/*
 * Answers GET for one fixed XML path on the API host. A stored resource for the request path wins;
 * otherwise the default fields are turned into a document for that request. The libxml2 tree lives
 * only inside the building function, which hands back a std::string copy of the dumped bytes.
 */
#include "tools/backend/http/routes/UpdateDocumentRoutes.h"

#include <libxml/tree.h>

#include <memory>

#include "tools/backend/http/HttpBackend.h"

namespace backend {
namespace {

const xmlChar* updateXmlName(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

struct UpdateDocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

}  // namespace

std::map<std::string, std::string> UpdateDocumentRoutes::defaultDocument() {
  return {{"version", "2.0.0000"},
          {"releaseNotes", "莱帕 2.0"},
          {"minVersion", "2.0.0000"},
          {"trackViewUrl", "http://127.0.0.1/kelpa/app"}};
}

std::string UpdateDocumentRoutes::documentWithFields(const std::map<std::string, std::string>& fields) {
  // The document owns the root and its children once they are linked in, so this one pointer frees
  // the whole tree.
  std::unique_ptr<xmlDoc, UpdateDocFree> doc(xmlNewDoc(updateXmlName("1.0")));
  xmlNode* root = xmlNewDocNode(doc.get(), nullptr, updateXmlName("plist"), nullptr);
  xmlDocSetRootElement(doc.get(), root);
  for (const auto& [name, text] : fields)
    xmlNewTextChild(root, nullptr, updateXmlName(name.c_str()), updateXmlName(text.c_str()));
  // Stays null when the dump yields nothing; the result is then an empty string.
  xmlChar* bytes = nullptr;
  int size = 0;
  xmlDocDumpFormatMemoryEnc(doc.get(), &bytes, &size, "UTF-8", 1);
  std::string out = bytes ? std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)) : "";
  xmlFree(bytes);
  return out;
}

void UpdateDocumentRoutes::install(HttpBackend& backend) {
  auto data = backend.sharedData();
  backend.api().route("GET", R"(^/kelpa/ios/selvar_ios_kelpa_version\.xml$)", [data](const HttpCall& call) {
    auto put = data->resource(call.path);
    return HttpReply::bytes(put ? std::move(*put) : documentWithFields(defaultDocument()), "text/xml; charset=utf-8");
  });
}

}  // namespace backend
