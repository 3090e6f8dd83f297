#pragma once

// SVJSWebView: a web view through which a page calls named functions of the
// application. hookJSFunction registers a dotted name ("ns.share") with its
// argument names; after every finished load the view injects one script that
// defines each registered function in the page. Calling such a function
// navigates to "jshookscheme://<name>" after storing the argument values,
// joined by "$:$", in the function's "arglist"; the view refuses that load,
// reads "<name>.arglist" back, splits it at "$:$" and hands name and values
// to its bridge listener.
//
// Each namespace segment is prepared with its own guard ("var a;if(!a) a =
// {};", then "if(!a.b) a.b = {};" for deeper ones), so any namespace works
// and none is a ReferenceError. A function without arguments still names
// itself in its address and delivers an empty list.
//
// The view is its own web-view delegate and forwards the ordinary calls to
// the outer delegate (setDelegate). Owned by its superview; the listener and
// the outer delegate are held weakly. Main thread only.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/web/WebView.h"

class JSWebViewDelegate {
 public:
  virtual ~JSWebViewDelegate() = default;
  virtual void jsDidReceiveFun(const std::string& name, const std::vector<std::string>& args) = 0;
};

class SVJSWebView : public ui::WebView, public ui::WebViewDelegate {
 public:
  static constexpr const char* kScheme = "jshookscheme://";
  static constexpr const char* kSeparator = "$:$";

  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "SVJSWebView"; }

  // The outer delegate (the view stays its own delegate).
  void setDelegate(const std::shared_ptr<ui::WebViewDelegate>& delegate);
  std::shared_ptr<ui::WebViewDelegate> JsDelegate() const { return JsDelegate_.lock(); }
  void setJsWebDelegate(const std::shared_ptr<JSWebViewDelegate>& delegate) { jsWebDelegate_ = delegate; }

  // Registers (or replaces) a function and its argument names.
  void hookJSFunction(const std::string& name, std::vector<std::string> argNames);
  const std::vector<std::pair<std::string, std::vector<std::string>>>& funDic() const { return funDic_; }
  // The script execteJS runs.
  std::string injectedScript() const;
  void execteJS();

  bool webView(ui::WebView& webView, const ui::URLRequest& request, ui::WebViewNavigationType type) override;
  void webViewDidStartLoad(ui::WebView& webView) override;
  void webViewDidFinishLoad(ui::WebView& webView) override;
  void webView(ui::WebView& webView, const rt::Status& error) override;

 private:
  std::weak_ptr<JSWebViewDelegate> jsWebDelegate_;
  std::weak_ptr<ui::WebViewDelegate> JsDelegate_;
  std::vector<std::pair<std::string, std::vector<std::string>>> funDic_;
};
