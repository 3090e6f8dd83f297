/*
 * Checks how audio keys, folders and download addresses of the mock exam map to each other. A key
 * is a path starting with a slash: one with folders belongs to a paper, one without is a prompt
 * shared by the exams. fileOfKey turns both into files below the simulation folder and answers
 * with an empty path when a key is not acceptable.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "english/exam/ExamFolders.h"

namespace {

namespace fs = std::filesystem;

TEST(ExamFolders, PaperAndAnswerFoldersNeverMeet) {
  const fs::path root = "/m";
  // Book 9 chapter 5 and user 9 homework 5 once named the same folder.
  EXPECT_NE(ExamFolders::paperFolder(root, 9, 5), ExamFolders::answerFolder(root, 9, 5));
  // The paper and answer parts keep the folders apart even when both number pairs are 9 and 5.
  EXPECT_EQ(ExamFolders::paperFolder(root, 9, 5), fs::path("/m/audio/simulation/paper/9/5"));
  EXPECT_EQ(ExamFolders::answerFolder(root, 9, 5), fs::path("/m/audio/simulation/answer/9/5"));
  // A downloaded paper file lands in its paper folder, a prompt in the prompt folder.
  EXPECT_EQ(ExamFolders::fileOfKey(root, ExamFolders::questionAudioKey(9, 5, 2, 3)),
            ExamFolders::paperFolder(root, 9, 5) / "2_3.mp3");
  EXPECT_EQ(ExamFolders::fileOfKey(root, ExamFolders::groupAudioKey(9, 5, 4)),
            ExamFolders::paperFolder(root, 9, 5) / "4.mp3");
  EXPECT_EQ(ExamFolders::fileOfKey(root, "/L3.mp3"), fs::path("/m/audio/simulation/L3.mp3"));
}

TEST(ExamFolders, KeysThatWouldLeaveThePromptFolderHaveNoFile) {
  // No leading slash, no name after it, or a step up with "..": each gives an empty path, so a
  // caller has to test for that before writing.
  for (const std::string key : {"", "L1.mp3", "/", "/../x.mp3", "/paper/../../x.mp3"}) {
    EXPECT_TRUE(ExamFolders::fileOfKey("/m", key).empty()) << key;
  }
}

TEST(ExamFolders, PromptKeysAreThoseWithoutAFolder) {
  EXPECT_TRUE(ExamFolders::isPromptKey("/startTest.mp3"));
  EXPECT_TRUE(ExamFolders::isPromptKey("/L5.mp3"));
  EXPECT_FALSE(ExamFolders::isPromptKey(ExamFolders::groupAudioKey(1, 2, 0)));
  EXPECT_FALSE(ExamFolders::isPromptKey("/"));
  EXPECT_FALSE(ExamFolders::isPromptKey("startTest.mp3"));
}

// A full address stays as it is, a path gets the file host in front, and a bare name gets the
// audio base, which already ends in a slash, plus ".mp3".
TEST(ExamFolders, AudioValuesBecomeAddressesByTheirForm) {
  const std::string files = "http://files:8080", audio = "http://audio:8081/redoziruziz/";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"https://cdn/x.mp3", "https://cdn/x.mp3"},
      {"/UploadFile/mp3/a.mp3", "http://files:8080/UploadFile/mp3/a.mp3"},
      {"/uploadfile/b.mp3", "http://files:8080/uploadfile/b.mp3"},
      {"q17", "http://audio:8081/redoziruziz/q17.mp3"},
  };
  for (const auto& [value, address] : cases) EXPECT_EQ(ExamFolders::audioLocation(value, files, audio), address);
}

}  // namespace
