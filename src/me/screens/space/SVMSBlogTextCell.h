#pragma once

// SVMSBlogTextCell: the first row of a blog entry's page: the author's avatar
// and name, "发表了说说", the relative publish time, the article (HTML through
// the blog label) and the "评论" button below it. The button passes itself to
// the delegate; a picture of the article that arrives later passes the
// label's new height (a double), so that the page measures the row again.
// Main thread only.

#include <memory>

#include "common/coretext/SVFZNetImageLabel.h"
#include "platform/ui/scroll/TableViewCell.h"

class SVApplicationDelegate;
class SVFZPhotoView;
class SVModelMeInfo;
class SVUserBlog;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class SVMSBlogTextCell : public ui::TableViewCell, public SVFZNetImageLabelDelegate {
 public:
  static constexpr const char* kReuseIdentifier = "cell1";
  static constexpr double kContentWidth = 240;

  std::string className() const override { return "SVMSBlogTextCell"; }
  void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

  // The row height for the entry: its article laid out 240 wide, plus 70.
  static double calHeight(const SVUserBlog* blog);
  // The entry as fetched and its author.
  void setItems(const SVUserBlog* blog, const SVModelMeInfo* author);
  // The relative publish time of the list's entry.
  void setITemsPublitime(const SVUserBlog& blog);
  void netImageLabelUpdate(double height) override;

  void setDelegate(const std::shared_ptr<SVApplicationDelegate>& delegate) { delegate_ = delegate; }

  const std::shared_ptr<SVFZPhotoView>& photoImage() const { return photoImage_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& typeLabel() const { return typeLabel_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<SVFZNetImageLabel>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<ui::Button>& replyButton() const { return replyButton_; }

 private:
  std::weak_ptr<SVApplicationDelegate> delegate_;
  std::shared_ptr<SVFZPhotoView> photoImage_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> typeLabel_;
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<SVFZNetImageLabel> contentLabel_;
  std::shared_ptr<ui::ImageView> iconImgView_;
  std::shared_ptr<ui::Button> replyButton_;
};
