/*
 * Lets page script call application functions by way of refused navigations. hookJSFunction fills
 * funDic_, injectedScript turns it into page code after each finished load, and the navigation
 * callback looks the called name up in the same table before it reads the arguments back and tells
 * the listener. Other load events pass on to the outer delegate.
 */
#include "common/web/SVJSWebView.h"

#include <algorithm>

namespace {

// Keeps empty pieces: "1$:$$:$2" gives "1", "" and "2", and empty text gives one empty piece,
// never an empty list.
std::vector<std::string> jsSplitArguments(const std::string& text) {
  std::vector<std::string> parts;
  const std::string separator = SVJSWebView::kSeparator;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size())
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

void SVJSWebView::initWithFrame(const ui::Rect& frame) {
  ui::WebView::initWithFrame(frame);
  // Calls the base setter by name, since this class's own setDelegate only stores the outer
  // delegate. shared_from_this needs the view to be owned by a shared_ptr already.
  ui::WebView::setDelegate(std::dynamic_pointer_cast<ui::WebViewDelegate>(shared_from_this()));
}

void SVJSWebView::setDelegate(const std::shared_ptr<ui::WebViewDelegate>& delegate) {
  // Storing the view as its own outer delegate would make each forwarded call recurse without end,
  // so that case clears the outer delegate instead.
  if (delegate.get() == static_cast<ui::WebViewDelegate*>(this)) {
    JsDelegate_.reset();
  } else {
    JsDelegate_ = delegate;
  }
}

// A name added after a page has loaded is not defined there until execteJS runs again or the next
// load finishes.
void SVJSWebView::hookJSFunction(const std::string& name, std::vector<std::string> argNames) {
  if (name.empty()) return;
  auto it = std::find_if(funDic_.begin(), funDic_.end(), [&](const auto& entry) { return entry.first == name; });
  if (it != funDic_.end()) {
    it->second = std::move(argNames);
  } else {
    funDic_.emplace_back(name, std::move(argNames));
  }
}

std::string SVJSWebView::injectedScript() const {
  // The whole code sits inside a double-quoted script string, so everything added below uses
  // single quotes; a double quote would end the string early.
  std::string script = "var script = document.createElement('script');script.type = 'text/javascript';script.text = \"";
  for (const auto& [name, args] : funDic_) {
    // Each namespace level is declared or tested on its own.
    std::string path;
    for (std::size_t start = 0, dot; (dot = name.find('.', start)) != std::string::npos; start = dot + 1) {
      const std::string segment = name.substr(start, dot - start);
      if (path.empty()) {
        path = segment;
        // Only the first segment takes "var": "var a.b" would be a syntax error.
        script += "var " + path + ";if(!" + path + ") " + path + " = {};";
      } else {
        path += "." + segment;
        script += "if(!" + path + ") " + path + " = {};";
      }
    }
    const std::string last = name.substr(name.rfind('.') == std::string::npos ? 0 : name.rfind('.') + 1);
    script += name + " = function " + last + "(";
    for (std::size_t i = 0; i < args.size(); ++i) script += (i ? "," : "") + args[i];
    script += "){";
    script += std::string("document.location.href='") + kScheme + "'";
    script += "+'" + name + "';";
    script += name + ".arglist= ";
    if (args.empty()) {
      script += "''";
    } else {
      // For "ns.share" with a and b this yields ns.share.arglist= a+'$:$'+b, so the values are
      // joined as text when the page makes the call.
      for (std::size_t i = 0; i < args.size(); ++i) script += (i ? std::string("+'") + kSeparator + "'+" : "") + args[i];
    }
    script += ";window.event.returnValue = false;return false;}";
  }
  script += "\";document.getElementsByTagName('head')[0].appendChild(script);";
  return script;
}

void SVJSWebView::execteJS() { stringByEvaluatingJavaScriptFromString(injectedScript()); }

bool SVJSWebView::webView(ui::WebView& webView, const ui::URLRequest& request, ui::WebViewNavigationType type) {
  const std::string scheme = kScheme;
  if (request.url.starts_with(scheme)) {
    std::string name = request.url.substr(scheme.size());
    // Cuts what may follow the name: "ns.share/" becomes "ns.share". The name is looked up before
    // it is put into a script, so only registered names are evaluated.
    name = name.substr(0, name.find_first_of("/?#"));
    if (name.empty()) return false;
    auto fun = std::find_if(funDic_.begin(), funDic_.end(), [&](const auto& entry) { return entry.first == name; });
    if (fun == funDic_.end()) return false;  // only registered functions reach the application
    const std::string arglist = stringByEvaluatingJavaScriptFromString(name + ".arglist");
    std::vector<std::string> args;
    // Separates a function without arguments, which delivers an empty list, from one whose single
    // argument is "", which delivers one empty value.
    if (!fun->second.empty() || !arglist.empty()) args = jsSplitArguments(arglist);
    if (auto listener = jsWebDelegate_.lock()) listener->jsDidReceiveFun(name, args);
    return false;
  }
  if (auto outer = JsDelegate_.lock()) outer->webView(webView, request, type);
  return true;
}

void SVJSWebView::webViewDidStartLoad(ui::WebView& webView) {
  if (auto outer = JsDelegate_.lock()) outer->webViewDidStartLoad(webView);
}

void SVJSWebView::webViewDidFinishLoad(ui::WebView& webView) {
  // Each load brings a new document without the functions; they are defined before the outer
  // delegate hears of the finish, so it can already use them.
  execteJS();
  if (auto outer = JsDelegate_.lock()) outer->webViewDidFinishLoad(webView);
}

void SVJSWebView::webView(ui::WebView& webView, const rt::Status& error) {
  if (auto outer = JsDelegate_.lock()) outer->webView(webView, error);
}
