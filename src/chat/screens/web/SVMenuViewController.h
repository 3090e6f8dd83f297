#pragma once

// SVMenuViewController: a shared link or a public account's article in a
// page, with a sheet of four actions behind the right bar button: forward
// the link to friends or a class ("发送给好友", through the contacts picker
// opened by class name in mode 6), share it to the friend zone
// ("分享到朋友圈", queued for the friend zone's background sender), open the
// public account's page ("查看公众号") and copy the link ("复制链接").
//
// The page address is the article's content address (else the link's); on
// the client's own hosts it is followed by the current user's id and
// URL-escaped name, after "&" when the address already has a query and after
// "?" otherwise (another host gets the address as it is). The sheet lives on
// the key window, parked just below the screen, and slides in and out in
// 0.2 s; leaving the page takes it off the window.
//
// Made with ui::ViewController::make; the opener sets model or mesage,
// msgModel, url and name, then pushes it. Main thread only.

#include <memory>
#include <string>

#include "chat/store/MessageData.h"
#include "chat/store/content/SVArticleModel.h"
#include "common/base/SVUIViewController.h"
#include "common/popup/SVActionSheetView.h"
#include "foundation/model/SVModel.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/web/WebView.h"

class SVMenuViewController : public SVUIViewController,
                             public ui::WebViewDelegate,
                             public SVActionSheetViewDelegate {
 public:
  static constexpr double kSlideSeconds = 0.2;

  std::string className() const override { return "SVMenuViewController"; }
  void viewDidLoad() override;

  std::shared_ptr<SVArticleModel> model;
  std::shared_ptr<MessageData> mesage;
  // The public account the article belongs to.
  std::shared_ptr<SVModel> msgModel;
  std::string url;
  std::string name;
  // The link gathered for forwarding.
  std::string thumUrl, title, contentUrl, content;

  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& icatorview() const { return icatorview_; }
  const std::shared_ptr<SVActionSheetView>& popview() const { return popview_; }
  bool isShow() const { return isShow_; }

  // Whether the address already carries a query.
  static bool forcedUpdates(const std::string& address);
  // The page address for a base address and the current user.
  static std::string pageAddress(const std::string& base, const std::string& userId, const std::string& userName);

  void pressRigthBtn();
  void sendbuttonClick(int index) override;
  void clickLeftTarge();
  void webViewDidFinishLoad(ui::WebView& webView) override;

 private:
  double sheetTop() const;
  void slideSheet(bool in);
  void forwardToFriends();
  void sendLink(const std::string& to, const char* qunType);

  std::shared_ptr<ui::WebView> webView_;
  std::shared_ptr<ui::ActivityIndicatorView> icatorview_;
  std::shared_ptr<SVActionSheetView> popview_;
  bool isShow_ = false;
};
