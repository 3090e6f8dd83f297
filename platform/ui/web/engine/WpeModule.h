#pragma once

// WpeModule: what the web-engine module (kelpa_wpe, WPE WebKit and the
// libraries it needs) offers the program that loads it. The program links
// none of those libraries: WpeEngine loads the module with dlopen the first
// time a page is asked for or the engine is started, so a run that shows no
// page never maps them. The module's one engine is reached through the C entry
// point named kWpeModuleEntry; the module uses the program's runtime and UI
// (the main queue, images, statuses), which the program exports to it
// (cmake/module-imports.list).

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/geometry/Geometry.h"

namespace ui {

class WebPage;
class WebPageClient;

class WpeModule {
 public:
  virtual ~WpeModule() = default;
  virtual std::unique_ptr<WebPage> createPage(const std::weak_ptr<WebPageClient>& client, Size size) = 0;
  virtual void clearWebsiteData() = 0;
  virtual bool start() = 0;
  virtual void stop() = 0;
  virtual bool isRunning() const = 0;
  virtual void post(std::function<void()> work) = 0;
};

// The entry point's name and type: the module's engine, which lives until exit.
inline constexpr const char* kWpeModuleEntry = "kelpa_wpe_module";
using WpeModuleEntry = WpeModule* (*)();

}  // namespace ui
