/*
 * Runs the picture cache against a local HTTP service and real files. The fixture signs in account
 * 1001, serves one good and two unusable pictures, and starts the server; show() then loads a URL
 * into a fresh view and turns the main run loop until the fetch answers. Results are judged by the
 * image in the view, the files on disk and the number of logged requests. File paths depend on the
 * signed-in account, so tests that switch the provider must switch it back before they go on with
 * 1001.
 */
#include "location/MapImageCache.h"

#include <gtest/gtest.h>

#include "foundation/session/CurrentUser.h"
#include "location/SVUserInfoSingenton.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/style/Color.h"
#include "platform/ui/views/ImageView.h"
#include "tools/backend/http/HttpFaults.h"
#include "tools/backend/http/HttpRequestLog.h"
#include "tools/backend/http/HttpService.h"

namespace {

// Makes the PNG by writing a 6 by 6 image to disk and reading the bytes back. The file goes beside
// the cache folder, not into it, so it cannot be taken for a kept picture.
std::string pngBytes() {
  auto image = ui::Image::imageWithColor(ui::Color::rgb255(10, 120, 200), {6, 6});
  const auto path = MapImageCache::folder().parent_path() / "source.png";
  EXPECT_TRUE(image->writePng(path.string()).ok());
  return *rt::Files::readAll(path);
}

class MapImageCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Map picture paths contain the account id, so an account has to be signed in before a test
    // asks for one.
    CurrentUser::installProvider([] { return std::optional<std::string>("1001"); });
    server.route("GET", "/avatar.png", [png = pngBytes()](const backend::HttpCall&) {
      return backend::HttpReply::bytes(png, "image/png");
    });
    // The body is a perfectly good picture; the 404 status alone must keep it from being shown.
    server.route("GET", "/missing.png", [png = pngBytes()](const backend::HttpCall&) {
      return backend::HttpReply::bytes(png, "image/png", 404);
    });
    // The reverse case: status and content type look right, so just the decoding can reject it.
    server.route("GET", "/broken.png", [](const backend::HttpCall&) {
      return backend::HttpReply::bytes("<html>not a picture</html>", "image/png");
    });
    ASSERT_TRUE(server.start("127.0.0.1").ok());
  }
  void TearDown() override { server.stop(); }

  // Shows the URL and waits for the fetch, if any, to answer.
  std::shared_ptr<ui::Image> show(const std::string& url) {
    auto view = ui::View::make<ui::ImageView>();
    bool answered = false;
    // The completion writes to a local by reference, so the wait below has to see it run before
    // this function returns.
    MapImageCache::setImageWithPath(view, url, hold, [&](bool) { answered = true; });
    // Waits just where a fetch is expected: a kept picture or a URL of another scheme starts none,
    // and waiting for one would run into the 5 second limit.
    if (url.starts_with("http") && !rt::Files::exists(MapImageCache::fetchedPicturePath(url))) {
      EXPECT_TRUE(rt::RunLoop::main().runUntil([&] { return answered; }, std::chrono::milliseconds(5000))) << url;
    }
    return view->image();
  }

  // Declared before the server, because members are initialized in declaration order and the
  // server is built with this log.
  std::shared_ptr<backend::HttpRequestLog> log = std::make_shared<backend::HttpRequestLog>();
  backend::HttpService server{"pictures", log, std::make_shared<backend::HttpFaults>()};
  // 2 pt wide against the served picture's 6, so the width tells them apart. Where the hold image
  // must remain, the tests compare the pointer itself.
  std::shared_ptr<ui::Image> hold = ui::Image::imageWithColor(ui::Color::rgb255(200, 200, 200), {2, 2});
};

TEST_F(MapImageCacheTest, OnlyAnOkReplyThatDecodesIsShownAndKept) {
  struct Case {
    std::string path;
    bool kept;
  };
  const Case cases[] = {{"/avatar.png", true}, {"/missing.png", false}, {"/broken.png", false}};
  for (const auto& c : cases) {
    const auto url = server.baseURL() + c.path;
    auto shown = show(url);
    EXPECT_EQ(rt::Files::exists(MapImageCache::fetchedPicturePath(url)), c.kept) << c.path;
    if (c.kept) {
      EXPECT_EQ(shown->size().width, 6) << c.path;
    } else {
      EXPECT_EQ(shown, hold) << c.path;
    }
  }
  // A kept picture is read from its file: no second fetch.
  const size_t fetched = log->size();
  EXPECT_EQ(show(server.baseURL() + "/avatar.png")->size().width, 6);
  // An unchanged log size proves that the second display made no request; the right picture alone
  // would not show that.
  EXPECT_EQ(log->size(), fetched);
  // A refused one is fetched again.
  show(server.baseURL() + "/missing.png");
  EXPECT_EQ(log->size(), fetched + 1);
}

// Map pictures lie in the signed-in account's folder, by sender and message
// (none with nobody signed in); fetched pictures by the URL's digest.
TEST_F(MapImageCacheTest, FilesAreNamedByTheUrlsDigestAndBySenderAndMessage) {
  EXPECT_EQ(MapImageCache::fetchedPicturePath("http://a/b.png"), MapImageCache::folder() / "7EF3A44149B1BE9298DF924C6E2B1705.png");
  const auto documents = rt::Home::shared().documents();
  EXPECT_EQ(MapImageCache::mapPicturePath("7", "m1"), documents / "User1001" / "MapImage" / "7" / "m1.png");
  EXPECT_EQ(MapImageCache::relativeMapPicturePath("7", "m1"), "User1001/MapImage/7/m1.png");
  EXPECT_EQ(MapImageCache::mapPicturePath("7", "m1").parent_path(), MapImageCache::mapPicturePath("7", "m2").parent_path());
  EXPECT_NE(MapImageCache::mapPicturePath("7", "m1").parent_path(), MapImageCache::mapPicturePath("8", "m1").parent_path());
  // Sender and message become path components, so anything that could change the folder gives an
  // empty path. Joined as it stands, "7" with "../../x" would resolve to User1001/x.png, outside
  // MapImage; an empty sender would put the file straight into MapImage.
  for (const auto& [sender, message] : std::vector<std::pair<std::string, std::string>>{
           {"..", "m1"}, {"7", "../../x"}, {"7/8", "m1"}, {"", "m1"}, {"7", "a/b"}}) {
    EXPECT_TRUE(MapImageCache::mapPicturePath(sender, message).empty()) << sender << " " << message;
  }
  // Another account's picture of the same message is another file.
  CurrentUser::installProvider([] { return std::optional<std::string>("1002"); });
  // The account is looked up on each call, so a switch takes effect at once, without resetting the
  // cache.
  EXPECT_EQ(MapImageCache::mapPicturePath("7", "m1"), documents / "User1002" / "MapImage" / "7" / "m1.png");
  CurrentUser::installProvider([] { return std::optional<std::string>(); });
  EXPECT_TRUE(MapImageCache::mapPicturePath("7", "m1").empty());
  EXPECT_TRUE(MapImageCache::relativeMapPicturePath("7", "m1").empty());
  // The provider is shared by the whole process, so the account is put back for what follows.
  CurrentUser::installProvider([] { return std::optional<std::string>("1001"); });

  // A text that is no http URL shows the hold image and keeps nothing.
  EXPECT_EQ(show("ftp://example/x.png"), hold);
  EXPECT_FALSE(rt::Files::exists(MapImageCache::fetchedPicturePath("ftp://example/x.png")));
}

// A message's map picture is rendered once: the hold image first, then the
// engine's picture, kept as PNG under the sender's folder; the next display
// reads the file. Without an engine only the hold image shows.
TEST_F(MapImageCacheTest, AMessagesMapPictureIsRenderedOnceAndThenReadFromItsFile) {
  const rt::Json info = {{"latitude", 22.5440}, {"longitude", 114.0560}, {"userId", "7"}, {"messageId", "m1"}};
  const auto path = MapImageCache::mapPicturePath("7", "m1");
  auto view = ui::View::make<ui::ImageView>();
  // This step relies on no map engine having been started yet, so it has to come before getMapSet
  // below.
  MapImageCache::setMapIMageWithInfo(view, info, hold);
  EXPECT_EQ(view->image(), hold);
  EXPECT_FALSE(rt::Files::exists(path)) << "no engine, no picture";

  SVUserInfoSingenton::shareUserInfo()->getMapSet();
  ASSERT_TRUE(SVUserInfoSingenton::shareUserInfo()->mapManager());
  bool drawn = false;
  MapImageCache::setMapIMageWithInfo(view, info, hold, [&] { drawn = true; });
  // The hold image must be in place as soon as the call returns, before the run loop has had a
  // chance to deliver the drawing.
  EXPECT_EQ(view->image(), hold);
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return drawn; }, std::chrono::seconds(5)));
  ASSERT_NE(view->image(), hold);
  EXPECT_EQ(view->image()->size().width, 320);
  ASSERT_TRUE(rt::Files::exists(path));

  auto again = ui::View::make<ui::ImageView>();
  MapImageCache::setMapIMageWithInfo(again, info, hold, [] { ADD_FAILURE() << "rendered twice"; });
  // Checked without turning the run loop: a kept picture is set during the call itself.
  ASSERT_NE(again->image(), hold);
  // Pixels are compared, not pointers, because reading the file yields a separate image object.
  EXPECT_EQ(again->image()->argb32(), ui::Image::imageWithContentsOfFile(path.string()).value()->argb32());
  // Gives a wrongly queued second rendering the chance to run and trip the failure in its
  // completion.
  rt::RunLoop::main().drain();

  // A peer's id that would leave the folder is shown but never written.
  auto unsafe = ui::View::make<ui::ImageView>();
  bool unsafeDrawn = false;
  MapImageCache::setMapIMageWithInfo(unsafe, {{"latitude", 22.5}, {"longitude", 114.0}, {"userId", ".."}, {"messageId", "x"}},
                                     hold, [&] { unsafeDrawn = true; });
  // The drawing has to be finished first; otherwise the missing files below would prove nothing.
  ASSERT_TRUE(rt::RunLoop::main().runUntil([&] { return unsafeDrawn; }, std::chrono::seconds(5)));
  EXPECT_FALSE(rt::Files::exists(MapImageCache::folder() / "x.png"));
  EXPECT_FALSE(rt::Files::exists(MapImageCache::folder().parent_path() / "x.png"));
}

// Pruning keeps the account's newest pictures, drops the older ones and
// their emptied sender folders, and leaves other accounts alone.
TEST_F(MapImageCacheTest, PruningKeepsTheAccountsNewestPictures) {
  // Sets the modification time by hand, age being in hours, as files written one right after the
  // other would have no dependable order.
  auto write = [](const std::string& sender, const std::string& message, int age) {
    const auto path = MapImageCache::mapPicturePath(sender, message);
    EXPECT_TRUE(rt::Files::createDirectories(path.parent_path()).ok());
    EXPECT_TRUE(rt::Files::writeAtomically(path, "png").ok());
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(age));
    return path;
  };
  CurrentUser::installProvider([] { return std::optional<std::string>("1002"); });
  // The oldest file of them all, so pruning that looked across accounts would drop it first.
  const auto other = write("7", "m0", 100);
  CurrentUser::installProvider([] { return std::optional<std::string>("1001"); });
  const auto oldest = write("7", "m1", 30);
  const auto older = write("8", "m2", 20);
  const auto newer = write("7", "m3", 10);
  const auto newest = write("9", "m4", 1);
  // Of the ages 30, 20, 10 and 1 the last two stay. Sender 7 loses m1 but keeps its folder for m3,
  // while sender 8 had just m2 and loses the folder too.
  MapImageCache::prune(2);
  EXPECT_FALSE(rt::Files::exists(oldest));
  EXPECT_FALSE(rt::Files::exists(older));
  EXPECT_FALSE(rt::Files::exists(older.parent_path())) << "the emptied sender folder goes";
  EXPECT_TRUE(rt::Files::exists(newer));
  EXPECT_TRUE(rt::Files::exists(newest));
  EXPECT_TRUE(rt::Files::exists(other)) << "another account's picture stays";
}

}  // namespace
