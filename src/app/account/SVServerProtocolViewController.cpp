#include "app/account/SVServerProtocolViewController.h"

#include "platform/runtime/app/Bundle.h"
#include "platform/runtime/log/Log.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/web/WebView.h"

void SVServerProtocolViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  const double top = 64;
  webView_ = ui::WebView::create(
      ui::RectMake(0, top, view()->frame().width(), ui::Screen::mainScreen().bounds().height() - top));
  view()->addSubview(webView_);

  const auto page = rt::Bundle::main().pathForResource("rule", "html");
  if (!page) {
    rt::Log::warn("the service terms page rule.html is missing from the bundle");
    return;
  }
  webView_->loadRequest(ui::URLRequest::requestWithURL("file://" + page->string()));
}
