#pragma once

// DemoSpaces: the personal spaces of the demo school: each person's blog
// entries, an album of drawn pictures (served as real PNG files by the
// stand-in's image host, which asks no OAuth query of pictures) and a few board messages from the others, so
// that the space's tabs open onto content.

#include <memory>
#include <vector>

namespace backend {
class HttpBackend;
class RelationRoutes;
struct BackendUser;
}  // namespace backend

namespace run {

class DemoSpaces {
 public:
  static constexpr int kPhotosPerAlbum = 8;

  static void fill(backend::HttpBackend& http, std::shared_ptr<backend::RelationRoutes> relations,
                   const std::vector<backend::BackendUser>& people);
};

}  // namespace run
