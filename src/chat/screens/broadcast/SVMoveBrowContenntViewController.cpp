/*
 * Lays out one broadcast or notice from messageModel and keeps its picture grid filled.
 * viewDidLoad places views from top to bottom, each starting where the measured height above it
 * ends, so its steps can't be reordered. reloadPictures then looks for a local image for each grid
 * cell; a received picture without one starts a download, whose callback runs reloadPictures
 * again. A tap reaches btn, which builds a photo list parallel to arrayBtn_, so a cell's tag is an
 * index into both. contenttype and messageModel must be set before the view loads.
 */
#include "chat/screens/broadcast/SVMoveBrowContenntViewController.h"

#include <filesystem>
#include <limits>

#include "chat/manager/ChatManager.h"
#include "chat/screens/bubbles/BubbleSupport.h"
#include "common/photo/SVDownImageModel.h"
#include "foundation/helpers/MyMD5.h"
#include "foundation/helpers/SVCommonServe.h"
#include "foundation/session/CurrentUser.h"
#include "im/file/FileReference.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/text/TextMetrics.h"
#include "platform/ui/views/Screen.h"

namespace {

// Without a signed-in user the id is 0, as it is when the text does not begin with a number.
uint32_t contentCurrentUser() {
  return static_cast<uint32_t>(std::strtoul(CurrentUser::currentUserId().value_or("0").c_str(), nullptr, 10));
}

// The error_code overload makes a failed lookup count as "not there" instead of throwing. A
// missing file and an undecodable one both give null, which callers take as the cue to try their
// next source.
std::shared_ptr<ui::Image> imageAt(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return nullptr;
  auto image = ui::Image::imageWithContentsOfFile(path.string());
  return image.ok() ? *image : nullptr;
}

}  // namespace

// The leading slash matters: callers append the result straight to the documents folder's string.
// For user 7 and an accepted key "abc" it is "/mediaCache/7/abc".
std::optional<std::string> SVMoveBrowContenntViewController::getMediaCachePath(const std::string& address) {
  const auto reference = FileReference::parse(address);
  if (!reference || !FileReference::relativePathForKey(reference->key)) return std::nullopt;
  return "/mediaCache/" + std::to_string(contentCurrentUser()) + "/" + reference->key;
}

// The raw key is still checked although only its hash is used, so this refuses the same addresses
// as getMediaCachePath. The hashed name keeps the full picture apart from the thumbnail in the
// same folder.
std::optional<std::string> SVMoveBrowContenntViewController::getMediaCachePathBigImg(const std::string& address) {
  const auto reference = FileReference::parse(address);
  if (!reference || !FileReference::relativePathForKey(reference->key)) return std::nullopt;
  return "/mediaCache/" + std::to_string(contentCurrentUser()) + "/" + MyMD5::md5(reference->key);
}

// Both ids are compared as unsigned 32-bit numbers, so the signedness of the stored one does not
// matter. Without a message the answer is false.
bool SVMoveBrowContenntViewController::isFromMe() const {
  return messageModel && static_cast<uint32_t>(messageModel->userId) == contentCurrentUser();
}

void SVMoveBrowContenntViewController::retutnView() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVMoveBrowContenntViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  const double W = ui::Screen::mainScreen().bounds().size.width;
  const double H = ui::Screen::mainScreen().bounds().size.height;
  auto me = std::static_pointer_cast<SVMoveBrowContenntViewController>(shared_from_this());
  setBarTitle(contenttype == 0 ? "移动广播详情" : title());
  // The back arrow: an empty title alone would leave the button blank.
  setBarLeftTarget(me, &SVMoveBrowContenntViewController::retutnView);
  view()->setBackgroundColor(ui::Color::rgb255(235, 235, 241));

  // Starts 64 points down and is shortened by as much, so its lower edge meets the screen's.
  scrollView_ = ui::View::make<ui::ScrollView>({0, 64, W, H - 64});
  scrollView_->setBackgroundColor(ui::Color::clear());
  scrollView_->setShowsHorizontalScrollIndicator(false);
  view()->addSubview(scrollView_);
  // Without a message the page stays an empty scroll view: the label accessors return null and
  // arrayBtn() is empty.
  if (!messageModel) return;

  // A broadcast may have no articles; first is then null, and title and text stay empty.
  const auto& articles = messageModel->chatArticles.arrArticlesArray;
  const std::shared_ptr<SVArticleModel> first = articles.empty() ? nullptr : articles.front();
  std::string titleText, description, dates;
  if (contenttype == 0) {
    titleText = first ? first->strTitle : "";
    description = first ? first->strDescription : "";
    dates = SVCommonServe::getTimeStringWith(static_cast<double>(messageModel->creatTime), "yyyy.MM.dd");
  } else {
    titleText = messageModel->chatWork.strTitle;
    description = messageModel->chatWork.strDescription;
    dates = SVCommonServe::getTimeStringWith(static_cast<double>(messageModel->chatWork.lPublishTime), "yyyy-MM-dd") +
            " - " +
            SVCommonServe::getTimeStringWith(static_cast<double>(messageModel->chatWork.lFinishTime), "yyyy-MM-dd");
  }

  title_ = ui::View::make<ui::Label>({10, 10, W, 40});
  title_->setFont(ui::Font::systemFont(18));
  title_->setTextColor(ui::Color::black());
  title_->setNumberOfLines(0);
  title_->setBackgroundColor(ui::Color::clear());
  title_->setText(titleText);
  // Measured without a height limit, so a long title pushes everything below it down. For a title
  // 22 high, lineY is 32 and the text starts at 72.
  const double titleHeight =
      ui::TextMetrics::sizeOfText(titleText, title_->font(), {W - 20, std::numeric_limits<double>::max()}).height;
  title_->setFrame({10, 10, W, titleHeight});
  scrollView_->addSubview(title_);
  const double lineY = 10 + titleHeight;

  // The name the message carries, else the one the relation store knows, the id only when neither has one.
  const std::string sender = BubbleSupport::senderName(*messageModel);
  name_ = ui::View::make<ui::Label>({10, lineY, 80, 30});
  name_->setFont(ui::Font::systemFont(15));
  name_->setTextColor(ui::Color::blue());
  name_->setText(sender);
  // The name is measured within 120 points. The date starts 10 after its end: a name 50 wide ends
  // at 60, the date begins at 70.
  const double nameWidth = ui::TextMetrics::sizeOfText(sender, name_->font(), {120, 30}).width;
  name_->setFrame({10, lineY, nameWidth, 30});
  scrollView_->addSubview(name_);

  creatTime_ = ui::View::make<ui::Label>({nameWidth + 20, lineY, 80, 30});
  creatTime_->setFont(ui::Font::systemFont(13));
  creatTime_->setTextColor(ui::Color::gray());
  creatTime_->setNumberOfLines(1);
  creatTime_->setText(dates);
  const double dateWidth = ui::TextMetrics::sizeOfText(dates, creatTime_->font(), {W - nameWidth - 10, 30}).width;
  creatTime_->setFrame({nameWidth + 20, lineY, dateWidth, 30});
  scrollView_->addSubview(creatTime_);

  // Made with no height, because the size can be asked for only once the view holds its text; the
  // real frame follows below.
  imageAndTextView_ = ui::View::make<SVTextAndImageView>({10, lineY + 30 + 10, W - 20, 0});
  imageAndTextView_->setType(1);
  imageAndTextView_->setIsAlreadyAnalyzed(true);
  imageAndTextView_->setTextColor(ui::Color::black());
  imageAndTextView_->setText(description);
  const ui::Size textSize =
      imageAndTextView_->getSizeAndAnalyzedTextWith({W - 20, std::numeric_limits<double>::max()}).second;
  imageAndTextView_->setFrame({10, lineY + 40, textSize.width, textSize.height});
  scrollView_->addSubview(imageAndTextView_);
  const double textBottom = lineY + 40 + textSize.height;
  // Final for a page without pictures; with a grid it is set again at the end.
  scrollView_->setContentSize({W, textBottom});

  // The first article alone decides whether there is a grid. Once there is, every article gets a
  // cell.
  if (contenttype != 0 || !first || first->strPicUrl.empty()) return;
  picTableView_ = ui::View::make<ui::View>({10, textBottom + 10, W - 20, 100});
  picTableView_->setBackgroundColor(ui::Color::whiteColor());
  picTableView_->setClipsToBounds(true);
  scrollView_->addSubview(picTableView_);
  for (std::size_t i = 0; i < articles.size(); ++i) {
    // Whole-number division gives the row, the remainder the column: picture 5 is in column 1 of
    // row 1, at x 84, y 96.
    auto picture = ui::View::make<SVBroadImageView>(
        {12 + 72.0 * static_cast<double>(i % 4), 12 + 84.0 * static_cast<double>(i / 4), 60, 60});
    picture->model = articles[i];
    picture->index = static_cast<int>(i);
    // btn uses the tag as an index, so it must match the picture's place in arrayBtn_.
    picture->setTag(static_cast<long>(i));
    picture->setUserInteractionEnabled(true);
    picture->setBackgroundColor(ui::Color::clear());
    // Weak, because the screen owns the picture and the picture its recognizer; a strong pointer
    // would close the circle and keep the screen alive.
    std::weak_ptr<SVMoveBrowContenntViewController> weak = me;
    picture->addGestureRecognizer(
        ui::GestureRecognizer::make<ui::TapGestureRecognizer>(this, [weak](ui::GestureRecognizer& recognizer) {
          auto screen = weak.lock();
          auto view = recognizer.view();
          if (screen && view) screen->btn(view->tag());
        }));
    picTableView_->addSubview(picture);
    arrayBtn_.push_back(picture);
  }
  const std::size_t n = arrayBtn_.size();
  // Adding 3 rounds the rows up: 5 pictures make 2 rows, 168 high. From nine on the height stays
  // at three rows, 252.
  const double height = n >= 9 ? 252 : 84.0 * static_cast<double>((n + 3) / 4);
  picTableView_->setFrame({10, textBottom + 10, W - 20, height});
  scrollView_->setContentSize({W, textBottom + 10 + height});
  reloadPictures();
}

// Goes over the whole grid each time, so it can be repeated after any download. A cell still
// without an image gets the placeholder.
void SVMoveBrowContenntViewController::reloadPictures() {
  const auto documents = rt::Home::shared().documents();
  for (const auto& picture : arrayBtn_) {
    const std::string address = picture->model ? picture->model->strPicUrl : "";
    std::shared_ptr<ui::Image> image;
    if (isFromMe()) {
      // The composer's own copy; a name with a path in it is not ours.
      if (FileReference::relativePathForKey(address)) {
        // The small copy is preferred; the full one stands in when it can't be loaded.
        image = imageAt(SVDownImageModel::getThumbUrl(address));
        if (!image) image = imageAt(SVDownImageModel::getUrl(address));
      }
    } else if (auto relative = getMediaCachePath(address)) {
      image = imageAt(documents.string() + *relative);
      if (!image) fileDownThumbnail(picture);
    }
    picture->setImage(image ? image : ui::Image::named(kPlaceholderImage));
  }
}

// Without a chat manager nothing is requested. The callback holds the screen weakly, so a download
// may outlast the page.
void SVMoveBrowContenntViewController::fileDownThumbnail(const std::shared_ptr<SVBroadImageView>& view) {
  auto manager = chat::ChatManager::current();
  if (!manager) return;
  std::weak_ptr<SVMoveBrowContenntViewController> weak =
      std::static_pointer_cast<SVMoveBrowContenntViewController>(shared_from_this());
  manager->downloadBroadcastThumbnail(view->model ? view->model->strPicUrl : "",
                                      messageModel ? static_cast<uint32_t>(messageModel->userId) : 0, [weak] {
                                        if (auto screen = weak.lock()) screen->reloadPictures();
                                      });
}

// Every cell gets a photo, even one with no usable path, since skipping one would shift the
// indexes after it.
void SVMoveBrowContenntViewController::btn(long tag) {
  const auto documents = rt::Home::shared().documents().string();
  std::vector<std::shared_ptr<SVIMGPhoto>> photos;
  for (const auto& picture : arrayBtn_) {
    const std::string address = picture->model ? picture->model->strPicUrl : "";
    auto photo = std::make_shared<SVIMGPhoto>();
    // The sender's own copy, named by the address; a name with a path in it is not ours.
    if (FileReference::relativePathForKey(address)) {
      photo->localImg = SVDownImageModel::getUrl(address);
      photo->lowImage = imageAt(SVDownImageModel::getThumbUrl(address));
    }
    std::error_code error;
    // The test is on the full file: if that is absent, the thumbnail found above is replaced too,
    // and both come from the received-media folder. localImg may then name a file that does not
    // exist yet.
    if (photo->localImg.empty() || !std::filesystem::exists(photo->localImg, error)) {
      const auto big = getMediaCachePathBigImg(address);
      const auto thumb = getMediaCachePath(address);
      photo->localImg = big ? documents + *big : "";
      photo->lowImage = thumb ? imageAt(documents + *thumb) : nullptr;
    }
    photo->requestType = true;
    photo->reqImage = address;
    photo->setSrcImageView(picture);
    if (messageModel) {
      photo->chat.fromUserId = messageModel->userId;
      photo->chat.autoID = static_cast<std::uint64_t>(messageModel->autoID);
      photo->chat.msgType = messageModel->msgType;
      photo->chat.contentType = messageModel->contentType;
    }
    photo->index = static_cast<int>(picture->tag());
    photos.push_back(photo);
  }
  // Checked while still signed: a negative tag cast to unsigned would become a huge index.
  if (photos.empty() || tag < 0 || static_cast<std::size_t>(tag) >= photos.size()) return;
  // Each tap makes a new browser, which replaces the one held from the tap before.
  browser_ = ui::ViewController::make<SVIMGPhotoBrowser>();
  browser_->setPhotos(photos);
  browser_->setCurrentPhotoIndex(static_cast<unsigned>(tag));
  browser_->show(0);
}
