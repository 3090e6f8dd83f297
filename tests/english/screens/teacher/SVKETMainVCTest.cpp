#include "english/screens/teacher/SVKETMainVC.h"

#include <gtest/gtest.h>

#include "english/teacher/TeacherPicture.h"
#include "platform/ui/graphics/Image.h"
#include "tests/english/screens/EnglishScreenTest.h"
#include "tools/backend/http/routes/TeacherRoutes.h"

namespace teacher_container_test {

class SVKETMainVCTest : public english_screen_test::EnglishScreenTest {
 protected:
  void SetUp() override {
    EnglishScreenTest::SetUp();
    backend::TeacherRoutes::install(*server, routes);
  }
};

TEST_F(SVKETMainVCTest, TheMenuShowsTheTeachersNameAndPoints) {
  enter(moduleTeacher);
  SVKECSXYY::shareSingleton()->pointNum = 128;
  auto container = ui::ViewController::make<SVKETMainVC>();
  show(container);
  EXPECT_EQ(container->nameLabel()->text(), "王老师 老师");
  EXPECT_EQ(container->score()->text(), "128");
  // Both lie in the strip the open menu uncovers.
  EXPECT_LE(container->score()->frame().maxX(), SVKETMainVC::kAsideX);
  // The picture replaces the logo once it has come, round.
  waitForRequests(backend::TeacherRoutes::kPicturePath, 1);
  auto picture = container->headImageView()->image();
  ASSERT_NE(picture, nullptr);
  EXPECT_NE(picture->name(), "KEtea_logo");
  EXPECT_EQ(picture->size(), ui::Size(100, 100));
  EXPECT_EQ(container->headImageView()->layer().cornerRadius(), 40);
}

}  // namespace teacher_container_test
