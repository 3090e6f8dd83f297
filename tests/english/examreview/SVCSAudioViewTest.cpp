#include "english/screens/exam/audio/SVCSAudioView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "common/widgets/MyIndicatorView.h"
#include "english/screens/exam/audio/SVCSPlayAudioSingleton.h"
#include "english/session/SVKECSmyCircle.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "tests/english/screens/EnglishScreenTest.h"
#include "tests/platform/audio/Mp3Fixture.h"
#include "tools/backend/http/HttpFaults.h"
#include "tools/backend/http/routes/ReadAloudAudioRoutes.h"

namespace audio_view_test {

using namespace std::chrono_literals;
using english_screen_test::EnglishScreenTest;

// Counts the callbacks and drops their arguments. The button takes its delegate as a weak pointer,
// so a test has to hold the shared pointer in a local for as long as it expects calls.
class RecordingDelegate : public SVCSAudioViewDelegate {
 public:
  void audioPlayerDidFinishPlaying(audio::AudioPlayer&, bool) override { ++finished; }
  void audioPlayerDecodeError(const rt::Status&) override { ++decodeErrors; }
  int finished = 0;
  int decodeErrors = 0;
};

class SVCSAudioViewTest : public EnglishScreenTest {
 protected:
  void SetUp() override {
    EnglishScreenTest::SetUp();
    audioRoutes = backend::ReadAloudAudioRoutes::install(*server);
    folder = rt::Home::shared().documents() / "audio-test";
    std::filesystem::create_directories(folder);
  }

  // A 50 x 50 button on the window for the item `name` on the audio host,
  // kept at `name`.mp3 in the test folder.
  std::shared_ptr<SVCSAudioView> button(const std::string& name,
                                        std::weak_ptr<SVCSAudioViewDelegate> delegate = {}) {
    // Each in a place of its own below the navigation bar, so a tap finds it.
    const double x = 5 + 52 * static_cast<double>(placed_ % 6);
    // The counter moves on here, after x has been worked out from its old value, so both
    // coordinates use the same slot. Six buttons fit a row: slot 5 is at x 265, y 150, and slot 6
    // starts the next row at x 5, y 202.
    const double y = 150 + 52 * static_cast<double>(placed_++ / 6);
    auto view = SVCSAudioView::create(ui::RectMake(x, y, 50, 50), audioRoutes->audioBaseURL() + name + ".mp3",
                                      localFile(name).string(), std::move(delegate),
                                      ui::Image::named(SVCSAudioView::kNormalImage),
                                      ui::Image::named(SVCSAudioView::kPlayImage));
    root->view()->addSubview(view);
    return view;
  }
  std::filesystem::path localFile(const std::string& name) { return folder / (name + ".mp3"); }
  // The request log and the fault injection are both keyed by this path, so it has to match the
  // path of the URL that button() builds.
  std::string path(const std::string& name) { return "/redoziruziz/" + name + ".mp3"; }
  // Counts requests that reached the host, whatever the reply was: a 404 or a reset connection
  // counts like a good download.
  std::size_t downloads(const std::string& name) { return server->log().entriesFor(path(name)).size(); }
  void waitForDownloads(const std::string& name, std::size_t count) { waitForRequests(path(name), count); }

  std::shared_ptr<SVCSPlayAudioSingleton> shared() { return SVCSPlayAudioSingleton::sharePlayView(); }
  // One player serves all the buttons, so a running player alone proves nothing about this view;
  // its button must also be the one the singleton holds.
  bool plays(const SVCSAudioView& view) {
    return shared()->player && shared()->player->isPlaying() && shared()->playButton.lock() == view.button();
  }
  bool ringOn(const SVCSAudioView& view) { return shared()->circle && shared()->circle->superview() == view.button(); }
  // The indicator is shared as well, so it counts for a view only while it sits on that view's
  // button and is animating.
  bool turning(const SVCSAudioView& view) {
    return shared()->logo && shared()->logo->superview() == view.button() && shared()->logo->isAnimating();
  }
  // Null means that no foreground image is set, which is how a button looks after its item has
  // played to the end.
  static std::shared_ptr<ui::Image> foreground(const SVCSAudioView& view) {
    return view.button()->imageForState(ui::ControlStateNormal);
  }

  std::shared_ptr<backend::ReadAloudAudioRoutes> audioRoutes;
  std::filesystem::path folder;
  // Two seconds long; the progress and position values expected in the tests are worked out from
  // this length.
  const std::string tone = mp3_fixture::toneMp3(2.0);

 private:
  int placed_ = 0;
};

TEST_F(SVCSAudioViewTest, ALocalFilePlaysAtOnceAndTapsPauseAndResumeWithTheRing) {
  ASSERT_TRUE(rt::Files::writeAtomically(localFile("q1"), tone).ok());
  auto view = button("q1");
  EXPECT_EQ(view->button()->backgroundImageForState(ui::ControlStateNormal)->name(), "KEicon-play-1");

  touch->tapView(view->button());
  EXPECT_TRUE(plays(*view));
  EXPECT_EQ(downloads("q1"), 0u) << "the file on the device is played, nothing is fetched";
  EXPECT_FALSE(shared()->logo && shared()->logo->isAnimating());
  EXPECT_EQ(foreground(*view)->name(), "KEicon-play-2-ac");
  EXPECT_TRUE(ringOn(*view));
  advance(1000ms);
  // One second of a two-second item is 0.5; the tolerance accepts 0.44 to 0.56.
  EXPECT_NEAR(shared()->circle->progress(), 0.5, 0.06);

  // Pause: the ring goes, the position stays; resume puts it back.
  touch->tapView(view->button());
  EXPECT_FALSE(shared()->player->isPlaying());
  EXPECT_FALSE(ringOn(*view));
  EXPECT_FALSE(shared()->timerRunning());
  // Longer than the whole item, so a position that went on moving during the pause would have
  // reached the end by the resume.
  advance(3000ms);
  touch->tapView(view->button());
  EXPECT_TRUE(plays(*view));
  EXPECT_TRUE(ringOn(*view));
  EXPECT_NEAR(shared()->player->currentTime(), 1.0, 0.06);
  EXPECT_NEAR(shared()->circle->progress(), 0.5, 0.06) << "the ring keeps its progress";

  // To its end: the normal face again, no ring; the next tap plays from the start.
  advance(1200ms);
  // 1.0 s before the pause and 1.2 s after it make 2.2 s, past the end of the 2 s item.
  EXPECT_FALSE(shared()->player->isPlaying());
  EXPECT_EQ(foreground(*view), nullptr);
  EXPECT_FALSE(ringOn(*view));
  touch->tapView(view->button());
  EXPECT_TRUE(plays(*view));
  // Close to zero shows a fresh start, not a resume at an old position.
  EXPECT_LT(shared()->player->currentTime(), 0.2);
}

TEST_F(SVCSAudioViewTest, AMissingFileIsFetchedKeptAndPlayedByItself) {
  audioRoutes->putAudio("q2", tone);
  auto view = button("q2");
  touch->tapView(view->button());
  // Until the bytes arrive the button shows only the indicator; playing starts without a second
  // tap.
  EXPECT_TRUE(turning(*view));
  EXPECT_FALSE(plays(*view));
  waitForDownloads("q2", 1);
  EXPECT_FALSE(turning(*view));
  EXPECT_TRUE(plays(*view));
  auto kept = rt::Files::readAll(localFile("q2"));
  ASSERT_TRUE(kept.ok());
  EXPECT_EQ(kept.value(), tone);

  // Held bytes are never read or fetched again.
  touch->tapView(view->button());
  touch->tapView(view->button());
  // The two taps are a pause and a resume, so the item ends up playing again with the request
  // count still at one.
  EXPECT_EQ(downloads("q2"), 1u);
  EXPECT_TRUE(plays(*view));
}

TEST_F(SVCSAudioViewTest, ErrorPagesAndFailedFetchesAreNotKeptAndTheIndicatorStops) {
  struct Case {
    const char* name;
    bool put;      // the stand-in has the item
    bool garbage;  // what it has is no audio
    std::optional<backend::HttpFault> fault;
  };
  const Case cases[] = {
      {"missing", false, false, std::nullopt},  // 404 page
      {"broken", true, true, std::nullopt},     // a 200 body that is no MP3
      {"failing", true, false, backend::HttpFault::Status500},
      {"reset", true, false, backend::HttpFault::ResetConnection},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.put) audioRoutes->putAudio(c.name, c.garbage ? std::string("<html>Service Unavailable</html>") : tone);
    // The fault covers one request only, so the second tap in this round gets through without
    // clearing anything.
    if (c.fault) server->faults().inject(*c.fault, path(c.name), 1);
    auto delegate = std::make_shared<RecordingDelegate>();
    auto view = button(c.name, delegate);
    touch->tapView(view->button());
    waitForDownloads(c.name, 1);
    EXPECT_FALSE(turning(*view)) << "no indicator turns for ever";
    EXPECT_FALSE(view->hasAudio());
    EXPECT_FALSE(std::filesystem::exists(localFile(c.name))) << "nothing but audio is kept";
    EXPECT_FALSE(plays(*view));
    // A later tap asks again; a good reply then plays.
    if (c.garbage) audioRoutes->putAudio(c.name, tone);
    // The missing and the broken item get good audio only now; the other two cases had it from the
    // start and failed through their fault.
    if (!c.put) audioRoutes->putAudio(c.name, tone);
    touch->tapView(view->button());
    waitForDownloads(c.name, 2);
    EXPECT_TRUE(plays(*view));
    EXPECT_TRUE(std::filesystem::exists(localFile(c.name)));
  }
}

TEST_F(SVCSAudioViewTest, OnlyTheLatestDownloadPlaysAndAStopKeepsADownloadFromPlaying) {
  audioRoutes->putAudio("slow", tone);
  ASSERT_TRUE(rt::Files::writeAtomically(localFile("here"), tone).ok());
  auto slow = button("slow");
  auto here = button("here");

  // A is fetched while B plays; A's download is still the latest, so it takes over.
  server->faults().inject(backend::HttpFault::Delay, path("slow"), 1);
  touch->tapView(slow->button());
  // The request is logged while its reply is still held back, so the next tap surely falls in the
  // middle of the download.
  ASSERT_TRUE(pumpUntil([&] { return downloads("slow") >= 1; }));
  touch->tapView(here->button());
  EXPECT_TRUE(plays(*here));
  server->faults().clear();
  waitForDownloads("slow", 1);
  EXPECT_TRUE(plays(*slow));
  EXPECT_EQ(foreground(*here), nullptr);

  // A second tap on a downloading button: only the second download plays.
  audioRoutes->putAudio("twice", tone);
  auto twice = button("twice");
  // Only the first request is delayed. The second overtakes it, and the first reply comes in when
  // its item is already playing.
  server->faults().inject(backend::HttpFault::Delay, path("twice"), 1);
  touch->tapView(twice->button());
  ASSERT_TRUE(pumpUntil([&] { return downloads("twice") >= 1; }));
  touch->tapView(twice->button());
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return plays(*twice); }, 5s));
  EXPECT_EQ(downloads("twice"), 2u);
  const int second = shared()->LoadAudioTag;
  server->faults().clear();
  // Waiting for the last request and then draining the main queue lets the late reply be handled
  // first; checked earlier, the tag and the player would prove nothing.
  ASSERT_TRUE(rt::RunLoop::main().runUntil([] { return net::HttpRequest::inFlightCount() == 0; }, 5s));
  rt::RunLoop::main().drain();
  EXPECT_EQ(shared()->LoadAudioTag, second);
  EXPECT_TRUE(plays(*twice));

  // A stop while a download runs: the bytes are kept, nothing plays.
  audioRoutes->putAudio("late", tone);
  auto late = button("late");
  server->faults().inject(backend::HttpFault::Delay, path("late"), 1);
  touch->tapView(late->button());
  ASSERT_TRUE(pumpUntil([&] { return downloads("late") >= 1; }));
  EXPECT_TRUE(SVCSAudioView::stopPlayAudio());
  EXPECT_FALSE(shared()->player->isPlaying());
  // A stop sets the play image as the foreground, unlike the natural end, which leaves none.
  EXPECT_EQ(foreground(*twice)->name(), "KEicon-play-1");
  server->faults().clear();
  ASSERT_TRUE(rt::RunLoop::main().runUntil([] { return net::HttpRequest::inFlightCount() == 0; }, 5s));
  rt::RunLoop::main().drain();
  // The stop cancels the playing, not the download: the view holds the bytes and the file is
  // written.
  EXPECT_TRUE(late->hasAudio());
  EXPECT_TRUE(std::filesystem::exists(localFile("late")));
  EXPECT_FALSE(shared()->player->isPlaying());
}

TEST_F(SVCSAudioViewTest, AResumeAfterAStopHearsTheEndOfItsItem) {
  ASSERT_TRUE(rt::Files::writeAtomically(localFile("q3"), tone).ok());
  auto delegate = std::make_shared<RecordingDelegate>();
  auto view = button("q3", delegate);
  touch->tapView(view->button());
  advance(500ms);
  SVCSAudioView::stopPlayAudio();
  EXPECT_FALSE(shared()->player->isPlaying());
  touch->tapView(view->button());
  EXPECT_TRUE(plays(*view));
  EXPECT_NEAR(shared()->player->currentTime(), 0.5, 0.06) << "the kept player goes on where it stopped";
  advance(2000ms);
  // 0.5 s before the stop and 2 s after the resume pass the end once. A stop that reported a
  // finish too would make this 2.
  EXPECT_EQ(delegate->finished, 1);
  EXPECT_EQ(foreground(*view), nullptr) << "the end restores the button";
  EXPECT_FALSE(ringOn(*view));
  EXPECT_FALSE(shared()->timerRunning());
}

TEST_F(SVCSAudioViewTest, BytesThatDoNotPlayBindNothing) {
  ASSERT_TRUE(rt::Files::writeAtomically(localFile("good"), tone).ok());
  ASSERT_TRUE(rt::Files::writeAtomically(localFile("bad"), "not an mp3").ok());
  auto delegate = std::make_shared<RecordingDelegate>();
  auto good = button("good");
  auto bad = button("bad", delegate);
  touch->tapView(good->button());
  advance(500ms);
  touch->tapView(bad->button());
  EXPECT_EQ(delegate->decodeErrors, 1);
  // The failed decode also drops the good item's player, which was half a second in, so nothing is
  // left for a later tap to resume.
  EXPECT_EQ(shared()->player, nullptr);
  // A second tap on the bad button must not resume the good item on it.
  touch->tapView(bad->button());
  EXPECT_EQ(shared()->player, nullptr);
  EXPECT_EQ(foreground(*bad), nullptr);
}

}  // namespace
