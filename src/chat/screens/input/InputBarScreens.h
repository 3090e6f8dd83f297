#pragma once

// InputBarScreens: the screens the chat input bar opens and where their
// pictures go. The more panel's buttons open the drawing screen (40000 with
// the camera, 40003 without), the album picker (40001; one picture, or
// "连接到图片库错误" when the album is missing), the camera (40002, presented,
// titled "泰思科") and the favourites (40006); 40004 and 40005 go to the bar's
// delegate. A picture from the album is fitted to the screen in pixels and
// shown behind a black cover with a spinner until it has passed the
// background queue; a picture from the album or the camera is written under
// the chat's documents and opened in the picture screen.
//
// Made by the bar (attach) and owned by it; holds the bar weakly and reaches
// the controller through it (the first one up the superview chain). The bar
// stays the drawing and camera screens' delegate. Main thread only.

#include <memory>

#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"

class SVTextInputView;

class InputBarScreens : public std::enable_shared_from_this<InputBarScreens> {
 public:
  static std::shared_ptr<InputBarScreens> attach(const std::shared_ptr<SVTextInputView>& bar);

  // The first view controller up the bar's superview chain, or nullptr.
  std::shared_ptr<ui::ViewController> controller() const;
  // A more panel button by its tag (nothing without a controller).
  void openFromMorePanel(ui::Button& button);
  void openGraffiti(int type, bool showCamera);
  void openAlbumPicker();
  // Writes the picture and opens the picture screen on it; false when it could not be written.
  bool openPictureScreen(const std::shared_ptr<ui::Image>& image);
  // The album's picture: fitted to the screen, covered, then the picture screen.
  void showAlbumPicture(const std::shared_ptr<ui::Image>& image);

 private:
  std::weak_ptr<SVTextInputView> bar_;
  std::shared_ptr<ui::ImageView> albumCover_;
};
