#pragma once

// SVAssignHomeWork: the homework page "布置作业": the school site's page for
// assigning homework, addressed with the signed-in user's id and chosen
// school, in a web view with a grey indicator that turns until the page has
// loaded.
//
// Made with ui::ViewController::make<SVAssignHomeWork>(); main thread only.

#include <memory>
#include <string>

#include "common/base/SVUIViewController.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/web/WebView.h"

class SVAssignHomeWork : public SVUIViewController, public ui::WebViewDelegate {
 public:
  static constexpr const char* kTitle = "布置作业";

  ~SVAssignHomeWork() override;
  std::string className() const override { return "SVAssignHomeWork"; }
  void viewDidLoad() override;
  void backView();

  void webViewDidFinishLoad(ui::WebView& webView) override;

  // The page's address for the signed-in user; a user without a school
  // sends an empty "schoolId".
  static std::string homeworkAddress();

  const std::string& urlStr() const { return urlStr_; }
  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& action() const { return action_; }

 private:
  std::string urlStr_;
  std::shared_ptr<ui::WebView> webView_;
  std::shared_ptr<ui::ActivityIndicatorView> action_;
};
