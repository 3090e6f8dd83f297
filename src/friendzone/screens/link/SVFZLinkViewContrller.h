#pragma once

// SVFZLinkViewContrller: a shared link's page inside the application (the
// platform web view), titled with the link's title. Pages on the client's own
// hosts are opened with the signed-in user's id and escaped name added
// ("userId", "userName"); other sites get the link as it is, so that a
// child's name never goes to a site the link merely names. The right bar
// button opens SVFZShareMenuView: send the link to friends or a class or
// group as a chat link message (through the contacts picker in forward
// mode), share it to the friend zone (the post composer, forward mode),
// open the page's public account (when its address names one), or copy it.
// The indicator turns until the page loads or fails; a link the web view
// refuses (no web address) shows the web view's "无法打开此链接".
//
// Made by class name (LinkPageInputs) or with ui::ViewController::make; the
// opener fills the inputs and pushes it. Main thread only; the chat messages
// are stored and sent by the chat layer.

#include <memory>
#include <optional>
#include <string>

#include "common/base/SVUIViewController.h"
#include "common/navigation/LinkPageInputs.h"
#include "foundation/model/friendzone/SVFZContentModel.h"
#include "friendzone/screens/link/SVFZShareMenuView.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/web/WebView.h"

class SVFZLinkViewContrller : public SVUIViewController,
                              public LinkPageInputs,
                              public ui::WebViewDelegate,
                              public SVFZShareMenuViewDelegate {
 public:
  // The "source" value of pages that belong to a public account.
  static constexpr const char* kPublicAccountMarker = "kelpapublic";

  std::string className() const override { return "SVFZLinkViewContrller"; }
  void viewDidLoad() override;

  // Whether the link already holds a query.
  static bool forcedUpdates(const std::string& link);
  // The page address: the link with the user's id and escaped name added.
  static std::string pageAddress(const std::string& link, const std::string& userId, const std::string& userName);
  // The public account of an address: the last "publicId" piece after "&"
  // when the last "source" piece is the marker.
  static std::optional<std::string> getPuvlicIdOfUrl(const std::string& address);

  // The inputs as the friend zone's link resource.
  std::shared_ptr<SVFZResModel> model() const;
  const std::optional<std::string>& publicId() const { return publicId_; }
  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& indicator() const { return indicator_; }
  // The menu last opened.
  const std::shared_ptr<SVFZShareMenuView>& menu() const { return menu_; }

  void doRightBarClick();
  void back();
  void onBtnTouch(int action) override;
  void webViewDidFinishLoad(ui::WebView& webView) override;
  // A page that does not load (a refused address: the web view says so) stops the indicator.
  void webView(ui::WebView& webView, const rt::Status& error) override;

 private:
  const Link* firstLink() const { return urlList.empty() ? nullptr : &urlList.front(); }
  void sendToChat();
  void sendLink(const std::string& to, const char* qunType) const;
  void openPublicAccount();
  void copyLink();

  std::shared_ptr<ui::WebView> webView_;
  std::shared_ptr<ui::ActivityIndicatorView> indicator_;
  std::shared_ptr<SVFZShareMenuView> menu_;
  std::optional<std::string> publicId_;
  // Captured when "send to chat" is chosen.
  std::string shareUrl_, sharePicture_, shareTitle_, shareDescription_;
};
