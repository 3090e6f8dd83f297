#pragma once

// SVHomeworkShowViewController: the in-app browser. One page under the
// navigation bar, titled `topViewTitle`, with "使用safari" (unless hidden) to
// open the page in the system browser (web addresses only). Addresses of
// http, https or ftp are escaped (unless `notEncodeUrl` or a login-jump
// address); addresses without a scheme are opened over "http://". The web
// view's address policy opens only http and https: an address of another
// scheme ("file:", "javascript:", "ftp:") is handed over as it is and fails
// like any address that cannot load (the indicator hides, nothing shows).
//
// Competition pages (`contentType` 1) end an attempt by navigating to
// "selvar_jingsai://<result JSON>": the browser refuses that load, counts the
// attempt and shows the result through the installed CompetitionService, and
// from then on leaves without asking. The scheme is taken only from a
// competition page whose attempt is still running, so no other page can
// spend an attempt. Leaving a running competition asks "是否退出竞赛" first.
// A button of the result panel runs the page's "showResult()" and adds the
// bottom bar, whose "错题泰思科" opens the drawing screen (by class name) over
// a snapshot of the page; the drawing then goes through the contacts picker
// (by class name, choosing receivers) to the installed DrawingShareService,
// and the navigation returns to the browser.
//
// Made with make<SVHomeworkShowViewController>(), configured, pushed. Main
// thread only. A page that fails to load hides the indicator, nothing more.

#include <cstdint>
#include <memory>
#include <string>

#include "common/base/SVUIViewController.h"
#include "common/navigation/ContactPickerInputs.h"
#include "common/navigation/GraffitiScreenInputs.h"
#include "common/web/CompetitionService.h"
#include "common/web/DrawingShareService.h"
#include "platform/runtime/core/Json.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/web/WebView.h"

namespace ui {
class ActivityIndicatorView;
class TextField;
class ImageView;
}  // namespace ui

class SVHomeworkShowViewController : public SVUIViewController,
                                     public ui::WebViewDelegate,
                                     public ui::AlertViewDelegate,
                                     public SVCompetitionResultViewDelegate,
                                     public GraffitiViewDelegate {
 public:
  // The receivers' picker a finished drawing goes on to, typed with the
  // contacts area's picker inputs.
  static inline const ui::ScreenName<ContactPickerInputs>& kReceiverPicker = ContactPickerInputs::kScreen;
  static constexpr const char* kCompetitionScheme = "selvar_jingsai://";
  static constexpr const char* kSafariTitle = "使用safari";

  ~SVHomeworkShowViewController() override;
  std::string className() const override { return "SVHomeworkShowViewController"; }
  void viewDidLoad() override;

  std::string urlString;
  std::string topViewTitle;
  bool hiddenSafairButton = false;
  bool notEncodeUrl = false;
  std::int32_t contentType = 0;
  std::int64_t competitionId = 0;  // the competition played (its compId)
  std::int32_t type = 0;
  std::int32_t tskType = 0;

  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& activityIndicator() const { return indicator_; }
  // The address of the page shown (the opening address until a load finishes).
  std::string urlText() const;
  bool competitionCompelete() const { return competitionCompelete_; }
  // The result of the finished attempt (null before).
  const rt::Json& competitionResult() const { return competitionResult_; }

  void clickLeftButton();
  void clickRightButton();
  void anotherShowButtonAction();
  void showCompetitionButtomOperaterPan();
  const std::shared_ptr<ui::ImageView>& bottomBar() const { return bottomBar_; }
  void sharTSKButtonClick();
  // The drawing to send, as the drawing screen reported it.
  const DrawingShareService::Drawing& drawing() const { return drawing_; }
  // Sends the drawing to the receivers (nothing without any) and returns to this screen.
  void sendToMoreUserForfriend(const std::vector<std::string>& receivers, int kind);

  // SVCompetitionResultViewDelegate
  void competitionResulteView(int button) override;
  // GraffitiViewDelegate
  void toSendGraffiti(ui::ViewController& screen, int64_t duration, const std::string& videoFilePath) override;
  void toSendGraffiti(ui::ViewController& screen, const std::string& imageFilePath) override;

  bool webView(ui::WebView& webView, const ui::URLRequest& request, ui::WebViewNavigationType type) override;
  void webViewDidStartLoad(ui::WebView& webView) override;
  void webViewDidFinishLoad(ui::WebView& webView) override;
  void webView(ui::WebView& webView, const rt::Status& error) override;
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

  // The address a given text loads (escaping and scheme rules above).
  static std::string pageAddressFor(const std::string& text, bool notEncodeUrl);

 private:
  void leave();
  void stopIndicator();
  void chooseReceivers(ui::ViewController& drawingScreen);

  std::shared_ptr<ui::WebView> webView_;
  std::shared_ptr<ui::ActivityIndicatorView> indicator_;
  std::shared_ptr<ui::TextField> urlTextField_;
  std::shared_ptr<ui::ImageView> bottomBar_;
  bool competitionCompelete_ = false;
  rt::Json competitionResult_;
  DrawingShareService::Drawing drawing_;
};
