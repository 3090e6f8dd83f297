#pragma once

// The update document of the maker's static file host, served by the
// stand-in's API host without OAuth:
//   GET "/kelpa/ios/selvar_ios_kelpa_version.xml"
// The body is the resource put at that path (HttpBackend::putResource), else
// a document built with libxml2 from defaultDocument(): a root element whose
// children are "version", "releaseNotes", "minVersion" and "trackViewUrl".
// Thread-safe (the route runs on server threads and reads the shared data).

#include <map>
#include <string>

namespace backend {

class HttpBackend;

class UpdateDocumentRoutes {
 public:
  static constexpr const char* kDocumentPath = "/kelpa/ios/selvar_ios_kelpa_version.xml";

  static void install(HttpBackend& backend);
  // The fields of the served document when none was put: the published
  // version equal to the client's own, so nothing is announced.
  static std::map<std::string, std::string> defaultDocument();
  // An XML document with `fields` as the root's child elements, in name order.
  static std::string documentWithFields(const std::map<std::string, std::string>& fields);
};

}  // namespace backend
