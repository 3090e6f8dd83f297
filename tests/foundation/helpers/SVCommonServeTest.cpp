/*
 * Covers the shared helpers of SVCommonServe: time texts, stored file paths, links for the
 * signed-in user, typed reads from JSON, image scaling and saving, and lookups among views and
 * windows. Several of them read state kept outside their arguments, namely the clock, the home
 * folder, the user defaults and the installed providers. The tests therefore set that state first
 * and ask afterwards, and where both the bare and the installed behaviour are checked, the bare
 * one has to come first. Image sizes are compared in pixels, which differ from points once the
 * scale is not 1.
 */
#include "foundation/helpers/SVCommonServe.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "foundation/session/UserSession.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/View.h"
#include "platform/ui/views/Window.h"
#include "tests/foundation/StoreTestSupport.h"
#include "tests/foundation/helpers/ManualTime.h"

namespace {

// Expected paths are built from the home in use at the time of the call, so no fixed folder is
// written into the tables.
std::string home() { return rt::Home::shared().root().string(); }

TEST(SVCommonServeTest, RelativeTimeTexts) {
  manual_time::setNow(2014, 3, 15, 12, 0, 0);
  // The rows sit on both sides of the limits at one minute and at half an hour. A time in the
  // future reads as just now, and 50 hours before noon on the 15th is 10:00 on the 13th, the day
  // before yesterday.
  const struct {
    double secondsAgo;
    const char* expected;
  } cases[] = {
      {59, "刚刚"},           {60, "1分钟前"},         {1799, "29分钟前"},     {1800, "今天11:30"},
      {-3600, "刚刚"},        {26 * 3600, "昨天10:00"}, {50 * 3600, "前天10:00"}, {3 * 86400, "03-12 12:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SVCommonServe::getDate(static_cast<long long>(manual_time::millisecondsAgo(c.secondsAgo))), c.expected)
        << c.secondsAgo;
  }
}

TEST(SVCommonServeTest, RelativeTimeComparesBareDaysOfTheMonth) {
  manual_time::setNow(2014, 3, 1, 0, 10, 0);
  // 23:30 of the evening before, but the 28th is not "the day before" the 1st.
  EXPECT_EQ(SVCommonServe::getDate(static_cast<long long>(manual_time::millisecondsAgo(40 * 60))), "02-28 23:30");
  // The same 40 minutes across midnight, but inside a month: 16 - 15 is 1, so the text says
  // yesterday.
  manual_time::setNow(2014, 3, 16, 0, 10, 0);
  EXPECT_EQ(SVCommonServe::getDate(static_cast<long long>(manual_time::millisecondsAgo(40 * 60))), "昨天23:30");
}

TEST(SVCommonServeTest, DurationTexts) {
  // Remaining milliseconds are cut off, not rounded: 59999 is still 59 seconds.
  EXPECT_EQ(SVCommonServe::getStringTimeWithTimeStamp(59999, 0), "59秒");
  EXPECT_EQ(SVCommonServe::getStringTimeWithTimeStamp(61000, 0), "1分1秒");
  EXPECT_EQ(SVCommonServe::getStringTimeWithTimeStamp(3723000, 0), "1时2分3秒");
  // Hours are the largest unit, so 90 of them are not turned into days.
  EXPECT_EQ(SVCommonServe::getStringTimeWithTimeStamp(90LL * 3600000, 0), "90时0分0秒");
  EXPECT_EQ(SVCommonServe::getTimeStringWith(0, "yyyy-MM-dd HH:mm"), "1970-01-01 08:00");
}

TEST(SVCommonServeTest, StoredPathsAreReRootedKeepingTheirFolders) {
  // A stored absolute path names an old container, which is swapped for the current home while the
  // folders below it stay. The match ignores case and a leading space, a bare container gives the
  // home without a trailing slash, and a value that is not text gives nothing.
  const struct {
    rt::Json stored;
    std::optional<std::string> expected;
  } cases[] = {
      {"a/b.png", home() + "/a/b.png"},
      // A greedy home pattern would keep only "b.png" of this path.
      {"/var/mobile/Applications/0A1B-2C3D/Documents/a/b.png", home() + "/Documents/a/b.png"},
      {"/Users/me/Library/Application Support/iPhone Simulator/7.0/Applications/0A1B/Documents/x.jpg",
       home() + "/Documents/x.jpg"},
      {" /VAR/MOBILE/applications/C/Library/Caches/y.png", home() + "/Library/Caches/y.png"},
      {"/var/mobile/Applications/0A1B/", home()},
      {42, std::nullopt},
      {nullptr, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SVCommonServe::getLocalPath(c.stored, 0), c.expected) << c.stored;

  // The range takes in the slash after the container name, 28 characters in all; with "Documents/"
  // it grows by 10 to 38. A relative path gives an empty range at 0.
  EXPECT_EQ(SVCommonServe::rangeOfHomePath("/var/mobile/Applications/AB/Documents/a/b.png"), (rt::Range{0, 28}));
  EXPECT_EQ(SVCommonServe::rangeOfHomePath("a/b.png"), (rt::Range{0, 0}));
  EXPECT_EQ(SVCommonServe::rangeOfHomeDocumentPath("/var/mobile/Applications/AB/Documents/a"), (rt::Range{0, 38}));
}

TEST(SVCommonServeTest, DocumentRelativePaths) {
  const std::string documents = rt::Home::shared().documents().string();
  EXPECT_EQ(SVCommonServe::getFileNameFromLocalDocumentPath("/var/mobile/Applications/C/Documents/cache/x.jpg"),
            "cache/x.jpg");
  EXPECT_EQ(SVCommonServe::getFileNameFromFavoritePath("/data/Applications/C/Documents/收藏/图.jpg"), "收藏/图.jpg");
  // Without a container in front, the path comes back whole, even though it is absolute.
  EXPECT_EQ(SVCommonServe::getFileNameFromLocalDocumentPath("/tmp/cache/x.jpg"), "/tmp/cache/x.jpg");
  EXPECT_EQ(SVCommonServe::setDocumentPathPrefix("a/b.png"), documents + "/a/b.png");
  // A path that already leads into a Documents folder is returned unchanged, so its old container
  // is not replaced as getLocalPath would do.
  EXPECT_EQ(SVCommonServe::setDocumentPathPrefix("/var/mobile/Applications/C/Documents/a.png"),
            "/var/mobile/Applications/C/Documents/a.png");
  EXPECT_EQ(SVCommonServe::setDocumentPathPrefix(rt::Json::array()), std::nullopt);
}

TEST(SVCommonServeTest, UrlsAndTheSignedInUser) {
  // The tilde is escaped too, which NSStringExtension::encodeString leaves alone.
  EXPECT_EQ(SVCommonServe::encodeURL("http://h/p?a=1&b=c d~é"), "http%3A%2F%2Fh%2Fp%3Fa%3D1%26b%3Dc%20d%7E%C3%A9");
  // Without a session provider there is no link. This has to be asked before the installation
  // below, after which the same call gives one.
  EXPECT_EQ(SVCommonServe::getLoginJumpUrlStringWithUrl("http://x"), std::nullopt);

  SVCommonServe::installGraphSessionProvider([] {
    return SVCommonServe::GraphSession{"https://graph.example/", "oauth_version=2.0&access_token=t"};
  });
  EXPECT_EQ(SVCommonServe::getLoginJumpUrlStringWithUrl("http://x/y?z=1"),
            "https://graph.example/oauth/jump?oauth_version=2.0&access_token=t&callback=http%3A%2F%2Fx%2Fy%3Fz%3D1");

  EXPECT_EQ(UserSession::currentUserId(), std::nullopt);
  store_test::signIn("1001");
  EXPECT_EQ(UserSession::currentUserId(), "1001");

  auto& defaults = rt::UserDefaults::standard();
  // The profile is read from the user defaults, not from the session, so signing in alone leaves
  // the name empty. The user id is stored as text and comes back as a number.
  EXPECT_EQ(SVCommonServe::getMyUserInfo()->userName, std::nullopt);
  defaults.setString("userId", "1001");
  defaults.setString("avatar", "http://a/1.png");
  defaults.setString("realName", "张三");
  auto me = SVCommonServe::getMyUserInfo();
  EXPECT_EQ(me->userID, 1001);
  EXPECT_EQ(me->avatar, "http://a/1.png");
  EXPECT_EQ(me->userName, "张三");
}

// A minimal record for the list reader; an entry without an id would show as -1.
struct Record : SVJsonParse {
  void getDataFromJsonDictionary(const rt::Json& dict) override { id = rt::Json(dict.value("id", -1)); }
  rt::Json id;
};

TEST(SVCommonServeTest, DictionaryReadsAndRecordLists) {
  const rt::Json dict = {{"n", "12"}, {"a", {1}}, {"d", {{"k", 1}}}, {"big", 1LL << 40}};
  // Text holding digits is converted, while a list read as a number gives 0 instead of failing.
  // The value 1 << 40 is beyond 32 bits and needs the long long reader.
  EXPECT_EQ(SVCommonServe::getIntValueFromDictionary(dict, "n"), 12);
  EXPECT_EQ(SVCommonServe::getIntValueFromDictionary(dict, "a"), 0);
  EXPECT_EQ(SVCommonServe::getLongLongValueFromDictionary(dict, "big"), 1LL << 40);
  EXPECT_EQ(SVCommonServe::getNSStringValueFromDictionary(dict, "n"), rt::Json("12"));
  EXPECT_EQ(SVCommonServe::getNSStringValueFromDictionary(dict, "a"), std::nullopt);
  EXPECT_EQ(SVCommonServe::getNSArrayValueFromDictionary(dict, "a"), rt::Json({1}));
  EXPECT_EQ(SVCommonServe::getNSDictionaryValueFromDictionary(dict, "n"), std::nullopt);

  auto make = [] { return std::make_shared<Record>(); };
  EXPECT_TRUE(SVCommonServe::getObjectArrFromJsonDic(rt::Json{"a", "b"}, make).empty());
  // Entries that are not dictionaries are dropped without leaving a gap, so the record with id 2
  // ends up at index 1.
  auto records = SVCommonServe::getObjectArrFromJsonDic(rt::Json{{{"id", 1}}, "skip", {{"id", 2}}}, make);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(std::static_pointer_cast<Record>(records[1])->id, 2);
}

TEST(SVCommonServeTest, FittingAndScalingImagesInPixels) {
  auto image = ui::Image::create(100, 50);
  // An image that already fits is handed back as the same object. Otherwise the proportions are
  // kept: 100 x 50 into 50 x 50 scales by 0.5 to 50 x 25.
  EXPECT_EQ(SVCommonServe::imageFitSize(image, {200, 200}), image);
  auto fitted = SVCommonServe::imageFitSize(image, {50, 50});
  EXPECT_EQ(fitted->pixelWidth(), 50);
  EXPECT_EQ(fitted->pixelHeight(), 25);
  EXPECT_EQ(fitted->scale(), 1);

  auto retina = ui::Image::create(200, 100, 2);  // 100 x 50 points
  // The factor applies to pixels, 200 x 0.5 = 100, and the result has scale 1 whatever the source
  // had.
  auto half = SVCommonServe::imageCapture(retina, 0.5);
  EXPECT_EQ(half->pixelWidth(), 100);
  EXPECT_EQ(half->scale(), 1);

  // The source is already smaller than the minimum of 120 x 60, so it is returned untouched.
  EXPECT_EQ(SVCommonServe::imageCapture(image, 0.5, {120, 60}), image);
  // Scaling by 0.1 would leave 10 x 5, under the minimum both ways: fitted to it.
  auto atLeast = SVCommonServe::imageCapture(image, 0.1, {40, 40});
  EXPECT_EQ(atLeast->pixelWidth(), 40);
  EXPECT_EQ(atLeast->pixelHeight(), 20);
  // Half size is 50 x 25: only the height is under the minimum, and that is not enough to change
  // the result.
  EXPECT_EQ(SVCommonServe::imageCapture(image, 0.5, {40, 40})->pixelWidth(), 50);
}

TEST(SVCommonServeTest, SavesImagesAsJpeg) {
  const std::string path = (rt::Home::shared().documents() / "saved.jpg").string();
  auto red = ui::Image::imageWithColor(ui::Color::red(), {8, 8});
  bool answered = false;
  // With the flag false the callback has run by the time the call returns, so the result can be
  // checked at once.
  SVCommonServe::saveImageDataToLocalDish(red, path, false, [&](bool ok) { answered = ok; });
  EXPECT_TRUE(answered);
  EXPECT_EQ(ui::Image::detectFormat(rt::Files::readAll(path).value()), ui::ImageFormat::Jpeg);

  // The variable still holds true from the first save, so reading false proves that the callback
  // ran for the missing image as well.
  SVCommonServe::saveImageDataToLocalDish(nullptr, path + "2", false, [&](bool ok) { answered = ok; });
  EXPECT_FALSE(answered);
  EXPECT_FALSE(rt::Files::exists(path + "2"));

  std::mutex mutex;
  std::condition_variable cv;
  std::optional<bool> asyncResult;
  std::thread::id callbackThread;
  SVCommonServe::saveImageDataToLocalDish(red, path + "3", true, [&](bool ok) {
    std::lock_guard<std::mutex> guard(mutex);
    asyncResult = ok;
    callbackThread = std::this_thread::get_id();
    cv.notify_all();
  });
  std::unique_lock<std::mutex> lock(mutex);
  // The condition covers a callback that finished before the wait began, when its notification
  // would have gone unheard. The lock is then held while the results are read.
  ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return asyncResult.has_value(); }));
  EXPECT_TRUE(*asyncResult);
  EXPECT_NE(callbackThread, std::this_thread::get_id());
}

TEST(SVCommonServeTest, ViewsTheirControllerAndTheirPicture) {
  auto controller = ui::ViewController::create();
  auto root = ui::View::create({0, 0, 40, 20});
  controller->setView(root);
  auto middle = ui::View::create({0, 0, 40, 20});
  auto leaf = ui::View::create({0, 0, 10, 10});
  root->addSubview(middle);
  middle->addSubview(leaf);
  // The search climbs from the leaf through middle to root, whose controller is the answer.
  EXPECT_EQ(SVCommonServe::getViewControllerWithView(leaf), controller);
  // The view itself is not asked.
  EXPECT_EQ(SVCommonServe::getViewControllerWithView(root), nullptr);

  root->setBackgroundColor(ui::Color::blue());
  auto picture = SVCommonServe::getImageOfViewContent(root);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->pixelWidth(), 40);
  EXPECT_EQ(picture->pixelHeight(), 20);
  // This point lies outside the 10 x 10 leaf, and middle was given no colour, so the blue of root
  // must show through.
  EXPECT_EQ(picture->pixelAt(30, 15), (ui::Rgba{0, 0, 255, 255}));

  auto avatar = SVCommonServe::getAvatarPlaceholderImage();
  ASSERT_NE(avatar, nullptr);
  EXPECT_FALSE(avatar->isPlaceholder()) << "the application ships svfz_icon_header";
  EXPECT_EQ(avatar->size(), (ui::Size{40, 40}));
}

TEST(SVCommonServeTest, MainWindowAndTextSize) {
  auto key = ui::Window::create();
  key->makeKeyAndVisible();
  // With no provider installed, the key window serves as the main window; once installed, the
  // provider's window wins although the other one is still key.
  EXPECT_EQ(SVCommonServe::getMainWindow(), key);
  auto shells = ui::Window::create();
  SVCommonServe::installMainWindowProvider([shells] { return shells; });
  EXPECT_EQ(SVCommonServe::getMainWindow(), shells);

  const ui::Font font = ui::Font::systemFont(14);
  EXPECT_EQ(SVCommonServe::getSizeWithText("hello world", font, {1000, 1000}),
            ui::TextMetrics::sizeOfText("hello world", font, {1000, 1000}));
  EXPECT_EQ(SVCommonServe::getSizeWithText("", font, {100, 100}), (ui::Size{0, 0}));
}

}  // namespace
