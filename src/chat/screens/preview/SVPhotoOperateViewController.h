#pragma once

// SVPhotoOperateViewController: the chat's full-screen picture screen, opened
// on a picture just taken or picked for the conversation, or on a picture
// tapped in it. An image browser (paging and zooming); for the picture on
// screen (the localImg of photos()[currentPhotoIndex()], a full path) it sends it to the conversation ("SVChatSendMediaMessage"), opens the
// drawing screen on it (泰思科 with voice, or a doodle) and sends what that
// screen makes, and from its menu adds it to or removes it from the
// favourites, shares it to the friend zone or saves it to the photo album.
//
// The send notification: object an SVBoxedValue holding {"filePath": full
// path, "type": "1" picture or "3" drawing recording, "duration": the
// recording's milliseconds in decimal}, user info {"type": "imagePreview"}.
// Adding a favourite says "收藏成功" only once the row is stored, else
// "收藏失败"; either way "FAVARITE_CHANGE" is posted. Saving writes the
// picture to the photo album and says whether the album took it.
//
// Made with ui::ViewController::make<SVPhotoOperateViewController>(), given
// setPhotos and setCurrentPhotoIndex, and pushed with showCon(controller, 1);
// main thread only.

#include <memory>
#include <string>
#include <vector>

#include "chat/screens/OpenedScreenInputs.h"
#include "chat/screens/preview/PhotoPreviewInputs.h"
#include "common/photo/SVIMGPhotoBrowser.h"
#include "platform/ui/modal/ActionSheet.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"

class SVPhotoOperateViewController : public SVIMGPhotoBrowser,
                                     public GraffitiViewDelegate,
                                     public ui::ActionSheetDelegate,
                                     public PhotoPreviewInputs {
 public:
  static constexpr const char* kSendNotification = "SVChatSendMediaMessage";
  static constexpr const char* kFavoriteChangeNotification = "FAVARITE_CHANGE";
  static constexpr int kHiddenBarType = 8;
  static constexpr double kBarHeight = 42;

  std::string className() const override { return kScreen.className(); }
  void init() override;
  void viewDidLoad() override;
  // The bottom bar stays at the foot of the view.
  void viewDidLayoutSubviews() override;

  int type = 0;  // 8 hides the bottom bar

  const std::shared_ptr<ui::View>& bottomView() const { return bottomView_; }
  const std::shared_ptr<ui::Button>& buttonOfTsk() const { return buttonOfTsk_; }
  const std::shared_ptr<ui::Button>& buttonOfTuya() const { return buttonOfTuya_; }
  const std::shared_ptr<ui::Button>& buttonOfSend() const { return buttonOfSend_; }
  const std::shared_ptr<ui::ActionSheet>& menuSheet() const { return menuSheet_; }

  void doTsk();
  void doTuya();
  void doSend();
  void doReturn();
  void showMenusSheet();
  // Adds (true) or removes the picture on screen from the favourites.
  void addFavouite(bool add);

  void toSendGraffiti(ui::ViewController& screen, int64_t duration,
                      const std::string& videoFilePath) override;
  void toSendGraffiti(ui::ViewController& screen, const std::string& imageFilePath) override;
  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, long buttonIndex) override;
  // Opened by name from a picture bubble.
  void showPictures(const std::vector<Picture>& pictures, std::size_t current) override;

 private:
  std::shared_ptr<SVPhotoOperateViewController> self();
  // The picture on screen: its full path, or "".
  std::string localImg() const;
  // The path relative to Documents, as favourites keep it.
  std::string favoritePath() const;
  void postSend(const std::string& path, const std::string& kind, const std::string& duration);
  void openGraffiti(int graffitiType);
  // Leaves the drawing screen and this one, back to the screen below.
  void returnBelow();

  std::shared_ptr<ui::View> bottomView_;
  std::shared_ptr<ui::Button> buttonOfTsk_;
  std::shared_ptr<ui::Button> buttonOfTuya_;
  std::shared_ptr<ui::Button> buttonOfSend_;
  std::shared_ptr<ui::ActionSheet> menuSheet_;
};
