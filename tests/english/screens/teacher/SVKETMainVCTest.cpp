#include "english/screens/teacher/SVKETMainVC.h"

#include <gtest/gtest.h>

#include "tests/english/screens/EnglishScreenTest.h"

namespace teacher_container_test {

class SVKETMainVCTest : public english_screen_test::EnglishScreenTest {};

TEST_F(SVKETMainVCTest, TheMenuShowsTheTeachersNameAndPoints) {
  enter(moduleTeacher);
  SVKECSXYY::shareSingleton()->pointNum = 128;
  auto container = ui::ViewController::make<SVKETMainVC>();
  show(container);
  EXPECT_EQ(container->nameLabel()->text(), "王老师 老师");
  EXPECT_EQ(container->score()->text(), "128");
  // Both lie in the strip the open menu uncovers.
  EXPECT_LE(container->score()->frame().maxX(), SVKETMainVC::kAsideX);
}

}  // namespace teacher_container_test
