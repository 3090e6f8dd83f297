/*
 * Runs the paragraph manager against a local HTTP server, from loading the text to sending the
 * finished work. A loaded reply yields sentences and audio names, the names go to the prefetch,
 * and files that arrived whole are then answered from disk. Failures are injected as server
 * faults, so the manager meets them as real replies. Its answers come asynchronously, so the tests
 * pump the loop until a callback has run or no download is left, and only then look at files or at
 * the request log.
 */
#include "english/readaloud/ReadAloudManager.h"

#include <gtest/gtest.h>

#include <fstream>

#include "english/readaloud/ReadAloudSettings.h"
#include "foundation/session/CurrentUser.h"
#include "tests/english/EnglishTestSupport.h"
#include "tools/backend/http/routes/ReadAloudAudioRoutes.h"

namespace {

constexpr const char* kParagraphPath = "/v2/speeking/get_work_detail_by_detid";

// The server offers audio for s1 and s4 only; a test that needs a missing file uses another name.
class ReadAloudManagerTest : public english_test::EnglishStandInTest {
 protected:
  void SetUp() override {
    EnglishStandInTest::SetUp();
    CurrentUser::installProvider([] { return std::optional<std::string>("501"); });
    audio = backend::ReadAloudAudioRoutes::install(*server);
    // The audio hosts have to point at the server before a manager resolves an audio name.
    ReadAloudSettings::setAudioHosts(audio->fileBaseURL(), audio->audioBaseURL());
    audio->putAudio("s1", "ID3 s1");
    audio->putUploadFile("/UploadFile/mp3/s4.mp3", "ID3 s4");
  }

  std::shared_ptr<backend::ReadAloudAudioRoutes> audio;

  // Turns the callback into a return value. If no answer comes in time, the check fails here and
  // the caller gets an error result, so it can go on without reading an empty optional.
  rt::Result<ReadAloudParagraphContent> load(english::ReadAloudManager& manager) {
    std::optional<rt::Result<ReadAloudParagraphContent>> got;
    manager.loadParagraph([&](const rt::Result<ReadAloudParagraphContent>& c) { got.emplace(c); });
    EXPECT_TRUE(pumpUntil([&] { return got.has_value(); }));
    return got ? *got : rt::Result<ReadAloudParagraphContent>(rt::Status::Error("test", 0, "no answer"));
  }
};

TEST_F(ReadAloudManagerTest, LoadsTheParagraphAndKeepsOnlyAudioThatArrivedWhole) {
  routes->setData(kParagraphPath, pupil.userId, {{"detId", 31}, {"courseCont", "Hi.|How are you?※Fine."},
                                                  {"courseFile", "s1|s2|s3"}});
  auto manager = english::ReadAloudManager::create(pupil.userId, 31, 8);
  auto existed = manager->prepareFolders();
  ASSERT_TRUE(existed.ok()) << existed.status().toString();
  // The value tells whether the folders were there already: false on this first call, true for the
  // second manager further down.
  EXPECT_FALSE(existed.value());
  // Planted so that the second prepareFolders() has a recording to remove.
  std::ofstream(manager->oralFilePath() / "old.mp3") << "an old recording";

  auto content = load(*manager);
  ASSERT_TRUE(content.ok()) << content.status().toString();
  EXPECT_EQ(content.value().sentenceArray, (std::vector<std::string>{"Hi.", "How are you?", "Fine."}));
  const auto asked = server->log().entriesFor(kParagraphPath);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(std::find(asked[0].query.begin(), asked[0].query.end(), std::pair<std::string, std::string>("detid", "31")),
            asked[0].query.end());

  manager->prefetchReferenceAudio(content.value().videoArray);
  // The count of running downloads falls to zero for failed ones too, so this wait also ends with
  // s2 and s3 missing.
  ASSERT_TRUE(pumpUntil([&] { return manager->downloadsRunning() == 0; }));
  EXPECT_TRUE(std::filesystem::exists(manager->videoFilePath() / "s1.mp3"));
  EXPECT_FALSE(std::filesystem::exists(manager->videoFilePath() / "s2.mp3")) << "an error page is no audio";

  // Taken after the prefetch has settled; a late download would otherwise be counted as a request
  // made by referenceAudio().
  const auto requests = server->log().size();
  EXPECT_EQ(manager->referenceAudio("s1"), std::optional<std::string>("ID3 s1"));
  EXPECT_EQ(server->log().size(), requests) << "a stored file needs no request";
  EXPECT_EQ(manager->referenceAudio("s2"), std::nullopt);
  EXPECT_EQ(manager->referenceAudio("s3"), std::nullopt);
  // This name was not in the prefetched list, so it is fetched on demand and then stored under the
  // last part of its path.
  EXPECT_EQ(manager->referenceAudio("/UploadFile/mp3/s4.mp3"), std::optional<std::string>("ID3 s4"));
  EXPECT_TRUE(std::filesystem::exists(manager->videoFilePath() / "s4.mp3"));

  // Opening again keeps the audio and empties the recordings.
  auto again = english::ReadAloudManager::create(pupil.userId, 31, 8);
  // valueOr(false) makes an error fail the same check as folders that were not found.
  ASSERT_TRUE(again->prepareFolders().valueOr(false));
  EXPECT_TRUE(std::filesystem::exists(again->videoFilePath() / "s1.mp3"));
  EXPECT_TRUE(std::filesystem::is_empty(again->oralFilePath()));
}

TEST_F(ReadAloudManagerTest, ARefusedOrFailedParagraphIsReportedSoTheScreenCanBeLeft) {
  auto manager = english::ReadAloudManager::create(pupil.userId, 31, 8);
  struct Case {
    const char* name;
    std::optional<backend::HttpFault> fault;
  } cases[] = {
      {"refused (a user the school does not know)", std::nullopt},
      {"a body that is not JSON", backend::HttpFault::MalformedJson},
      {"a server error", backend::HttpFault::Status500},
      {"an empty body", backend::HttpFault::EmptyBody},
  };
  // The first case runs as a user the server does not know and needs no fault. It has to stay
  // first: the later cases enter as the pupil again and nothing switches back.
  enter({9999, "陌生人", "x", 77, 1, "", ""});
  for (const auto& c : cases) {
    server->faults().clear();
    if (c.fault) {
      // With a known pupil the injected fault is the only reason left for the load to fail.
      enter(pupil);
      server->faults().inject(*c.fault, kParagraphPath, 1);
    }
    auto content = load(*manager);
    EXPECT_FALSE(content.ok()) << c.name;
  }
}

TEST_F(ReadAloudManagerTest, ASubmittedParagraphIsStoredOnlyWhenTheStandInConfirmsIt) {
  constexpr const char* kSubmitPath = "/v2/speeking/save_student_work_excerpt";
  using Outcome = ReadAloudSubmission::Outcome;
  auto manager = english::ReadAloudManager::create(pupil.userId, 31, 8);
  // The second recording has no uploaded file, so its place holds the word error.
  const ReadAloudSubmission::Fields fields =
      ReadAloudSubmission::formFields({static_cast<int>(pupil.userId), "韩梅梅", 31, 8, 1, 3, "2026-12-20 18:00:00"},
                                      {{"averageScoreNum", 85}, {"scoreArray", {"80", "90"}}, {"timeArray", {1, 2}}},
                                      {"/UploadFile/mp3/a.mp3", "error"});
  struct Case {
    const char* name;
    std::optional<backend::HttpFault> fault;
    Outcome outcome;
  } cases[] = {
      {"stored", std::nullopt, Outcome::Accepted},
      {"a body that is not JSON", backend::HttpFault::MalformedJson, Outcome::Failed},
      {"a server error", backend::HttpFault::Status500, Outcome::Failed},
  };
  for (const auto& c : cases) {
    // Removes a fault left over from the previous case before the next one is set.
    server->faults().clear();
    if (c.fault) server->faults().inject(*c.fault, kSubmitPath, 1);
    // Declared inside the loop, so that an outcome of the previous case cannot end the wait early.
    std::optional<Outcome> got;
    manager->submitParagraph(fields, [&](Outcome o) { got = o; });
    ASSERT_TRUE(pumpUntil([&] { return got.has_value(); })) << c.name;
    EXPECT_EQ(*got, c.outcome) << c.name;
  }
  const auto posted = routes->posted(kSubmitPath);
  ASSERT_FALSE(posted.empty());
  // File names are joined with a bar and the error entry is kept, so position still tells which
  // sentence a file belongs to.
  EXPECT_EQ(posted.front().value("Videofile", ""), "/UploadFile/mp3/a.mp3|error");
  EXPECT_EQ(posted.front().value("workid", ""), "8");
}

// Names from a hostile reply (one name hundreds of times, more names than a
// lesson has) start one download per address, at most the prefetch bound.
TEST_F(ReadAloudManagerTest, PrefetchingAsksEachAddressOnceWithinTheBound) {
  // 202 names in total but only two addresses, hence two expected requests.
  std::vector<std::string> repeated(200, "s1");
  repeated.push_back("/UploadFile/mp3/s4.mp3");
  repeated.push_back("s1");
  std::vector<std::string> crowd;
  // None of these names has audio on the server; a request that ends in an error still counts
  // towards the bound.
  for (int i = 0; i < 150; ++i) crowd.push_back("w" + std::to_string(i));
  struct Case {
    const char* name;
    std::vector<std::string> names;
    std::size_t asked;
  };
  const Case cases[] = {{"one name repeated", repeated, 2},
                        {"a crowd", crowd, english::ReadAloudManager::kMaxPrefetchedAudio}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto manager = english::ReadAloudManager::create(pupil.userId, 31, 8);
    ASSERT_TRUE(manager->prepareFolders().ok());
    // The log runs on through both cases, so each case compares the growth and not the total.
    const std::size_t before = server->log().size();
    manager->prefetchReferenceAudio(c.names);
    // An upper limit, checked right after the call; the exact number is compared once the
    // downloads have ended.
    EXPECT_LE(static_cast<std::size_t>(manager->downloadsRunning()), c.asked);
    ASSERT_TRUE(pumpUntil([&] { return manager->downloadsRunning() == 0; }));
    EXPECT_EQ(server->log().size() - before, c.asked);
  }
}

}  // namespace
