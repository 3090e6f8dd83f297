#pragma once

// SVMSMeInfoVC: the profile editor of the signed-in user: avatar, name, id,
// own QR card, sex, birthday, area and signature, shown from the stored
// profile row. Each change goes to the me manager (set-info, then the base
// information fetched back into the row) and the table is redrawn from the
// row; the avatar comes from the camera ("拍照", offered only where the
// phone has one) or the photo album's picker, cropped square, and takes the
// manager's avatar road. One-value edits use the field editor popup, the
// area the area picker, the signature the multi-line text editor
// ("SVURPersonSignViewController", at most 60 characters).
//
// A refused change shows "温馨提示" / "更改用户信息失败，请重新修改"; a failed
// avatar change "修改头像失败，请检查网络重新上传"; a failed fetch or no network
// shows nothing more.
//
// Made with ui::ViewController::make<SVMSMeInfoVC>() by the me tab; owned by
// the navigation controller. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/area/SVSelectAreaVIew.h"
#include "common/base/SVUIViewController.h"
#include "common/navigation/CameraScreenInputs.h"
#include "me/views/ModifyDelegate.h"
#include "platform/ui/modal/ActionSheet.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/scroll/TableViewDelegate.h"

class SVModelUserInfo;
class SVMSModifyView;

namespace me {
struct MeResult;
}

class SVMSMeInfoVC : public SVUIViewController,
                     public ui::TableViewDataSource,
                     public ui::TableViewDelegate,
                     public ui::ActionSheetDelegate,
                     public ModifyDelegate,
                     public SVSelectAreaViewDelegate,
                     public CameraDelgate {
 public:
  static constexpr const char* kAvatarPlaceholder = "svfz_icon_header@2x";
  static constexpr const char* kQRIcon = "classzone_erweima_normal";
  static constexpr const char* kWaiting = "加载中...";
  static constexpr int kSignatureMaxLength = 60;

  std::string className() const override { return "SVMSMeInfoVC"; }
  void initWithNibName(const std::string& nibName, const std::string& bundleName) override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  const std::vector<std::vector<std::string>>& titleArray() const { return titleArray_; }
  const std::shared_ptr<ui::TableView>& mainTableView() const { return mainTableView_; }
  const std::shared_ptr<SVMSModifyView>& modifyView() const { return modifyView_; }
  const std::shared_ptr<SVSelectAreaVIew>& selectArea() const { return selectArea_; }

  // The texts the rows show for a profile's fields.
  static std::string sexText(const rt::Json& sex);
  static std::string birthdayText(const rt::Json& birthday);
  static std::string areaText(const rt::Json& nowAddress);

  // The single road of a change to the server.
  void alterInformation(const rt::Json& fields, bool area);

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  // No row is deleted here: a swipe offers no delete button.
  bool canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return false; }
  std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::optional<double> heightForFooterInSection(ui::TableView& tableView, int section) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, long buttonIndex) override;
  void commitToModify(const rt::Json& values, const std::shared_ptr<SVMSModifyView>& modifyView) override;
  void getAreaStringWithString(const std::string& area, const std::string& code) override;
  // The camera's photo (taken, or picked there from the library).
  void captureFinish(ui::ViewController& camera, const std::shared_ptr<ui::Image>& image, int orientation) override;
  void didFinishedPickUpWithCameraViewController(ui::ViewController& camera,
                                                 const std::shared_ptr<ui::Image>& image) override;
  // The signature editor's "完成".
  void signatureEdited(const std::string& text);

  // The square middle of a picture, as the pickers' editing crops it.
  static std::shared_ptr<ui::Image> squareCropped(const std::shared_ptr<ui::Image>& picture);

 private:
  void popBack();
  void openEditor(int type, const std::string& title, const rt::Json& value);
  void pickAvatar();
  void takeAvatarPhoto();
  void openSignatureEditor();
  void changeAvatar(const std::shared_ptr<ui::Image>& picked);
  void changeFinished(const me::MeResult& result, bool area);

  std::vector<std::vector<std::string>> titleArray_;
  std::shared_ptr<ui::TableView> mainTableView_;
  std::shared_ptr<SVMSModifyView> modifyView_;
  std::shared_ptr<SVSelectAreaVIew> selectArea_;
  std::shared_ptr<ui::ActionSheet> avatarSheet_;
  std::shared_ptr<SVModelUserInfo> profile_;
};
