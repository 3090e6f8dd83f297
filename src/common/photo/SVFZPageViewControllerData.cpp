/*
 * Flattens the pictures of a run of posts into one list of pages shared by the process, and
 * answers lookups by list position. setModels rebuilds the list from scratch, so positions taken
 * from an earlier list no longer hold.
 */
#include "common/photo/SVFZPageViewControllerData.h"

#include "foundation/support/SharedInstance.h"

namespace {

struct PageListSlot {
  std::shared_ptr<SVFZPageViewControllerData> data = std::make_shared<SVFZPageViewControllerData>();
};

}  // namespace

std::shared_ptr<SVFZPageViewControllerData> SVFZPageViewControllerData::sharedInstance() {
  return SharedInstance<PageListSlot>::get()->data;
}

void SVFZPageViewControllerData::setModels(const std::shared_ptr<SVFZContentModels>& posts,
                                           const std::shared_ptr<SVFZContentModel>& current) {
  models = posts;
  dataSource.clear();
  if (!posts) return;
  int counter = 0;
  for (const auto& item : posts->items()) {
    auto post = std::dynamic_pointer_cast<SVFZContentModel>(item);
    if (!post) continue;
    // Set before the picture checks, so a current post without pictures starts at the next post's
    // first page. With 2, 0 and 3 pictures, both the second and the third post give 2.
    if (post == current) startIndex = counter;
    if (!post->resource || post->resource->type != SVFZResModel::kPictures || !post->resource->urlList) continue;
    const auto& pictures = post->resource->urlList->items();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      auto picture = std::dynamic_pointer_cast<SVFZResourceModel>(pictures[i]);
      auto page = std::make_shared<SVFZPageData>();
      page->index = static_cast<int>(i);
      page->count = static_cast<int>(pictures.size());
      page->startIndex = counter;
      page->model = post;
      // An entry of another type still gets a page, with empty addresses, so index and count keep
      // matching the post's own list.
      if (picture) {
        page->thumbnail = picture->thumbnail().value_or("");
        page->url = picture->url.value_or("");
      }
      dataSource.push_back(page);
      ++counter;
    }
  }
}

std::string SVFZPageViewControllerData::photoUrlAtIndex(std::size_t index) const {
  return index < dataSource.size() ? dataSource[index]->url : std::string();
}

std::string SVFZPageViewControllerData::thubnailUrlAtIndex(std::size_t index) const {
  return index < dataSource.size() ? dataSource[index]->thumbnail : std::string();
}

std::shared_ptr<SVFZPageData> SVFZPageViewControllerData::pageDataAtIndex(std::size_t index) const {
  return index < dataSource.size() ? dataSource[index] : nullptr;
}
