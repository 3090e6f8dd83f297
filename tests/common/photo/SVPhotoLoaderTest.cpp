/*
 * Runs the picture loader against a local test server and checks its queue, its files and its
 * notifications. A job is an SVNSURL whose status, priority and derived names are read back after
 * the loader has worked on it. The fixture registers the recorder for a job before the test pushes
 * it, then pumps the run loop until enough jobs have finished or failed. Holding back the server's
 * answers keeps downloads running for as long as a test needs to look at the waiting ones.
 */
#include "common/photo/SVPhotoLoader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/storage/Files.h"
#include "tests/common/photo/PhotoTestSupport.h"

namespace {

using photo_test::LoaderEvents;

TEST(SVNSURLTest, NamesComeFromTheAddressWithoutItsQuery) {
  auto plain = SVNSURL::URLWithString("http://host/a/b.png");
  auto withToken = SVNSURL::URLWithString("http://host/a/b.png?access_token=1&x=2");
  ASSERT_TRUE(plain && withToken);
  // Everything from the question mark on is cut before the names are made, so the same picture
  // asked for with another token keeps its key and its file.
  EXPECT_EQ(withToken->oriURL(), "http://host/a/b.png");
  EXPECT_EQ(plain->oriURL(), "http://host/a/b.png");
  EXPECT_EQ(plain->keyName(), withToken->keyName());
  EXPECT_EQ(plain->fileName(), withToken->fileName());
  EXPECT_EQ(plain->fileName(), rt::md5Hex("http://host/a/b.png", true));
  EXPECT_NE(plain->keyName(), SVNSURL::URLWithString("http://host/a/c.png")->keyName());
  EXPECT_EQ(plain->size, 640);
  EXPECT_EQ(plain->status, 0);

  const std::string key = plain->keyName();
  // The start name joins its key with an underscore and the other two use a hyphen. An observer
  // that builds these names by hand has to keep the difference.
  EXPECT_EQ(SVPhotoLoader::kPhotoLoaderNotificationDidStartForURL(plain), "SVPhotoLoaderDidStart_" + key);
  EXPECT_EQ(SVPhotoLoader::kPhotoLoaderNotificationFinishedForURL(plain), "SVPhotoLoaderFinished-" + key);
  EXPECT_EQ(SVPhotoLoader::kPhotoLoaderNotificationFailedForURL(plain), "SVPhotoLoaderFailed-" + key);
  EXPECT_EQ(SVPhotoLoader::kPhotoLoaderNotificationFailedForURL(nullptr), "");

  // The key name is a signed 32-bit decimal.
  const long long value = std::stoll(key);
  EXPECT_GE(value, INT32_MIN);
  EXPECT_LE(value, INT32_MAX);

  // Refused are an empty text, one without a scheme, one with a space in the host and one with
  // nothing before the colon.
  for (const char* bad : {"", "no scheme", "http://a b", "://x"}) EXPECT_EQ(SVNSURL::URLWithString(bad), nullptr) << bad;

  auto high = SVNSURL::URLWithString("http://h/1");
  high->priority = 5;
  EXPECT_TRUE(plain->permissionsCompare(*high) == false);
  // True only for the job with the higher priority; the one at the default is below 5 and gives
  // false.
  EXPECT_TRUE(high->permissionsCompare(*plain));
}

class SVPhotoLoaderTest : public photo_test::PictureTest {
 protected:
  // Registers the recorder before the caller can push the job, as a start announced earlier would
  // be missed.
  std::shared_ptr<SVNSURL> job(const std::string& address) {
    auto url = SVNSURL::URLWithString(address);
    loader->addObserver(events, url);
    return url;
  }
  // Counts finished and failed jobs together since the record was last cleared, so a second round
  // in the same test waits for 2, not for 1.
  bool waitForEnds(std::size_t n) {
    return pumpUntil([&] { return events->count("finish") + events->count("fail") >= n; });
  }
  std::filesystem::path fileOf(const std::shared_ptr<SVNSURL>& url) {
    return *SVPhotosManager::SObject()->imagePathForName(url->fileName());
  }

  std::shared_ptr<SVPhotoLoader> loader = SVPhotoLoader::SObject();
  std::shared_ptr<LoaderEvents> events = std::make_shared<LoaderEvents>();
};

TEST_F(SVPhotoLoaderTest, DownloadsIntoTheImageStoreAndAnnouncesStartThenFinish) {
  const std::string png = photo_test::colouredPng(ui::Color::red());
  // The token is part of the request but not of the names, so the file is found under the address
  // without it.
  auto url = job(pictures->putPicture("a/red.png", png) + "?access_token=t");
  loader->pushRequestWithURL(url);
  ASSERT_TRUE(waitForEnds(1));

  EXPECT_EQ(events->kinds(), (std::vector<std::string>{"start", "finish"}));
  EXPECT_EQ(events->events[0].keyName, url->keyName());
  EXPECT_EQ(url->status, SVNSURL::kDone);
  EXPECT_EQ(rt::Files::readAll(fileOf(url)).value(), png);
  EXPECT_FALSE(std::filesystem::exists(fileOf(url).string() + ".temp"));
  auto manager = SVPhotosManager::SObject();
  // The qualified call picks the base class's existForName, which checks the index; the file
  // itself is checked separately above.
  EXPECT_TRUE(manager->SVIndexsManager::existForName(url->fileName()));
  auto image = manager->imageForName(url->fileName());
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(photo_test::isRed(photo_test::middleOf(*image)));
  // The file is in the signed-in user's folder.
  EXPECT_EQ(fileOf(url).parent_path(), rt::Home::shared().documents() / "100.db" / "images");
}

TEST_F(SVPhotoLoaderTest, FailuresKeepNoFileAndSayWhetherTheServerAnswered) {
  struct Case {
    std::string address;
    int status;
  };
  // The first address reaches the server, which has no such picture; at the second nobody accepts
  // the connection. Only the first leaves kFailedWithAnswer, while the second goes back to kIdle.
  const std::vector<Case> cases{
      {server->endpoints().imageBaseURL() + "/pictures/missing.png", SVNSURL::kFailedWithAnswer},
      {"http://127.0.0.1:1/nobody-listens.png", SVNSURL::kIdle},
  };
  for (const auto& c : cases) {
    // Each case waits for one end and compares the whole record, so events left from the case
    // before would spoil both.
    events->events.clear();
    auto url = job(c.address);
    loader->pushRequestWithURL(url);
    ASSERT_TRUE(waitForEnds(1)) << c.address;
    EXPECT_EQ(events->kinds(), (std::vector<std::string>{"start", "fail"})) << c.address;
    EXPECT_EQ(url->status, c.status) << c.address;
    rt::RunLoop::main().drain();
    // The file may be removed slightly after the failure is announced, so this waits for it to go.
    EXPECT_TRUE(pumpUntil([&] { return !std::filesystem::exists(fileOf(url)); })) << c.address;
    EXPECT_FALSE(SVPhotosManager::SObject()->SVIndexsManager::existForName(url->fileName())) << c.address;
  }
}

TEST_F(SVPhotoLoaderTest, OneRequestPerAddressWhileItIsQueued) {
  auto url = job(pictures->putPicture("same.png", photo_test::colouredPng(ui::Color::blue())));
  loader->pushRequestWithURL(url);
  loader->pushRequestWithURL(url);
  // A different object with the same address: the loader has to match jobs by address, not by
  // pointer, to drop this one.
  loader->pushRequestWithURL(SVNSURL::URLWithString(url->absoluteString()));
  ASSERT_TRUE(waitForEnds(1));
  rt::RunLoop::main().drain();
  EXPECT_EQ(server->log().entriesFor("/pictures/same.png").size(), 1u);
  EXPECT_EQ(events->count("start"), 1u);
  EXPECT_EQ(events->count("finish"), 1u);

  // Once done, a new push downloads again.
  loader->pushRequestWithURL(url);
  ASSERT_TRUE(waitForEnds(2));
  EXPECT_EQ(server->log().entriesFor("/pictures/same.png").size(), 2u);
}

TEST_F(SVPhotoLoaderTest, AtMostFourDownloadsAtOnceAndOneFailureCancelsNothing) {
  server->faults().inject(backend::HttpFault::Delay);
  std::vector<std::shared_ptr<SVNSURL>> jobs;
  for (int i = 0; i < 9; ++i) {
    const std::string name = "p" + std::to_string(i) + ".png";
    // The job that will fail is the first, so it is among the four running ones and ends while
    // others are still running or waiting.
    jobs.push_back(job(i == 0 ? server->endpoints().imageBaseURL() + "/pictures/none.png"
                              : pictures->putPicture(name, photo_test::colouredPng(ui::Color::green()))));
    loader->pushRequestWithURL(jobs.back());
  }
  rt::RunLoop::main().drain();  // every push has reached the loader
  ASSERT_TRUE(pumpUntil([&] { return server->log().size() >= 4 && loader->runningCount() == 4; }));
  EXPECT_EQ(loader->waitingCount(), 5u);
  EXPECT_EQ(server->log().size(), 4u);

  std::size_t most = 0;
  rt::NotificationCenter::defaultCenter().addObserver(this, "", loader.get(), [&](const rt::Notification&) {
    most = std::max<std::size_t>(most, static_cast<std::size_t>(loader->runningCount()));
  });
  server->faults().clear();
  ASSERT_TRUE(waitForEnds(9));
  // The callback writes to `most`, a local variable, so it must be gone before the test returns.
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  EXPECT_LE(most, 4u);
  EXPECT_EQ(events->count("fail"), 1u);
  EXPECT_EQ(events->count("finish"), 8u);
  // Nine requests for nine jobs: the missing picture was not tried again, and its failure held
  // back none of the rest.
  EXPECT_EQ(server->log().size(), 9u);
}

TEST_F(SVPhotoLoaderTest, WaitingJobsAreBoundedLeastRecentlyAskedForFirst) {
  server->faults().inject(backend::HttpFault::Delay);
  std::vector<std::shared_ptr<SVNSURL>> jobs;
  // Two jobs more than the loader can run and keep waiting together, so exactly two must be
  // dropped.
  const std::size_t total = SVPhotoLoader::kMaxRunning + SVPhotoLoader::kMaxWaiting + 2;
  for (std::size_t i = 0; i < total; ++i) {
    jobs.push_back(job(pictures->putPicture("w" + std::to_string(i) + ".png", photo_test::colouredPng(ui::Color::red()))));
    loader->pushRequestWithURL(jobs.back());
    // The first waiting job is asked for again before the queue overflows.
    if (i == SVPhotoLoader::kMaxRunning + 5) loader->pushRequestWithURL(jobs[SVPhotoLoader::kMaxRunning]);
  }
  rt::RunLoop::main().drain();
  EXPECT_EQ(loader->waitingCount(), SVPhotoLoader::kMaxWaiting);
  // Dropped: the two that waited longest without being asked again.
  std::vector<LoaderEvents::Event> failed;
  for (const auto& e : events->events)
    if (e.kind == "fail") failed.push_back(e);
  ASSERT_EQ(failed.size(), 2u);
  EXPECT_EQ(failed[0].keyName, jobs[SVPhotoLoader::kMaxRunning + 1]->keyName());
  EXPECT_EQ(failed[1].keyName, jobs[SVPhotoLoader::kMaxRunning + 2]->keyName());
  // A dropped job ends like one that got no answer: it is announced as failed, its status is
  // kIdle, and it can no longer be looked up by its address.
  EXPECT_EQ(failed[1].status, SVNSURL::kIdle);
  EXPECT_NE(loader->requestForURL(jobs[SVPhotoLoader::kMaxRunning]->absoluteString()), nullptr);
  EXPECT_EQ(loader->requestForURL(jobs[SVPhotoLoader::kMaxRunning + 1]->absoluteString()), nullptr);

  // A waiting job moved ahead starts next.
  const auto& last = jobs.back();
  EXPECT_TRUE(loader->setPriorityWithURL(last->absoluteString()));
  EXPECT_EQ(last->priority, SVPhotoLoader::kVeryHighPriority);
  server->faults().clear();
  // The first kMaxRunning starts happened before the move, so the next entry in the record is the
  // first job taken from the queue after a place came free.
  ASSERT_TRUE(pumpUntil([&] { return events->count("start") > SVPhotoLoader::kMaxRunning; }));
  std::vector<std::string> starts;
  for (const auto& e : events->events)
    if (e.kind == "start") starts.push_back(e.keyName);
  EXPECT_EQ(starts[SVPhotoLoader::kMaxRunning], last->keyName());
}

TEST_F(SVPhotoLoaderTest, ObserversHearOnlyTheirJobsUntilRemoved) {
  auto a = job(pictures->putPicture("a.png", photo_test::colouredPng(ui::Color::red())));
  auto other = std::make_shared<LoaderEvents>();
  auto b = SVNSURL::URLWithString(pictures->putPicture("b.png", photo_test::colouredPng(ui::Color::blue())));
  loader->addObserver(other, b);
  loader->pushRequestWithURL(a);
  loader->pushRequestWithURL(b);
  ASSERT_TRUE(pumpUntil([&] { return events->count("finish") == 1 && other->count("finish") == 1; }));
  for (const auto& e : events->events) EXPECT_EQ(e.keyName, a->keyName());
  for (const auto& e : other->events) EXPECT_EQ(e.keyName, b->keyName());

  // Two ways to leave: the first call removes an observer altogether, the second only for one job.
  // Both recorders had one job each, so neither should hear anything more.
  loader->removeObserver(other.get());
  loader->removeObserver(events.get(), a);
  // Cleared after the removal, so anything recorded from here on would have arrived in spite of
  // it.
  events->events.clear();
  other->events.clear();
  loader->pushRequestWithURL(a);
  loader->pushRequestWithURL(b);
  ASSERT_TRUE(pumpUntil([&] { return a->status == SVNSURL::kDone && b->status == SVNSURL::kDone; }));
  EXPECT_TRUE(events->events.empty());
  EXPECT_TRUE(other->events.empty());
}

}  // namespace
