#pragma once

// SVURpublicHistoryViewController: "历史消息", the past messages of one public
// account as a page of the public-account site (the web host's
// "/mobile/list?"), opened in a web view under the bar with the signed-in
// user's keys: client_id, access_token, termtype 2, scope "all",
// oauth_version "2.0", openid, publicId, userId and userName (the only value
// escaped, with encodeArgument). A value that is missing leaves its entry
// out. Links open inside the page; load errors are the web view's own.
//
// Made by its typed name (AccountHistoryInputs::kScreen) or with
// ui::ViewController::make, given its account, then pushed. Main thread only.

#include <memory>
#include <string>

#include "common/base/SVUIViewController.h"
#include "relations/screens/accounts/AccountHistoryInputs.h"

namespace ui {
class WebView;
}

class SVURpublicHistoryViewController : public SVUIViewController, public AccountHistoryInputs {
 public:
  static inline const std::string kClassName = kScreen.className();
  static constexpr const char* kPath = "/mobile/list?";

  std::string className() const override { return kClassName; }
  void viewDidLoad() override;

  const std::shared_ptr<SVModelPublic>& model() const { return account; }
  void setModel(std::shared_ptr<SVModelPublic> model) { account = std::move(model); }

  // Escapes every character but ASCII letters, digits, "-", "." and "_" as
  // UTF-8 percent escapes.
  static std::string encodeArgument(const std::string& text);
  // The site's base ("http://<web host>:<port>") followed by the path and the query.
  std::string historyAddress() const;

  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
  void back();

 private:
  std::shared_ptr<ui::WebView> webView_;
};
