/*
 * Keeps the two replaceable services of the bubbles in one shared pair of slots. A getter fills
 * its empty slot with the default on first use, a setter puts another service in, and both first
 * call the hook that has the slots emptied at the next singleton reset. Page pushing uses no slot:
 * it climbs from a view to its controller and pushes on that controller's navigation.
 */
#include "chat/screens/bubbles/BubbleServices.h"

#include "common/photo/SVFZIconLoader.h"
#include "im/center/SVChatMessageCenter.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/log/Log.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"

namespace {

class CenterFileService : public ChatFileService {
 public:
  void addDelegate(std::weak_ptr<SVChatMessageCenterDelegate> delegate) override {
    SVChatMessageCenter::sharedInstance()->addDelegate(std::move(delegate), rt::mainQueue());
  }
  void fileDown(const std::shared_ptr<SVChatMessaegModel>& model) override {
    SVChatMessageCenter::sharedInstance()->fileDown(model);
  }
  void fileDownThumbnail(const std::shared_ptr<SVChatMessaegModel>& model) override {
    SVChatMessageCenter::sharedInstance()->fileDownThumbnail(model);
  }
};

class FileImageLoader : public BubbleImageLoader {
 public:
  void loadImage(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                 const std::string& placeholder) override {
    if (!view) return;
    // Set before the address is looked at, so the placeholder remains when the address has another
    // scheme or the file cannot be read.
    if (!placeholder.empty()) view->setImage(ui::Image::named(placeholder));
    static constexpr std::string_view kFileScheme = "file://";
    if (url.starts_with("http://") || url.starts_with("https://")) {
      SVFZIconLoader::getInstance()->loadIconUrl(url, view);
      return;
    }
    if (!url.starts_with(kFileScheme)) return;
    auto image = ui::Image::imageWithContentsOfFile(url.substr(kFileScheme.size()));
    if (image.ok() && *image) view->setImage(*image);
  }
};

struct BubbleServiceSlots {
  std::shared_ptr<ChatFileService> files;
  std::shared_ptr<BubbleImageLoader> images;
};

BubbleServiceSlots& bubbleServiceSlots() {
  static BubbleServiceSlots slots;
  return slots;
}

// A slot filled for the first time since the last reset asks to be emptied
// by the next one.
void bubbleServiceHook() {
  auto& slots = bubbleServiceSlots();
  if (slots.files || slots.images) return;
  rt::Singletons::registerReset([] {
    bubbleServiceSlots().files.reset();
    bubbleServiceSlots().images.reset();
  });
}

}  // namespace

ChatFileService& BubbleServices::fileService() {
  auto& slots = bubbleServiceSlots();
  // Has to precede the filling of the slot: the hook registers a reset only while both slots are
  // empty, so a slot filled earlier would miss it.
  bubbleServiceHook();
  if (!slots.files) slots.files = std::make_shared<CenterFileService>();
  return *slots.files;
}

// Null is allowed and brings the default back at the next fileService() call. A reference obtained
// earlier may dangle after a replacement or reset, so callers should fetch the service anew.
void BubbleServices::setFileService(std::shared_ptr<ChatFileService> service) {
  bubbleServiceHook();
  bubbleServiceSlots().files = std::move(service);
}

BubbleImageLoader& BubbleServices::imageLoader() {
  auto& slots = bubbleServiceSlots();
  bubbleServiceHook();
  if (!slots.images) slots.images = std::make_shared<FileImageLoader>();
  return *slots.images;
}

void BubbleServices::setImageLoader(std::shared_ptr<BubbleImageLoader> loader) {
  bubbleServiceHook();
  bubbleServiceSlots().images = std::move(loader);
}

std::shared_ptr<ui::ViewController> BubbleServices::viewControllerOf(const std::shared_ptr<ui::View>& view) {
  // The climb begins at the superview and stops at the nearest ancestor whose next responder is a
  // controller. A null or detached view gives null.
  for (auto at = view ? view->superview() : nullptr; at; at = at->superview()) {
    if (auto controller = std::dynamic_pointer_cast<ui::ViewController>(at->nextResponder())) return controller;
  }
  return nullptr;
}

std::shared_ptr<ui::ViewController> BubbleServices::push(const std::shared_ptr<ui::View>& from,
                                                         const std::shared_ptr<ui::ViewController>& page,
                                                         const char* what) {
  if (!page) {
    rt::Log::warn("message bubble: no page {} is registered", what);
    return nullptr;
  }
  auto host = viewControllerOf(from);
  // Without a controller or navigation nothing is pushed, yet the page is still returned, so a
  // non-null result does not prove that it is on screen.
  if (auto navigation = host ? host->navigationController() : nullptr) navigation->pushViewController(page, true);
  return page;
}
