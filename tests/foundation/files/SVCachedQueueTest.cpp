/*
 * Exercises an image cache that is keyed by string and bounded by bytes. Entries are stored,
 * looked up, replaced and then removed by key, by tag or all together. The second test uses tiles
 * of equal cost, so the order of lookups alone decides which entry is evicted next.
 */
#include "foundation/files/SVCachedQueue.h"

#include <gtest/gtest.h>

#include "platform/ui/graphics/Image.h"

namespace {

// 10 x 10 pixels: 400 bytes each.
std::shared_ptr<ui::Image> tile() { return ui::Image::create(10, 10); }

TEST(SVCachedQueueTest, KeysAcrossTagsAndRemovals) {
  SVCachedQueue cache;
  auto image = tile();
  cache.setDatas(image, "a");
  cache.setDatas(nullptr, "b");
  // The null image and the empty key are both ignored, which leaves "a" as the one entry.
  cache.setDatas(tile(), "");
  EXPECT_EQ(cache.count(), 1u);
  EXPECT_EQ(cache.imageWithKey("a"), image);
  EXPECT_EQ(cache.imageWithKey("b"), nullptr);

  cache.setDatas(tile(), "a");  // replaces
  EXPECT_EQ(cache.count(), 1u);
  EXPECT_NE(cache.imageWithKey("a"), image);

  cache.removeWithKey("a");
  EXPECT_FALSE(cache.containsKey("a"));
  cache.setDatas(tile(), "x");
  cache.removeWithTagName("other");  // also drops "DEFAULT"
  EXPECT_EQ(cache.count(), 0u);
  cache.setDatas(tile(), "y");
  cache.removeAllCached();
  EXPECT_EQ(cache.totalCost(), 0u);
}

TEST(SVCachedQueueTest, BoundedByBytesLeastRecentlyUsedFirst) {
  SVCachedQueue cache(1200);  // three tiles
  cache.setDatas(tile(), "1");
  cache.setDatas(tile(), "2");
  cache.setDatas(tile(), "3");
  ASSERT_NE(cache.imageWithKey("1"), nullptr);  // 1 is now the most recent
  // A fourth tile would make 1600 bytes. From the oldest, the order is now 2, 3, 1, so 2 goes.
  cache.setDatas(tile(), "4");
  EXPECT_TRUE(cache.containsKey("1"));
  EXPECT_FALSE(cache.containsKey("2"));
  EXPECT_TRUE(cache.containsKey("3"));
  EXPECT_TRUE(cache.containsKey("4"));
  EXPECT_EQ(cache.totalCost(), 1200u);

  cache.setDatas(ui::Image::create(20, 20), "huge");  // larger than the whole limit
  EXPECT_FALSE(cache.containsKey("huge"));
  EXPECT_EQ(cache.count(), 3u);

  // Lowering the limit evicts at once: 400 bytes hold one tile.
  cache.setTotalCostLimit(400);
  EXPECT_EQ(cache.count(), 1u);
}

}  // namespace
