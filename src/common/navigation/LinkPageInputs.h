#pragma once

// LinkPageInputs: what an opener hands to the link viewer
// ("SVFZLinkViewContrller"), made by class name so that screens of every
// area open it without its header. titile: the page's title; type: 4 for a
// link shared in a conversation; urlList: the links it shows, the first one
// opened. Main thread only.

#include <string>
#include <vector>

#include "platform/ui/controllers/ScreenName.h"

class LinkPageInputs {
 public:
  static inline const ui::ScreenName<LinkPageInputs> kScreen{"SVFZLinkViewContrller"};

  struct Link {
    std::string url;
    std::string thumbnail;
    std::string localThumbnail;
  };

  virtual ~LinkPageInputs() = default;

  std::string titile;
  int type = 0;
  std::vector<Link> urlList;
};
