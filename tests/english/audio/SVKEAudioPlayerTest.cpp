/*
 * Tests the path from a URL to a playable sound: a download from a loopback server, a cache file
 * named after the URL, and a player made from that file. Completion arrives through the main run
 * loop, so the tests go through a helper that pumps it.
 */
#include "english/audio/SVKEAudioPlayer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/runtime/dispatch/RunLoop.h"
#include "tests/english/audio/AudioFileServer.h"
#include "tests/platform/audio/Mp3Fixture.h"
#include "tests/support/Bounds.h"

namespace {

// Returns the completion's value, or nullopt when it did not come within the bound, so a test
// expecting false does not pass on a callback that was never made. The callback writes to a local
// variable and must not run after this returns.
std::optional<bool> prepare(const std::shared_ptr<SVKEAudioPlayer>& player, const std::string& url) {
  std::optional<bool> finished;
  player->initPlayingComponent(url, [&](bool made) { finished = made; });
  rt::RunLoop::main().runUntil([&] { return finished.has_value(); },
                               std::chrono::duration_cast<std::chrono::milliseconds>(testing_support::kBound));
  return finished;
}

TEST(SVKEAudioPlayerTest, DownloadsOnceIntoTheCacheAndPlaysFromIt) {
  english_audio_testing::AudioFileServer server(mp3_fixture::toneMp3(1.0));
  const std::string url = server.url("/tone.mp3");
  auto first = SVKEAudioPlayer::create();
  EXPECT_EQ(prepare(first, url), std::optional<bool>(true));
  EXPECT_EQ(SVKEAudioPlayer::sharePlayer(), first);
  EXPECT_EQ(first->saveFileName(), SVKEAudioPlayer::cacheFileNameOf(url));
  EXPECT_EQ(first->saveFileName().size(), 32u);
  EXPECT_EQ(first->saveFileName().find_first_of("abcdef"), std::string::npos) << "upper-case hex";
  EXPECT_TRUE(std::filesystem::exists(SVKEAudioPlayer::getCachPath() / first->saveFileName()));
  EXPECT_FLOAT_EQ(first->getCurrentLoadingProgress(), 1.0f);
  EXPECT_TRUE(first->playAudio());

  // A second player finds the copy: no request, and it still hears that its audio is ready.
  auto second = SVKEAudioPlayer::create();
  EXPECT_EQ(prepare(second, url), std::optional<bool>(true));
  EXPECT_TRUE(second->player());
  // Preparing a second player does not replace the shared one.
  EXPECT_EQ(SVKEAudioPlayer::sharePlayer(), first);
  EXPECT_EQ(server.hits, 1);
}

TEST(SVKEAudioPlayerTest, AnErrorPageOrAFailedDownloadCompletesFalseAndCachesNothing) {
  english_audio_testing::AudioFileServer server(mp3_fixture::toneMp3(1.0));
  // The first address answers with a 404 page, the second tests a failed connection; neither may
  // leave a cache file behind.
  for (const std::string& url : {server.url("/missing.mp3"), std::string("http://127.0.0.1:1/x.mp3")}) {
    auto player = SVKEAudioPlayer::create();
    EXPECT_EQ(prepare(player, url), std::optional<bool>(false)) << url;
    EXPECT_FALSE(std::filesystem::exists(SVKEAudioPlayer::getCachPath() / SVKEAudioPlayer::cacheFileNameOf(url)));
    EXPECT_FALSE(player->playAudio());
  }
}

TEST(SVKEAudioPlayerTest, ACachedFileThatIsNotAudioCompletesFalse) {
  const std::string url = "http://127.0.0.1:1/broken.mp3";
  // An output stream does not create missing directories, so the cache directory has to exist
  // first.
  std::filesystem::create_directories(SVKEAudioPlayer::getCachPath());
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // player looks for it.
  std::ofstream(SVKEAudioPlayer::getCachPath() / SVKEAudioPlayer::cacheFileNameOf(url)) << "not audio";
  EXPECT_EQ(prepare(SVKEAudioPlayer::create(), url), std::optional<bool>(false));
}

}  // namespace
