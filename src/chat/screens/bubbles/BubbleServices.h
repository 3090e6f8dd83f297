#pragma once

// BubbleServices: the outside services the message bubbles reach, each behind
// a small interface so that tests and later areas can put their own in place:
// - the chat file service (downloads of pictures, voices and recordings),
//   by default the IM chat message centre;
// - the image loader of avatar, thumbnail and card addresses, by default the
//   placeholder, then network addresses through the icon loader
//   (SVFZIconLoader) and files named by "file://" addresses;
// - the push of the pages the bubbles open (profile, link viewer, position
//   screen, drawing viewer, notice pages), each made by ui::makeScreen with
//   its typed inputs.
// Main thread only. Reset between tests with the singletons.

#include <functional>
#include <memory>
#include <string>

#include "im/center/SVChatMessageCenterDelegate.h"
#include "platform/runtime/core/Json.h"

namespace ui {
class ImageView;
class View;
class ViewController;
}  // namespace ui

// Downloads of chat media; results reach the delegates on the main queue.
class ChatFileService {
 public:
  virtual ~ChatFileService() = default;
  virtual void addDelegate(std::weak_ptr<SVChatMessageCenterDelegate> delegate) = 0;
  virtual void fileDown(const std::shared_ptr<SVChatMessaegModel>& model) = 0;
  virtual void fileDownThumbnail(const std::shared_ptr<SVChatMessaegModel>& model) = 0;
};

// Puts the image of an address into an image view, placeholder first.
class BubbleImageLoader {
 public:
  virtual ~BubbleImageLoader() = default;
  virtual void loadImage(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                         const std::string& placeholder) = 0;
};

class BubbleServices {
 public:
  static ChatFileService& fileService();
  static void setFileService(std::shared_ptr<ChatFileService> service);
  static BubbleImageLoader& imageLoader();
  static void setImageLoader(std::shared_ptr<BubbleImageLoader> loader);

  // The controller that shows `view` (its responder chain), or null.
  static std::shared_ptr<ui::ViewController> viewControllerOf(const std::shared_ptr<ui::View>& view);
  // Pushes `page` (made by ui::makeScreen), animated, on the navigation
  // controller of the controller showing `from`. The page, or null when none
  // was made (logged with `what`).
  static std::shared_ptr<ui::ViewController> push(const std::shared_ptr<ui::View>& from,
                                                  const std::shared_ptr<ui::ViewController>& page,
                                                  const char* what);
};
