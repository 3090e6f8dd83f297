#pragma once

// The file calls of the stand-in: the avatar upload ("/uploadheadimage", the
// picture bytes as the body, answered {"result":0,"filekey":...}), the stored
// avatars ("/headimage/<upper-case MD5 of the user id>/<file key>_50x50.png")
// and the resource files (any path, with Range). The upload and the resources
// check the OAuth query in its file style.

namespace backend {

class HttpBackend;

void installFileRoutes(HttpBackend& backend);

}  // namespace backend
