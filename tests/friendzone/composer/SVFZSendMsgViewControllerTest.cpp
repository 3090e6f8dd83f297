/*
 * Drives the post composer through its methods and simulated taps, then checks the screen, the
 * notes shown to the user and what the test backend stored. A composer is given text, photos, a
 * voice note or a forwarded link, and is then asked for the post it would build, sent, or left.
 * Sending finishes asynchronously, so the tests pump the run loop until the backend's item list
 * changes before they read it. When the class-circle box is ticked, a copy for the class runs
 * ahead of the friend zone post, and both work with files in one upload folder, whose contents are
 * checked too.
 */
#include "friendzone/screens/composer/SVFZSendMsgViewController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "friendzone/crosspost/SVFZSendMsgToClass.h"
#include "friendzone/data/SVFZImageUploadModel.h"
#include "friendzone/data/SVFZSendMsgModel.h"
#include "friendzone/screens/timeline/TimelineInputs.h"
#include "platform/camera/CaptureSession.h"
#include "platform/camera/PhotoLibrary.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/runtime/text/Utf16.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/modal/AlertView.h"
#include "tests/friendzone/composer/ComposerTestSupport.h"
#include "tools/backend/im/ImFileService.h"

namespace {

using composer_test::ComposerTest;

// A resource of type 4 with one entry in urlList. The post built from it carries these values as
// resourceTitle, resourceUrl and thumbnail, so the tests compare against the same literals.
std::shared_ptr<SVFZResModel> linkModel() {
  return SVFZResModel::makeWithDictionary<SVFZResModel>(
      {{"type", 4},
       {"title", "春游通知"},
       {"urlList", rt::Json::array({{{"url", "http://news.example/a?id=1"},
                                     {"thumbnail", "http://news.example/a.jpg"},
                                     {"localThumbnail", "下周三春游"}}})}});
}

// A recorded note in the user's upload folder.
std::string recordedNote(const std::string& name) {
  const std::string path = SVFZImageUploadModel::getRoot() + "/" + name;
  // The content is mere filler, since the length of a note is passed separately to keepVoiceNote.
  // This is an EXPECT because an ASSERT only compiles in a function that returns void.
  EXPECT_TRUE(rt::Files::writeAtomically(path, std::string(3000, 'v')).ok());
  return path;
}

TEST_F(ComposerTest, TypedTextIsCutTo700Utf16UnitsWithoutSplittingACharacter) {
  struct Case {
    // before and after count UTF-16 units, not bytes or characters; noted says whether the "too
    // long" note must appear.
    std::size_t before;
    const char* typed;
    std::size_t after;
    bool noted;
  };
  // 699 + 1 = 700 just fits. 700 + 1 is cut back to 700 with a note. 699 + 2 = 701 would leave
  // half an emoji at unit 700, so the whole emoji goes and 699 units remain.
  const Case cases[] = {
      {699, "b", 700, false},
      {700, "b", 700, true},
      {699, "\xF0\x9F\x98\x80", 699, true},  // an emoji is two units: it does not fit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    open();
    // The filler is ASCII, so the number of bytes set here is also the number of UTF-16 units.
    composer->frontTextView()->setText(std::string(c.before, 'a'));
    ASSERT_TRUE(composer->frontTextView()->typeText(c.typed));
    rt::RunLoop::main().drain();
    EXPECT_EQ(rt::utf16Length(composer->frontTextView()->text()), c.after);
    EXPECT_EQ(notes(), c.noted ? std::vector<std::string>{"输入文本过长..."} : std::vector<std::string>{});
    // bgTextView holds the placeholder words, which must not show through once there is text.
    EXPECT_TRUE(composer->bgTextView()->isHidden());
  }
}

TEST_F(ComposerTest, TheGridGrowsWithThePhotosAndStopsAtNine) {
  open();
  // Pairs of photo count and grid height. The add cell takes a place as well, four cells make a
  // row and a row is 80 high: 3 photos + 1 fill one row (80), 4 + 1 need a second (160), 8 + 1 a
  // third (240), and 9 + 1 still fit in it.
  const std::vector<std::pair<int, double>> heights = {{0, 80}, {3, 80}, {4, 160}, {7, 160}, {8, 240}, {9, 240}};
  int added = 0;
  for (const auto& [count, height] : heights) {
    SCOPED_TRACE(count);
    // added runs on across the cases, so each case tops up the same composer instead of starting a
    // new one.
    for (; added < count; ++added) composer->addCameraPhoto(photo());
    rt::RunLoop::main().drain();
    EXPECT_EQ(composer->tableView()->frame().size.height, height);
    // The checkbox moves down with the grid, for example to 160 + 170 = 330 when there are two
    // rows.
    EXPECT_EQ(composer->btnSelect()->frame().origin.y, height + 170);
    ASSERT_EQ(composer->arrayBtn().size(), static_cast<std::size_t>(count) + 1);
    // The add cell stays the last one at every count, even at nine photos, and is told from the
    // photo cells by its tag.
    EXPECT_EQ(composer->arrayBtn().back()->tag(), SVFZSendMsgViewController::kAddCellTag);
    EXPECT_EQ(composer->labelAddPicture()->isHidden(), count > 0);
  }
  // Cell 5 is the second one in the second row: 5 / 4 = 1 and 5 % 4 = 1.
  EXPECT_EQ(composer->arrayBtn()[5]->frame(), (ui::Rect{90, 90, 60, 60}));
  EXPECT_TRUE(composer->btnRecord()->isHidden()) << "no voice note beside photos";
  // At nine photos both ways of adding are refused, each with its own note; the list keeps its
  // size and nothing is presented.
  composer->onPickImageBtnTouch(*composer->arrayBtn().back());
  composer->onCameraBtnTouch();
  EXPECT_EQ(notes(), (std::vector<std::string>{"最多选择9张图片", "图片选择已超过上限"}));
  EXPECT_EQ(composer->selectImages().size(), 9u);
  EXPECT_EQ(composer->presentedViewController(), nullptr);
}

// sendModel builds the post without sending it, so its fields can be compared at once. Voice is
// chosen ahead of photos, and the kind chosen also decides the words that stand in for blank text.
TEST_F(ComposerTest, ThePostTakesItsContentAndKindFromTheFirstAttachmentThatApplies) {
  struct Case {
    const char* name;
    std::string text;
    bool photo;
    bool voice;
    bool link;
    long long type;  // 0: no attachment
    std::string content;
  };
  // Whitespace only decides whether the text counts as blank; it is not trimmed. " 早上好 " keeps
  // both its spaces, while "\n" beside a voice note gives way to the default words for voice.
  const Case cases[] = {
      {"text alone", " 早上好 ", false, false, false, 0, " 早上好 "},
      {"blank text and a photo", "  \n ", true, false, false, 1, "图片分享"},
      {"trailing blank kept", "hi ", true, false, false, 1, "hi "},
      {"voice wins over photos", "\n", true, true, false, 2, "语音分享"},
      {"forwarded link", "", false, false, true, 4, "分享链接"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The link is handed over when the composer opens, whereas photos and a voice note are added
    // to an open one.
    open(false, c.link ? linkModel() : nullptr);
    if (c.photo) composer->addCameraPhoto(photo());
    if (c.voice) composer->keepVoiceNote(recordedNote("note"), 3.7);
    auto post = composer->sendModel(c.text);
    EXPECT_EQ(post->content, c.content);
    // An unset resourceType and a stored 0 both read as 0 here, which the cases use for "no
    // attachment".
    EXPECT_EQ(post->resourceType.value_or(0), c.type);
    if (c.voice) {
      // The 3.7 seconds recorded are cut to 3, not rounded to 4.
      EXPECT_EQ(post->resourcePlayTime, 3);
    }
    if (c.link) {
      EXPECT_EQ(post->resourceTitle, "春游通知");
      EXPECT_EQ(post->resourceUrl, "http://news.example/a?id=1");
      EXPECT_EQ(post->thumbnail, "http://news.example/a.jpg");
    }
  }
}

TEST_F(ComposerTest, TwoQuickTapsSendOnePostWithItsPhotosAndTheComposerCloses) {
  open();
  ASSERT_TRUE(composer->frontTextView()->typeText("运动会 "));
  composer->addCameraPhoto(photo(64, 48));
  composer->addCameraPhoto(photo(30, 40));
  // Both sends come before the test pumps the run loop, so the second one meets a send that is
  // still under way.
  tap(composer->btnSend());
  send();
  ASSERT_TRUE(pumpUntil([&] { return !routes->items().empty(); }));
  // Work still queued after the first post gets its turn here, so that a second post would show up
  // in the count below.
  rt::RunLoop::main().drain();
  ASSERT_EQ(routes->items().size(), 1u);
  const rt::Json stored = routes->items()[0];
  EXPECT_EQ(stored["content"], "运动会 ");
  EXPECT_EQ(rt::intValue(stored["resource"]["type"]), 1);
  // One post carries both photos, as two entries in its urlList.
  EXPECT_EQ(stored["resource"]["urlList"].size(), 2u);
  EXPECT_TRUE(closed());
}

TEST_F(ComposerTest, ABlankOrOverlongPostIsRefusedAndNothingIsSent) {
  open();
  composer->frontTextView()->setText(" \n  ");
  send();
  // Faces are written without the typing check, so only the send sees the length.
  composer->frontTextView()->setText(std::string(695, 'a'));
  // Each face adds three UTF-16 units, the slash and two characters, so 695 + 3 + 3 = 701, one
  // over the limit.
  composer->intputFaceCodeStr("/微笑");
  composer->intputFaceCodeStr("/微笑");
  send();
  // One note for each refusal, in the order of the two sends: the blank text first, then the
  // overlong one.
  EXPECT_EQ(notes(), (std::vector<std::string>{"不能发表空说说", "文本长度超过了限制"}));
  EXPECT_FALSE(closed());
  EXPECT_TRUE(routes->items().empty());
  // The refused text stays in the field uncut, so the user can shorten it.
  EXPECT_TRUE(composer->frontTextView()->text().ends_with("/微笑/微笑"));
}

TEST_F(ComposerTest, OnlyTheLastGoodRecordingIsKeptAndClosingItsPreviewDropsIt) {
  open();
  const std::string first = recordedNote("first");
  composer->keepVoiceNote(first, 2);
  // This note is refused for its 0.9 seconds although its file exists, the next one because there
  // is no file despite its 5 seconds. Neither may replace the good note kept before them.
  composer->keepVoiceNote(recordedNote("short"), 0.9);
  composer->keepVoiceNote(SVFZImageUploadModel::getRoot() + "/missing", 5);
  EXPECT_EQ(notes(), (std::vector<std::string>{"录音时间过短", "录音失败"}));
  EXPECT_EQ(composer->selectAudios(), std::vector<std::string>{first});
  // A kept note hides the photo grid and both dims and disables the camera button, so photos can't
  // be added beside it on the screen.
  EXPECT_TRUE(composer->tableView()->isHidden());
  EXPECT_EQ(composer->btnCarame()->alpha(), 0.5);
  EXPECT_FALSE(composer->btnCarame()->isUserInteractionEnabled());

  const std::string second = recordedNote("second");
  // A second good recording replaces the first; the list holds one note, not two.
  composer->keepVoiceNote(second, 4.6);
  EXPECT_EQ(composer->selectAudios(), std::vector<std::string>{second});
  ASSERT_TRUE(composer->audioView());
  // 4.6 seconds show as 04, cut to whole seconds just as in the post.
  EXPECT_EQ(composer->audioView()->btnPlay()->titleForState(ui::ControlStateNormal), "04\"")
      << "the preview shows the length recorded";
  // The preview takes the place of the hidden grid: same parent view, same top.
  EXPECT_EQ(composer->audioView()->frame().origin.y, SVFZSendMsgViewController::kGridTop);
  EXPECT_EQ(composer->audioView()->superview(), composer->tableView()->superview());

  // Closing the preview undoes everything that keeping a note changed: the list is emptied, the
  // grid returns and the camera button works again.
  tap(composer->audioView()->btnClose());
  EXPECT_TRUE(composer->selectAudios().empty());
  EXPECT_FALSE(composer->tableView()->isHidden());
  EXPECT_TRUE(composer->btnCarame()->isUserInteractionEnabled());
  composer->frontTextView()->setText("没有录音");
  send();
  ASSERT_TRUE(pumpUntil([&] { return !routes->items().empty(); }));
  // Type 0 means no attachment, so the text went out alone.
  EXPECT_EQ(rt::intValue(routes->items()[0]["resource"]["type"]), 0) << "a closed preview sends no voice";
}

TEST_F(ComposerTest, AVoiceNoteIsSentWithItsWholeSeconds) {
  open();
  // No text is typed, so the content must become the default words for voice, and 3.9 seconds must
  // arrive as 3.
  composer->keepVoiceNote(recordedNote("note"), 3.9);
  send();
  ASSERT_TRUE(pumpUntil([&] { return !routes->items().empty(); }));
  const rt::Json stored = routes->items()[0];
  EXPECT_EQ(stored["content"], "语音分享");
  EXPECT_EQ(rt::intValue(stored["resource"]["type"]), 2);
  EXPECT_EQ(rt::longLongValue(stored["resource"]["playTime"]), 3);
  EXPECT_TRUE(closed());
}

TEST_F(ComposerTest, TheClassCircleCopyRunsFirstAndTheFriendZonePostGoesOutOnceEitherWay) {
  struct Case {
    const char* name;
    bool copyFails;
  };
  for (const Case c : {Case{"copy stored", false}, Case{"copy failed", true}}) {
    SCOPED_TRACE(c.name);
    // The backend keeps its posts from the first round to the second, so results are compared with
    // the counts taken here.
    const std::size_t posts = routes->items().size();
    const std::size_t copies = routes->classPosts().size();
    // The fault sits on the request that publishes the copy's pictures, so the copy fails at that
    // step while the friend zone post can still go out.
    if (c.copyFails) server->faults().inject(backend::HttpFault::Status500, "/v2/t/add_pic_url");
    open();
    // The box state is remembered between composers, so the second round may open with it already
    // ticked, and a blind tap would then untick it.
    if (!composer->btnSelect()->isSelected()) tap(composer->btnSelect());
    composer->frontTextView()->setText("春游 & 野餐");
    composer->addCameraPhoto(photo());
    send();
    // No loop has been pumped since the send, so the sending state and the waiting view must be
    // set at once.
    EXPECT_TRUE(composer->isSending());
    EXPECT_FALSE(composer->waitingView()->isHidden());
    // The class copy holds the text as percent-escaped UTF-8: 春 becomes %E6%98%A5 and a space %20.
    // The friend zone post must not pick up this form.
    EXPECT_EQ(composer->classContent(), "%E6%98%A5%E6%B8%B8%20&%20%E9%87%8E%E9%A4%90");
    ASSERT_TRUE(pumpUntil([&] { return routes->items().size() == posts + 1; }));
    // A late second notification hands nothing over again.
    rt::NotificationCenter::defaultCenter().postNotificationName(SVFZSendMsgToClass::kSucceededNotification, nullptr);
    // Gives the repeated notification time to take effect before the posts are counted.
    rt::RunLoop::main().drain();
    ASSERT_TRUE(pumpUntil([&] { return closed(); }));
    EXPECT_EQ(routes->items().size(), posts + 1);
    EXPECT_EQ(routes->items().back()["content"], "春游 & 野餐") << "the friend zone gets the text unescaped";
    // One class post more when the copy was stored, none when its publishing failed.
    EXPECT_EQ(routes->classPosts().size(), copies + (c.copyFails ? 0 : 1));
    server->faults().clear();
    // The composer leaves the navigation stack and the fixture lets go of it, so the next round
    // starts with a new one.
    navigation->popToRootViewControllerAnimated(false);
    composer.reset();
    rt::RunLoop::main().drain();
  }
}

TEST_F(ComposerTest, ThePostUploadsTheCopysPicturesAfterTheCopyDeletedItsOwnFiles) {
  open();
  if (!composer->btnSelect()->isSelected()) tap(composer->btnSelect());
  composer->addCameraPhoto(photo(64, 48));
  composer->addCameraPhoto(photo(30, 40));
  send();
  ASSERT_TRUE(pumpUntil([&] { return routes->items().size() == 1; }));
  // By the time the friend zone post arrives the class copy must already be stored, since it runs
  // first.
  ASSERT_EQ(routes->classPosts().size(), 1u);
  ASSERT_TRUE(pumpUntil([&] { return closed(); }));

  // Both copies uploaded the same two pictures (the file service keeps equal bytes once).
  std::map<std::string, int> uploads;
  // Keyed by content, so the size of the map is the number of different pictures uploaded.
  // Anything above two would mean the post had sent other bytes than the copy.
  for (const auto& file : im->fileService().files()) ++uploads[file.bytes];
  EXPECT_EQ(uploads.size(), 2u);
  const rt::Json urls = routes->items()[0]["resource"]["urlList"];
  ASSERT_EQ(urls.size(), 2u);
  // A thumbnail address ends with the width and height of its photo, here 64 by 48.
  EXPECT_TRUE(rt::stringValue(urls[0]["thumbnail"]).ends_with("_64x48")) << "the sizes came along";
  EXPECT_TRUE(rt::stringValue(urls[1]["thumbnail"]).ends_with("_30x40"));
  // Nothing of either copy is left in the upload folder.
  const std::vector<std::string> unreadable = {"?"};
  ASSERT_TRUE(pumpUntil(
      [&] { return rt::Files::contentsOfDirectory(SVFZImageUploadModel::getRoot()).valueOr(unreadable).empty(); }));
}

TEST_F(ComposerTest, AComposerLeftDuringTheCopyTakesThePostsLinksAndTheCopysFilesAlong) {
  open();
  if (!composer->btnSelect()->isSelected()) tap(composer->btnSelect());
  composer->addCameraPhoto(photo(20, 20));
  auto transfers = SVFileTransfer::sharedInstance()->transferQueue();
  // With the transfer queue held, the copy can't finish its uploads, so the composer is left while
  // the copy is surely still running.
  transfers->setSuspended(true);
  send();
  ASSERT_TRUE(composer->sendMsgToClass());
  // The photo is written off the main thread; the copy's set comes after.
  ASSERT_TRUE(pumpUntil([&] { return !composer->sendMsgToClass()->uploadSet()->localUrls.empty(); }));
  // One photo gives a picture and a thumbnail, and the post has its own link to each: 2 x 2 = 4
  // entries.
  ASSERT_EQ(rt::Files::contentsOfDirectory(SVFZImageUploadModel::getRoot()).value().size(), 4u)
      << "the copy's picture and thumbnail, and the post's links of them";
  navigation->popToRootViewControllerAnimated(false);
  // The navigation stack and the fixture both refer to the composer, so both must let go before it
  // can be destroyed and its files deleted.
  composer.reset();
  rt::RunLoop::main().drain();
  EXPECT_EQ(rt::Files::contentsOfDirectory(SVFZImageUploadModel::getRoot()).value(), std::vector<std::string>{})
      << "the post's links and the copy it let go went with the composer";
  // The queue belongs to a shared instance, and leaving it suspended would stall transfers in
  // later tests.
  transfers->setSuspended(false);
}

TEST_F(ComposerTest, TheCheckboxStateIsRememberedByComposersThatShowIt) {
  // With true stored beforehand, the box must open ticked; the tap then unticks it.
  rt::UserDefaults::standard().setObject(SVFZSendMsgViewController::kCheckboxKey, rt::Json(true));
  open();
  EXPECT_TRUE(composer->btnSelect()->isSelected());
  tap(composer->btnSelect());
  navigation->popToRootViewControllerAnimated(false);
  composer.reset();
  rt::RunLoop::main().drain();
  // Read only after the composer is gone, so the test doesn't depend on the moment at which the
  // state is stored.
  EXPECT_FALSE(rt::UserDefaults::standard().boolForKey(SVFZSendMsgViewController::kCheckboxKey));

  open(true);
  EXPECT_EQ(composer->btnSelect(), nullptr);
  // A value of true is stored while this composer is open. Were it to write a state for the box it
  // lacks, the check below would find false.
  rt::UserDefaults::standard().setObject(SVFZSendMsgViewController::kCheckboxKey, rt::Json(true));
  navigation->popToRootViewControllerAnimated(false);
  composer.reset();
  rt::RunLoop::main().drain();
  EXPECT_TRUE(rt::UserDefaults::standard().boolForKey(SVFZSendMsgViewController::kCheckboxKey))
      << "a composer without the checkbox leaves the stored state alone";
}

TEST_F(ComposerTest, LeavingAsksOnlyWhenTextOrPhotosWouldBeLost) {
  open();
  // A voice note alone doesn't count as something to ask about, so back leaves without an alert.
  composer->keepVoiceNote(recordedNote("note"), 2);
  composer->back();
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  EXPECT_TRUE(pumpUntil([&] { return closed(); })) << "the composer closes after a short delay";

  open();
  // A single typed character is enough to make back ask first.
  ASSERT_TRUE(composer->frontTextView()->typeText("x"));
  rt::RunLoop::main().drain();
  composer->back();
  const auto alerts = ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->message(), "确定放弃发表说说吗？");
  ASSERT_TRUE(alerts[0]->tapButtonWithTitle("取消"));
  rt::RunLoop::main().drain();
  EXPECT_FALSE(closed()) << "取消 keeps editing";
  composer->back();
  ASSERT_FALSE(ui::AlertView::visibleAlerts().empty());
  // The alert raised last is the one answered. Confirming closes the composer without the delay
  // seen when nothing was asked.
  ASSERT_TRUE(ui::AlertView::visibleAlerts().back()->tapButtonWithTitle("确定"));
  EXPECT_TRUE(closed());
}

TEST_F(ComposerTest, LibraryPhotosJoinTheListAtOnceAfterDecodingInPickingOrder) {
  open();
  int saved = 0;
  // The two widths, 120 and 80, tell the photos apart after they are decoded.
  for (double width : {120.0, 80.0})
    camera::PhotoLibrary::shared().writeImageToSavedPhotosAlbum(
        ui::Image::imageWithColor(ui::Color::green(), {width, 60}), [&](const rt::Status& s) { saved += s.ok(); });
  ASSERT_TRUE(pumpUntil([&] { return saved == 2; }));
  auto assets = AlbumAsset::allAssets();
  ASSERT_EQ(assets.size(), 2u);
  // The picking order is made to differ from the library's. Finding 80 before 120 below then shows
  // that the picking order was followed.
  std::swap(assets[0], assets[1]);

  tap(composer->arrayBtn().back());
  auto stack = std::dynamic_pointer_cast<ui::NavigationController>(composer->presentedViewController());
  ASSERT_TRUE(stack);
  // The presented navigation controller is itself the object that carries the picker's inputs,
  // hence the cast from the stack.
  auto* picker = dynamic_cast<AssetPickerInputs*>(stack.get());
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->count, 0);
  // No photo is selected yet, so the picker may hand back the full nine.
  EXPECT_EQ(picker->maximumNumberOfSelection, 9);
  EXPECT_EQ(picker->assetsFilter, camera::AssetsFilter::AllPhotos);
  EXPECT_FALSE(picker->showEmptyGroups);
  EXPECT_FALSE(picker->selectionFilter({"clip.mov", true, 30}));

  picker->didFinishPickingAssets(assets);
  // Two thumbnails and the add cell make three.
  EXPECT_EQ(composer->arrayBtn().size(), 3u) << "thumbnails show at once";
  // Decoding counts as sending and disables the button, so a post can't leave before the picked
  // photos are in selectImages.
  EXPECT_TRUE(composer->isSending());
  EXPECT_FALSE(composer->btnSend()->isEnabled());
  ASSERT_TRUE(pumpUntil([&] { return !composer->isSending(); }));
  ASSERT_EQ(composer->selectImages().size(), 2u);
  EXPECT_EQ(composer->selectImages()[0]->pixelWidth(), 80);
  EXPECT_EQ(composer->selectImages()[1]->pixelWidth(), 120);
  EXPECT_TRUE(composer->btnSend()->isEnabled());
  EXPECT_TRUE(composer->btnRecord()->isHidden());
}

TEST_F(ComposerTest, APhotoDeletedInThePreviewTakesItsCellAlong) {
  open();
  for (double width : {10.0, 20.0, 30.0}) composer->addCameraPhoto(photo(width, 10));
  // The tapped cell's position becomes the preview's starting index.
  tap(composer->arrayBtn()[1]);
  auto* preview = topInputs<PickImageBrowserInputs>();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->index, 1u);
  // The test plays the preview's part: it erases the photo through the preview's pointer to the
  // list, then reports the index. The composer must end up with two photos.
  preview->arrayImage->erase(preview->arrayImage->begin() + 1);
  preview->onDelete(1);
  navigation->popToViewController(composer, false);
  rt::RunLoop::main().drain();
  ASSERT_EQ(composer->selectImages().size(), 2u);
  // The photo 30 wide has moved from index 2 to index 1.
  EXPECT_EQ(composer->selectImages()[1]->size().width, 30);
  ASSERT_EQ(composer->arrayBtn().size(), 3u);
  // Tags follow the new positions, so a tap on a cell still leads to the right photo after a
  // deletion.
  EXPECT_EQ(composer->arrayBtn()[1]->tag(), 1) << "the grid is rebuilt when the composer shows again";
  EXPECT_EQ(composer->tableView()->frame().size.height, 80);
}

TEST_F(ComposerTest, AForwardedLinkHidesThePhotoToolsAndIsSentAsALink) {
  open(true, linkModel());
  EXPECT_TRUE(composer->btnCarame()->isHidden());
  EXPECT_TRUE(composer->btnRecord()->isHidden());
  EXPECT_TRUE(composer->tableView()->isHidden());
  EXPECT_FALSE(composer->viewForward()->isHidden());
  // The placeholder shows here because no text was typed.
  EXPECT_EQ(composer->bgTextView()->text(), "这一刻的想法 ...");
  // A link may go out without text; the default words for links become the content.
  send();
  ASSERT_TRUE(pumpUntil([&] { return !routes->items().empty(); }));
  const rt::Json stored = routes->items()[0];
  EXPECT_EQ(stored["content"], "分享链接");
  EXPECT_EQ(rt::intValue(stored["resource"]["type"]), 4);
  EXPECT_EQ(stored["resource"]["title"], "春游通知");
}

TEST_F(ComposerTest, TheTimelineWriteButtonOpensAnEmptyComposer) {
  auto timeline = show(ui::makeScreen(TimelineInputs::kScreen));
  ASSERT_TRUE(timeline);
  auto item = timeline->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(item);
  // The bar item wraps a custom view, and that view is what receives the tap.
  tap(item->customView());
  auto opened = std::dynamic_pointer_cast<SVFZSendMsgViewController>(topScreen());
  ASSERT_TRUE(opened);
  EXPECT_TRUE(opened->frontTextView()->text().empty());
  EXPECT_TRUE(opened->selectImages().empty());
  EXPECT_TRUE(opened->btnSelect()) << "the timeline's composer offers the class-circle copy";
}

}  // namespace
