/*
 * Shows one web page and, for a competition, turns a special navigation from that page into a
 * counted attempt with a result. viewDidLoad builds the views and starts the load; the web view
 * then reports back through the delegate methods, which drive the indicator, the stored address
 * and the end of the attempt. The result panel leads into competitionResulteView, then to the
 * drawing screen, the receivers' picker and the send, with drawing_ carrying the picture or
 * recording between those steps. competitionCompelete_ goes from false to true once and decides
 * both whether leaving asks and whether another result is accepted.
 */
#include "common/web/SVHomeworkShowViewController.h"

#include <algorithm>
#include <cctype>

#include "common/base/ControlActions.h"
#include "foundation/helpers/SVCommonServe.h"
#include "platform/device/Application.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/text/PercentEscape.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/web/WebAddressPolicy.h"

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// bytes of non-ASCII text can be where char is signed.
std::string browserLowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

// webView() hands out shared ownership, so the web view can outlive this screen; detaching here
// keeps it from reporting to a screen that is gone.
SVHomeworkShowViewController::~SVHomeworkShowViewController() {
  if (webView_) webView_->setDelegate(nullptr);
}

std::string SVHomeworkShowViewController::pageAddressFor(const std::string& text, bool notEncodeUrl) {
  const std::string lower = browserLowered(text);
  if (lower.starts_with("http://") || lower.starts_with("ftp://") || lower.starts_with("https://")) {
    if (notEncodeUrl || text.find("oauth/jump") != std::string::npos) return text;
    return rt::percentEscape(text, rt::kUrlLegalCharacters);
  }
  // Another scheme ("file:", "javascript:") is not made a web address: it
  // goes to the web view as it is, whose address policy refuses it. A host
  // with a port ("localhost:8080/a") names no scheme.
  const auto scheme = ui::WebAddressPolicy::schemeOf(text);
  const bool hostAndPort = scheme && text.size() > scheme->size() + 1 &&
                           std::isdigit(static_cast<unsigned char>(text[scheme->size() + 1]));
  if (scheme && !hostAndPort) return text;
  return rt::percentEscape("http://" + text, rt::kUrlLegalCharacters);
}

void SVHomeworkShowViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto self = std::static_pointer_cast<SVHomeworkShowViewController>(shared_from_this());
  setTitle(topViewTitle);
  setBarTitle(topViewTitle);
  setBarLeftTarget(self, &SVHomeworkShowViewController::clickLeftButton);
  if (!hiddenSafairButton) {
    // The button item belongs to this screen's own navigation item, so a strong capture would form
    // a cycle and the screen would never be freed.
    std::weak_ptr<SVHomeworkShowViewController> weak = self;
    navigationItem()->setRightBarButtonItem(
        ui::BarButtonItem::create(kSafariTitle, ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
          if (auto alive = weak.lock()) alive->clickRightButton();
        }));
  }

  auto root = view();
  root->setClipsToBounds(true);
  const ui::Rect bounds = root->bounds();
  webView_ = ui::WebView::create({0, 64, bounds.size.width, bounds.size.height - 64});
  webView_->setAllowsInlineMediaPlayback(true);
  webView_->setScalesPageToFit(true);
  webView_->setDelegate(std::static_pointer_cast<ui::WebViewDelegate>(self));
  root->addSubview(webView_);

  // The indicator and the address field must exist before loadRequest below, because the load
  // callbacks use them without a null check.
  indicator_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
  indicator_->setCenter({bounds.size.width / 2, bounds.size.height / 2});
  indicator_->setHidden(true);
  root->addSubview(indicator_);

  // Keeps the address shown; never on screen.
  urlTextField_ = ui::View::make<ui::TextField>({0, -100, 10, 10});

  if (!urlString.empty()) {
    const std::string lower = browserLowered(urlString);
    const bool hasScheme =
        lower.starts_with("http://") || lower.starts_with("ftp://") || lower.starts_with("https://");
    const std::string page = pageAddressFor(urlString, notEncodeUrl);
    if (hasScheme) urlString = page;
    webView_->loadRequest(ui::URLRequest::requestWithURL(page));
  }
  urlTextField_->setText(urlString);
}

std::string SVHomeworkShowViewController::urlText() const { return urlTextField_ ? urlTextField_->text() : urlString; }

void SVHomeworkShowViewController::clickLeftButton() {
  // An unfinished attempt is left only through the alert's answer, so this branch returns without
  // popping; a finished attempt or any other page goes straight to leave().
  if (contentType == 1 && !competitionCompelete_) {
    auto alert = ui::AlertView::create("提示", "是否退出竞赛",
                                       std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this()), "取消",
                                       {"确定"});
    alert->show();
    return;
  }
  leave();
}

void SVHomeworkShowViewController::alertViewClickedButtonAtIndex(ui::AlertView& /*alert*/, long buttonIndex) {
  // Index 1 is "确定", the button after the cancel button; any other index keeps the attempt
  // running.
  if (buttonIndex == 1) leave();
}

void SVHomeworkShowViewController::leave() {
  // Detached before the pop, so a load that ends during the animation no longer reaches this
  // screen.
  if (webView_) webView_->setDelegate(nullptr);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SVHomeworkShowViewController::clickRightButton() { anotherShowButtonAction(); }

void SVHomeworkShowViewController::anotherShowButtonAction() {
  // The system browser gets web addresses only, like the page itself.
  const std::string url = urlText();
  if (ui::WebAddressPolicy::isWebAddress(url)) (void)device::Application::shared().openURL(url);
}

bool SVHomeworkShowViewController::webView(ui::WebView& /*webView*/, const ui::URLRequest& request,
                                           ui::WebViewNavigationType /*type*/) {
  // The JSON can arrive percent-escaped, so the address is unescaped before the scheme is
  // searched. An address that cannot be unescaped is let through as an ordinary load.
  auto address = rt::percentUnescape(request.url);
  if (!address) return true;
  const auto at = address->find(kCompetitionScheme);
  if (at == std::string::npos) return true;
  // Only a running competition page may end an attempt.
  if (contentType != 1 || competitionCompelete_) return false;
  const std::string json = address->substr(at + std::string(kCompetitionScheme).size());
  // The page's result is read with the bounds of every JSON read.
  rt::Json result = rt::parseJson(json).value_or(rt::Json::object());
  // Broken JSON, and valid JSON that is no object, such as [1], both end up as an empty object:
  // the attempt still ends, and the service is handed an object in every case.
  if (!result.is_object()) result = rt::Json::object();
  competitionResult_ = result;
  // Set before the service is called, so a further result navigation is refused above and the
  // attempt is counted once. It is set without a service too, which lets the user leave without
  // the question.
  competitionCompelete_ = true;
  if (auto service = CompetitionService::installed()) {
    service->consumeAChangeOfCompetition(competitionId);
    service->showCompetitionResult(
        result, competitionId,
        std::dynamic_pointer_cast<SVCompetitionResultViewDelegate>(shared_from_this()));
  }
  return false;
}

void SVHomeworkShowViewController::webViewDidStartLoad(ui::WebView& /*webView*/) {
  indicator_->setHidden(false);
  indicator_->startAnimating();
}

void SVHomeworkShowViewController::webViewDidFinishLoad(ui::WebView& webView) {
  // Replaces the opening address with that of the page now loaded, so the Safari button follows
  // the user through links.
  urlTextField_->setText(webView.request().url);
  stopIndicator();
}

void SVHomeworkShowViewController::webView(ui::WebView& /*webView*/, const rt::Status& /*error*/) { stopIndicator(); }

void SVHomeworkShowViewController::stopIndicator() {
  indicator_->stopAnimating();
  indicator_->setHidden(true);
}

void SVHomeworkShowViewController::showCompetitionButtomOperaterPan() {
  const auto& screen = ui::Screen::mainScreen();
  const double width = screen.bounds().size.width;
  const double height = screen.bounds().size.height;
  bottomBar_ = ui::View::make<ui::ImageView>({0, height - 44, width, 44});
  bottomBar_->setImage(ui::Image::named("competition_answer_bottombtnbg.png"));
  // Image views ignore touches by default, and a button inside one would then get none.
  bottomBar_->setUserInteractionEnabled(true);
  auto button = ui::Button::create({100, 7, 121, 30});
  button->setTitle("错题泰思科", ui::ControlStateNormal);
  button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
  button->setBackgroundImage(ui::Image::named("competition_wrong_question_share_nor.png"), ui::ControlStateNormal);
  button->setBackgroundImage(ui::Image::named("competition_wrong_question_share_sel.png"),
                             ui::ControlStateHighlighted);
  onTouchUpInside(button, std::static_pointer_cast<SVHomeworkShowViewController>(shared_from_this()),
                  &SVHomeworkShowViewController::sharTSKButtonClick);
  bottomBar_->addSubview(button);
  view()->addSubview(bottomBar_);
}

void SVHomeworkShowViewController::competitionResulteView(int /*button*/) {
  // The button index makes no difference here: each tap reveals the result in the page and adds
  // the bar.
  if (webView_) webView_->stringByEvaluatingJavaScriptFromString("showResult()");
  showCompetitionButtomOperaterPan();
}

void SVHomeworkShowViewController::sharTSKButtonClick() {
  auto navigation = navigationController();
  if (!navigation) return;
  auto screen = ui::makeScreen(GraffitiScreenInputs::kGraffitiScreen, [&](GraffitiScreenInputs& inputs) {
    inputs.type = 0;
    inputs.delegate = std::dynamic_pointer_cast<GraffitiViewDelegate>(shared_from_this());
    // The drawing starts from a picture of the web view's content, taken while the screen's inputs
    // are filled, before it is pushed.
    inputs.previewImage = SVCommonServe::getImageOfViewContent(webView_);
  });
  if (screen) navigation->pushViewController(screen, true);
}

void SVHomeworkShowViewController::toSendGraffiti(ui::ViewController& screen, int64_t duration,
                                                  const std::string& videoFilePath) {
  // The duration comes in milliseconds and is cut to whole seconds: 12900 becomes 12.
  drawing_.videoDuration = static_cast<std::int32_t>(duration / 1000);
  drawing_.filePath = videoFilePath;
  drawing_.type = DrawingShareService::kRecording;
  type = DrawingShareService::kRecording;
  chooseReceivers(screen);
}

void SVHomeworkShowViewController::toSendGraffiti(ui::ViewController& screen, const std::string& imageFilePath) {
  drawing_.filePath = imageFilePath;
  drawing_.type = DrawingShareService::kPicture;
  type = DrawingShareService::kPicture;
  chooseReceivers(screen);
}

// Both toSendGraffiti overloads fill drawing_ before calling this, because the picker's block
// sends whatever drawing_ holds when it runs. The picker is pushed on the drawing screen's
// navigation controller, and the block holds the browser weakly, so a choice made after the
// browser is gone does nothing.
void SVHomeworkShowViewController::chooseReceivers(ui::ViewController& drawingScreen) {
  auto navigation = drawingScreen.navigationController();
  if (!navigation) return;
  std::weak_ptr<SVHomeworkShowViewController> weak =
      std::static_pointer_cast<SVHomeworkShowViewController>(shared_from_this());
  auto picker = ui::makeScreen(kReceiverPicker, [&](ContactPickerInputs& inputs) {
    inputs.type = ContactPickerInputs::kChooseReceivers;
    inputs.resendBlock = [weak](int kind, const std::vector<std::string>& ids) {
      if (auto browser = weak.lock()) browser->sendToMoreUserForfriend(ids, kind);
    };
  });
  if (picker) navigation->pushViewController(picker, true);
}

void SVHomeworkShowViewController::sendToMoreUserForfriend(const std::vector<std::string>& receivers, int kind) {
  if (!receivers.empty()) {
    if (auto service = DrawingShareService::installed()) service->sendToMoreUserForfriend(receivers, drawing_, kind);
  }
  // Runs even when nobody was chosen or no service is installed. Popping to this screen removes
  // the picker and the drawing screen in one step.
  if (auto navigation = navigationController())
    navigation->popToViewController(std::static_pointer_cast<ui::ViewController>(shared_from_this()), true);
}
