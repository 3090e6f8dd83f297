#pragma once

// The page list of the friend-zone photo pager: one SVFZPageData per picture
// of the posts handed in, in post order and within a post in picture order;
// posts without pictures add no page. startIndex is the list position of
// the current post's first picture (kept from before when the current post
// is not among the posts). One per process (sharedInstance, reset for
// tests); the pager on screen owns its contents. Main thread only.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "foundation/model/friendzone/SVFZContentModel.h"

class SVFZPageData {
 public:
  int index = 0;       // position of the picture within its post
  int count = 0;       // pictures of that post
  int startIndex = 0;  // position of the page in the whole list
  std::shared_ptr<SVFZContentModel> model;
  std::string thumbnail;
  std::string url;
};

class SVFZPageViewControllerData {
 public:
  static std::shared_ptr<SVFZPageViewControllerData> sharedInstance();

  void setModels(const std::shared_ptr<SVFZContentModels>& models, const std::shared_ptr<SVFZContentModel>& current);
  std::size_t photoCount() const { return dataSource.size(); }
  // The page's addresses; empty past the end.
  std::string photoUrlAtIndex(std::size_t index) const;
  std::string thubnailUrlAtIndex(std::size_t index) const;
  // The page, or null past the end.
  std::shared_ptr<SVFZPageData> pageDataAtIndex(std::size_t index) const;

  std::vector<std::shared_ptr<SVFZPageData>> dataSource;
  std::shared_ptr<SVFZContentModels> models;
  int startIndex = 0;
};
