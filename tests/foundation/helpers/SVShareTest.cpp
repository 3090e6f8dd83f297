/*
 * Checks that a class built on ShareOf gets one initialised instance, which both its own free and
 * a reset of all singletons replace, while SVShare and a subclass that adds nothing answer null.
 */
#include "foundation/helpers/SVShare.h"

#include <gtest/gtest.h>

#include "platform/runtime/core/Singletons.h"

namespace {

class Shared : public ShareOf<Shared> {
 public:
  void init() { initialised = true; }
  bool initialised = false;
};

class MadeOneByOne : public SVShare {};

TEST(SVShareTest, SubclassKeepsOneInstanceUntilFreed) {
  auto first = Shared::SObject();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->initialised);
  EXPECT_EQ(Shared::SObject(), first);

  Shared::free();
  auto second = Shared::SObject();
  EXPECT_NE(second, first);

  rt::Singletons::resetAll();
  EXPECT_NE(Shared::SObject(), second);
}

TEST(SVShareTest, BaseAndNonOverridingSubclassAnswerNothing) {
  EXPECT_EQ(SVShare::SObject(), nullptr);
  EXPECT_EQ(MadeOneByOne::SObject(), nullptr);
}

}  // namespace
