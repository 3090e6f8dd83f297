#pragma once

// SVFZSendMsgModel: a post the friend zone sends in the background; here the
// shared-link form (resource type 4 with the link's title, address and
// thumbnail). A plain record; one thread at a time.

#include <cstdint>
#include <string>

class SVFZSendMsgModel {
 public:
  int32_t resourceType = 0;
  std::string resourceTitle;
  std::string resourceUrl;
  std::string thumbnail;
};
