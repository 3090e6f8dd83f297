/*
 * Checks the pure text and path rules behind a paragraph: how a reply is cut into sentences and
 * audio names, how a sentence is masked for recitation, and how addresses, score texts and local
 * files are formed. No server is needed, as the functions work on their arguments, apart from the
 * audio hosts, which are shared settings. Odd input has to give empty lists or a bounded value.
 */
#include "english/readaloud/ReadAloudParagraphContent.h"

#include <gtest/gtest.h>

#include "english/readaloud/ReadAloudSettings.h"
#include "platform/runtime/text/Utf16.h"

namespace {

using Content = ReadAloudParagraphContent;

TEST(ReadAloudParagraphContentTest, SplitsParagraphsSentencesAndAudioNames) {
  // The ※ sign parts paragraphs and the bar parts sentences. sentenceArray holds them trimmed and
  // in one row, while contentArray groups them by paragraph and keeps leading blanks.
  auto content = Content::fromReply({{"courseCont", "a|  b※c"}, {"courseFile", "v1|v2|v3"}, {"detId", 7}});
  EXPECT_EQ(content.sentenceArray, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(content.contentArray, (std::vector<std::vector<std::string>>{{"a", "  b"}, {"c"}}));
  EXPECT_EQ(content.videoArray, (std::vector<std::string>{"v1", "v2", "v3"}));
  ASSERT_EQ(content.paragraghArray.size(), 2u);
  EXPECT_EQ(content.paragraghArray[1].contentArray, std::vector<std::string>{"c"});
  EXPECT_EQ(content.paragraghArray[1].video, "v2");
  EXPECT_TRUE(content.paragraghArray[0].record.empty());

  // Null, an object without the keys and a number in place of the text all give empty lists.
  for (const rt::Json& odd : {rt::Json(), rt::Json::object(), rt::Json{{"courseCont", 5}}}) {
    auto empty = Content::fromReply(odd);
    EXPECT_TRUE(empty.sentenceArray.empty() && empty.paragraghArray.empty() && empty.videoArray.empty()) << odd.dump();
  }
}

TEST(ReadAloudParagraphContentTest, RecitationMasksAllButTheSpeakerOrFirstWord) {
  // The mask is shorter than what it hides: the 19 characters after the first colon become 14
  // underscores, which with the speaker's two make the 16 units checked below. A full-width colon
  // comes out as a plain one.
  const std::pair<const char*, const char*> cases[] = {
      {"A: Good morning, Tom.", "A:______________"},
      {"Hello", "Hello"},
      {"  B：Fine, thank you.", "B:____________"},
      {"Good morning", "Good______"},
      {"", ""},
  };
  for (const auto& [sentence, masked] : cases) EXPECT_EQ(Content::maskedSentence(sentence), masked) << sentence;
  EXPECT_EQ(rt::utf16Length(Content::maskedSentence("A: Good morning, Tom.")), 16u);
}

TEST(ReadAloudParagraphContentTest, AudioAddressesScoresAndFolders) {
  // The file host has no closing slash because such names begin with one; the audio host brings
  // its own.
  ReadAloudSettings::setAudioHosts("http://files.test/kelpa", "http://audio.test:8081/redoziruziz/");
  const std::pair<const char*, const char*> urls[] = {
      {"https://cdn.test/x.mp3", "https://cdn.test/x.mp3"},
      {"/UploadFile/mp3/x.mp3", "http://files.test/kelpa/UploadFile/mp3/x.mp3"},
      {"/uploadfile/y.mp3", "http://files.test/kelpa/uploadfile/y.mp3"},
      {"abc", "http://audio.test:8081/redoziruziz/abc.mp3"},
  };
  for (const auto& [name, url] : urls) EXPECT_EQ(Content::validateVideoFile(name), url) << name;

  EXPECT_EQ(Content::bestScoreText(-1), "最高分:无");
  EXPECT_EQ(Content::bestScoreText(0), "最高分:无");
  EXPECT_EQ(Content::bestScoreText(72.2), "最高分:73");
  EXPECT_EQ(Content::bestScoreText(9.3e18), "最高分:1000000000000000") << "a row's score past any whole number";
  EXPECT_EQ(Content::bestScoreText(-9.3e18), "最高分:-1000000000000000");

  EXPECT_EQ(Content::videoFilePath("/b", 5, 12), std::filesystem::path("/b/videoFile/5/12"));
  // Without a separator, 1 with 23 and 12 with 3 would share the folder 123 and mix their
  // recordings.
  EXPECT_NE(Content::oralFilePath("/b", 5, 1, 23), Content::oralFilePath("/b", 5, 12, 3));
  EXPECT_EQ(Content::oralFilePath("/b", 5, 12, 3), std::filesystem::path("/b/oralFile/5/12_3"));

  const std::filesystem::path folder = "/b/videoFile/5/12";
  EXPECT_EQ(Content::localFileOf(folder, "http://h/redoziruziz/abc.mp3"), folder / "abc.mp3");
  // A last part that is empty or two dots must still give a file directly inside the folder, or a
  // download would be written elsewhere.
  for (const char* hostile : {"http://h/a/..", "http://h/a/", "http://h/..?x=1"}) {
    auto file = Content::localFileOf(folder, hostile);
    EXPECT_EQ(file.parent_path(), folder) << hostile;
    EXPECT_NE(file.filename(), "..") << hostile;
  }
}

}  // namespace
