#pragma once

// SVChatBroadcast: articles (content type 5), mobile broadcasts (13) and the
// article rows of type 4: a white card, either one article (title, date,
// picture, description and "阅读全文") or a cover article with further
// articles as rows; a mobile broadcast's description is rich text (an
// SVTextAndImageView of kind 1). A tap opens the article: a mobile broadcast in the
// broadcast viewer, any other in the in-app link viewer (both by class
// name). No avatar and no badge. Main thread only.

#include <memory>
#include <vector>

#include "chat/screens/bubbles/SVChatContentBaseView.h"
#include "chat/store/content/SVArticleModel.h"

namespace ui {
class Button;
}

class SVChatBroadcast : public SVChatContentBaseView {
 public:
  static constexpr const char* kDefaultImage = "main_defaultImage.png";

  std::string className() const override { return "SVChatBroadcast"; }
  void setMessage(const std::shared_ptr<MessageData>& message) override;
  double getContentCellHeight() override { return frame().size.height; }
  bool canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) const override;
  void performAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) override;

  // The articles of the message (arrArticlesArray), without missing items.
  std::vector<std::shared_ptr<SVArticleModel>> articles() const;
  void readMoreInformation();
  void tapContent(int tag);
  void clickContentModel(const SVArticleModel& article);
  // "/mediaCache/<user>/<key>" of a media reference, or nothing.
  static std::optional<std::string> getMediaCachePath(const std::string& reference);

  const std::shared_ptr<ui::View>& card() const { return card_; }
  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }

 protected:
  void showMenu(ui::GestureRecognizer& recognizer) override;

 private:
  void loadContent(const SVArticleModel& article);
  void loadContentOfmoreContent();

  std::shared_ptr<ui::View> card_;
  std::shared_ptr<ui::ImageView> imageView_;
};
