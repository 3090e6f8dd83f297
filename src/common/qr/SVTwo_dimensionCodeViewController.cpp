/*
 * Shows a user's QR card from a cache file or, failing that, from the network, and saves a
 * rendering of it to the album. viewDidLoad lays out the card and tries the cache; sendRequest
 * runs only if that gives no image. Success and failure of the download both end in
 * cardDownloaded, which shows and stores the picture or removes the file. The public fields must
 * be set before the view loads, because the name, avatar and cache are read there.
 */
#include "common/qr/SVTwo_dimensionCodeViewController.h"

#include <filesystem>

#include "common/photo/SVFZIconLoader.h"
#include "platform/camera/PhotoLibrary.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"

// Only an unfinished request is still held here, since cardDownloaded releases a finished one.
SVTwo_dimensionCodeViewController::~SVTwo_dimensionCodeViewController() {
  if (request_) request_->clearDelegatesAndCancel();
}

// Reading, writing and removing all go through this check, so an unusable id means no file access
// anywhere. The id 42 gives 42-usererweimaImage in Documents; a/b or an empty id gives nothing.
// The zero character is tested separately because the literal given to find_first_of ends at its
// own terminator.
std::optional<std::string> SVTwo_dimensionCodeViewController::cacheFilePath() const {
  // The id names a file of Documents: it must stay one plain name.
  if (userId.empty() || userId == "." || userId == ".." || userId.find_first_of("/\\") != std::string::npos ||
      userId.find('\0') != std::string::npos)
    return std::nullopt;
  return (rt::Home::shared().documents() / (userId + "-usererweimaImage")).string();
}

void SVTwo_dimensionCodeViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = std::static_pointer_cast<SVTwo_dimensionCodeViewController>(shared_from_this());
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
  // The button's handler lives in this controller's own navigation item; a strong capture would
  // keep the controller alive through itself.
  std::weak_ptr<SVTwo_dimensionCodeViewController> weak = self;
  navigationItem()->setRightBarButtonItem(
      ui::BarButtonItem::create(kSaveTitle, ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
        if (auto alive = weak.lock()) alive->clickRightButton();
      }));

  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  // Everything belonging to the card goes inside this view, because clickRightButton renders
  // exactly this view and nothing around it.
  backGroundView_ = ui::View::create({0, 64, screen.width, screen.height - 64});
  backGroundView_->setBackgroundColor(ui::Color::white(0.95, 1));
  view()->addSubview(backGroundView_);
  const double b = backGroundView_->bounds().size.height;
  // Centres the picture in the space above the 90-point strip. On a 568-point screen b is 504 and
  // the top is (504 - 90 - 280) / 2 = 67, leaving 67 points below as well; the side margins are 20
  // on a 320-point width.
  codeImageView_ = ui::View::make<ui::ImageView>({20, (b - 90 - 280) / 2, 280, 280});
  backGroundView_->addSubview(codeImageView_);

  auto info = ui::View::create({0, b - 90, screen.width, 90});
  info->setBackgroundColor(ui::Color::whiteColor());
  auto rule = ui::View::make<ui::ImageView>({0, 0, screen.width, 0.5});
  rule->setImage(ui::Image::named("line2.png"));
  info->addSubview(rule);
  avatarView_ = ui::View::make<ui::ImageView>({20, 15, 60, 60});
  avatarView_->setImage(ui::Image::named("placeholder.png")->stretchableImage(0, 0));
  // Clipping is what makes the rounded corners cut the picture itself.
  avatarView_->setClipsToBounds(true);
  avatarView_->layer().setCornerRadius(5);
  info->addSubview(avatarView_);
  auto name = ui::View::make<ui::Label>({100, 15, 210, 30});
  name->setBackgroundColor(ui::Color::clear());
  name->setFont(ui::Font::systemFont(19));
  name->setText(realName);
  info->addSubview(name);
  auto line = ui::View::make<ui::Label>({100, 45, 210, 30});
  line->setBackgroundColor(ui::Color::clear());
  line->setTextColor(ui::Color::gray());
  line->setText("扫一扫二维码，加我莱帕！");
  info->addSubview(line);
  backGroundView_->addSubview(info);
  // With no avatar address the placeholder simply stays.
  if (!avatar.empty()) SVFZIconLoader::getInstance()->loadIconUrl(avatar, avatarView_);

  // A bad id, an unreadable file and bytes that are no image all fall through to the download. A
  // hit returns first, so cardImageURL is then not consulted.
  auto cache = cacheFilePath();
  if (cache) {
    if (auto bytes = rt::Files::readAll(*cache); bytes.ok()) {
      if (auto image = ui::Image::imageWithData(bytes.value()); image.ok()) {
        codeImageView_->setImage(image.value());
        return;
      }
    }
  }
  sendRequest();
}

void SVTwo_dimensionCodeViewController::sendRequest() {
  // Does nothing without an address or while a download is running, so repeated calls start one
  // request at a time.
  if (cardImageURL.empty() || request_) return;
  request_ = net::HttpRequest::requestWithURL(cardImageURL);
  std::weak_ptr<SVTwo_dimensionCodeViewController> weak =
      std::static_pointer_cast<SVTwo_dimensionCodeViewController>(shared_from_this());
  // Both callbacks share one handler, which tells the outcomes apart by the request's error and
  // status code.
  request_->setCompletionBlock([weak](net::HttpRequest& request) {
    if (auto alive = weak.lock()) alive->cardDownloaded(request);
  });
  request_->setFailedBlock([weak](net::HttpRequest& request) {
    if (auto alive = weak.lock()) alive->cardDownloaded(request);
  });
  request_->startAsynchronous();
}

void SVTwo_dimensionCodeViewController::cardDownloaded(net::HttpRequest& request) {
  request_.reset();
  const auto cache = cacheFilePath();
  const int code = request.responseStatusCode();
  std::shared_ptr<ui::Image> image;
  // Three tests must pass: no transport error, a 2xx status and decodable data. A 404 that carries
  // a picture is refused by status; a 200 with a text page fails in decoding.
  if (request.error().ok() && code >= 200 && code < 300) {
    if (auto decoded = ui::Image::imageWithData(request.responseData()); decoded.ok()) image = decoded.value();
  }
  if (!image) {
    if (cache) {
      // The error_code overload keeps a missing file or a failed removal from throwing.
      std::error_code error;
      std::filesystem::remove(*cache, error);
    }
    return;
  }
  codeImageView_->setImage(image);
  // Stores the received bytes, not a re-encoded image. If writing fails, whatever is at the path
  // is removed so that no partial file is read at the next opening; the picture on screen stays.
  if (cache && !rt::Files::writeCacheFile(*cache, request.responseData()).ok()) {
    std::error_code error;
    std::filesystem::remove(*cache, error);
  }
}

void SVTwo_dimensionCodeViewController::clickRightButton() {
  auto& album = camera::PhotoLibrary::shared();
  if (!album.isAvailable()) {
    ui::AlertView::create("提示", "相册不可用，可能在‘隐私->照片’中未授权", nullptr, "确定")->show();
    return;
  }
  // Rendered at the screen's scale to stay sharp: a 320 by 504 point card at scale 2 becomes 640
  // by 1008 pixels.
  auto picture = ui::ScreenRenderer::render(*backGroundView_, ui::Screen::mainScreen().scale());
  // The callback captures nothing, so it can report the result even after this screen has closed.
  album.writeImageToSavedPhotosAlbum(picture.ok() ? picture.value() : nullptr, [](const rt::Status& status) {
    ui::AlertView::create("提示", status.ok() ? "保存图片到相册成功" : "保存图片到相册失败,请重新保存", nullptr, "确定")
        ->show();
  });
}
