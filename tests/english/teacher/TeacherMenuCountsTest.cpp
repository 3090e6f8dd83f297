#include "english/teacher/TeacherMenuCounts.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "english/teacher/TeacherPicture.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/storage/Files.h"
#include "tests/english/EnglishTestSupport.h"
#include "tools/backend/http/HttpFaults.h"
#include "tools/backend/http/routes/TeacherRoutes.h"

namespace teacher_counts_test {

class TeacherMenuCountsTest : public english_test::EnglishStandInTest {
 protected:
  // The routes must be installed before the teacher enters, so that requests find their answers.
  void SetUp() override {
    EnglishStandInTest::SetUp();
    backend::TeacherRoutes::install(*server, routes);
    enter(teacher);
  }
  // Loads the counts and waits until both requests have ended.
  std::vector<std::pair<int, int>> load() {
    // The callback holds this local vector by reference, so the function may return only after the
    // last request has ended.
    std::vector<std::pair<int, int>> reports;
    TeacherMenuCounts::loadNotMarkedCount([&](int reading, int exam) { reports.emplace_back(reading, exam); });
    EXPECT_TRUE(pumpUntil([] { return net::HttpRequest::inFlightCount() == 0; }));
    return reports;
  }
};

TEST_F(TeacherMenuCountsTest, EachReplyKeepsItsOwnCountAndTheTotalSumsBoth) {
  routes->setData(TeacherMenuCounts::kReadingPath, teacher.userId, 3);
  auto reports = load();
  // Each of the two replies reports once. The mock exam count has no data yet and stays 0, so the
  // last report is (3, 0) whichever reply lands first.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports.back(), std::make_pair(3, 0));
  routes->setData(TeacherMenuCounts::kMockExamPath, teacher.userId, 2);
  reports = load();
  EXPECT_EQ(reports.back(), std::make_pair(3, 2));
  EXPECT_EQ(SVKECSXYY::shareSingleton()->speakingNotMarkCount, 3);
  EXPECT_EQ(SVKECSXYY::shareSingleton()->simulationgNotMarkCount, 2);
}

TEST_F(TeacherMenuCountsTest, ARefusedOrFailedReplyLeavesTheCountsAsTheyWere) {
  routes->setData(TeacherMenuCounts::kReadingPath, teacher.userId, 4);
  routes->setData(TeacherMenuCounts::kMockExamPath, teacher.userId, 1);
  ASSERT_EQ(load().back(), std::make_pair(4, 1));
  // The server's count moves to 9 while the session holds 4, so a reply that was wrongly accepted
  // would show up in the checks at the end.
  routes->setData(TeacherMenuCounts::kReadingPath, teacher.userId, 9);
  server->faults().inject(backend::HttpFault::MalformedJson, TeacherMenuCounts::kReadingPath);
  server->faults().inject(backend::HttpFault::Status500, TeacherMenuCounts::kMockExamPath);
  EXPECT_TRUE(load().empty());
  // A token that is not the teacher's: the stand-in refuses with ret 1.
  SVKECSXYY::shareSingleton()->access_token = "not-the-token";
  // With the faults cleared, the wrong token is the only thing left that can stop the counts.
  server->faults().clear();
  EXPECT_TRUE(load().empty());
  EXPECT_EQ(SVKECSXYY::shareSingleton()->speakingNotMarkCount, 4);
  EXPECT_EQ(SVKECSXYY::shareSingleton()->simulationgNotMarkCount, 1);
}

TEST_F(TeacherMenuCountsTest, ThePictureIsFetchedOnceAndThenReadFromItsCacheFile) {
  std::vector<std::filesystem::path> files;
  auto loadPicture = [&] {
    TeacherPicture::load([&](const std::filesystem::path& file) { files.push_back(file); });
    EXPECT_TRUE(pumpUntil([] { return net::HttpRequest::inFlightCount() == 0; }));
  };
  loadPicture();
  ASSERT_EQ(files.size(), 1u);
  const std::string avatar = server->endpoints().apiBaseURL() + backend::TeacherRoutes::kPicturePath +
                             "?userid=" + std::to_string(teacher.userId);
  // The file name is the MD5 of the whole picture address, query included, so pictures of
  // different users get different names.
  EXPECT_EQ(files[0], rt::Home::shared().documents() / (std::to_string(teacher.userId) + ".db") / "images" /
                          rt::md5Hex(avatar, true));
  auto bytes = rt::Files::readAll(files[0]);
  ASSERT_TRUE(bytes.ok());
  // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset of 1.
  EXPECT_EQ(bytes.value().substr(1, 3), "PNG");
  // The number of picture requests is compared before and after the second load: the callback must
  // fire again while this number stays the same.
  const size_t pictureGets = server->log().entriesFor(backend::TeacherRoutes::kPicturePath).size();
  loadPicture();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(server->log().entriesFor(backend::TeacherRoutes::kPicturePath).size(), pictureGets);
  // A refused token writes and reports nothing.
  SVKECSXYY::shareSingleton()->access_token = "not-the-token";
  // The cached file exists by now, yet the refused load must not report it, so the list stays at
  // two.
  loadPicture();
  EXPECT_EQ(files.size(), 2u);
}

}  // namespace teacher_counts_test
