#pragma once

// SVCPMainController: the parents' child-location home ("亲子定位"): the map,
// a collapsible strip of the children bound to the user (a tap selects a
// child and shows its latest position, a long press starts delete mode, the
// last slot adds family members through the contact picker), the zoom and
// back-to-me buttons, the footer (footprints, safe range, settings) and the
// message button with its new-message mark. A location message that comes
// while the home is open marks the button and moves its child's marker to
// the position the service now has; coming back to the home reads the mark
// again.
//
// Requests and the message store go through ChildLocationManager; the screens
// it opens are made by typed name. Made with ui::ViewController::make (also
// by class name); owned by its navigation controller. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/base/SVUIViewController.h"
#include "location/navigation/ChildLocationScreenInputs.h"
#include "location/store/SVLocationMessageModel.h"
#include "platform/map/MapTypes.h"
#include "platform/runtime/core/Json.h"
#include "platform/ui/modal/AlertView.h"

class SVCSCPMapView;
class SVMapFooterView;
class SVMapScaleButtonView;
class SVPlace;
namespace ui {
class Button;
class ImageView;
class ScrollView;
}  // namespace ui

class SVCPMainController : public SVUIViewController,
                           public ChildLocationHomeInputs,
                           public ui::AlertViewDelegate {
 public:
  static constexpr long kAddFamilyTag = 10;
  static constexpr long kFirstSlotTag = 100;
  static constexpr long kCoverTag = 2000;
  static constexpr const char* kBindUserNotification = "NotificationForBindUser";
  // The map kit's key of this build, set before the first map.
  static constexpr const char* kMapApiKey = "5a1c0e8f3b2d4c6e9f7a8b0c1d2e3f40";

  ~SVCPMainController() override;
  std::string className() const override { return "SVCPMainController"; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void buildView();
  void loadData();
  void getBindChild();
  void getBindChildPosition(int childId);
  void getNewMessage();
  void configureAPIKey();
  void reloadBindUser();
  void bindUserNotification(const rt::Json& userInfo);
  // A location message was stored (the message as the location singleton announces it).
  void locationMessageArrived(const rt::Json& message);

  void showUsers();
  void listUsers();
  // A child whose position arrives after the strip was built joins it.
  void relistUsers();
  // Sizes the open strip for its children and lists them.
  void openStrip();
  // Takes the listed slots away; the next listing builds them again.
  void clearListedUsers();
  void selectUser(const std::shared_ptr<ui::View>& slot);
  void removeUser(const std::shared_ptr<ui::View>& slot);
  void delImage(const std::shared_ptr<ui::View>& cover);
  void showAlertView(const std::shared_ptr<ui::View>& slot);
  void unbindChirld(int childId);
  void clickAddFamily();

  void actionFootMark();
  void actionMapRegion();
  void actionSetting();
  void getMessages();
  void backTo();
  void backToUserLocation();
  void regionMapRegion(double factor, bool annimated);
  static std::string formartTimeString(long long seconds);

  void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;
  void touchesBegan(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;

  // What tests and the crawler look at.
  const rt::Json& users() const { return users_; }
  const std::optional<rt::Json>& currentDataArray() const { return currentDataArray_; }
  int selectId() const { return selectId_; }
  mapkit::Coordinate currentUserLocation() const { return currentUserLocation_; }
  bool haveLocation() const { return haveLocation_; }
  const std::shared_ptr<SVPlace>& newPlace() const { return newPlace_; }
  // The stored messages as last handed to the message list.
  const std::vector<SVLocationMessageModel>& newMessage() const { return newMessage_; }
  bool isFirstLoadUserList() const { return isFirstLoadUserList_; }
  // Whether the message button shows the new-message mark.
  bool haveNewMessage() const { return haveNewMessage_; }
  const std::shared_ptr<SVCSCPMapView>& maMapView() const { return maMapView_; }
  const std::shared_ptr<ui::ScrollView>& userListScroll() const { return userListScroll_; }
  const std::shared_ptr<ui::Button>& stripButton() const { return stripButton_; }
  const std::shared_ptr<ui::View>& bigSurface() const { return bigSurface_; }
  const std::shared_ptr<ui::ImageView>& selectionMark() const { return p_; }
  const std::shared_ptr<SVMapFooterView>& footer() const { return footer_; }
  const std::shared_ptr<SVMapScaleButtonView>& scaleView() const { return scaleView_; }
  const std::shared_ptr<ui::Button>& locateButton() const { return locateButton_; }
  // The slots of the strip (tagged from 100), in tag order.
  std::vector<std::shared_ptr<ui::View>> slots() const;

 private:
  double top() const;
  void doNavigatiion();
  void loadMap();
  void showAlert(const std::string& title, const std::string& message);
  std::shared_ptr<ui::View> makeSlot(const rt::Json& entry, long index);
  // Shows the entry's latest position on the map; false when it has none.
  bool placeChild(const rt::Json& entry);

  rt::Json users_ = rt::Json::array();
  std::optional<rt::Json> currentDataArray_;
  int selectId_ = 0;
  mapkit::Coordinate currentUserLocation_;
  bool haveLocation_ = false;
  std::shared_ptr<SVPlace> newPlace_;
  std::vector<SVLocationMessageModel> newMessage_;
  bool haveNewMessage_ = false;
  bool isFirstLoadUserList_ = false;
  std::shared_ptr<SVCSCPMapView> maMapView_;
  std::shared_ptr<ui::ScrollView> userListScroll_;
  std::shared_ptr<ui::Button> stripButton_, locateButton_;
  ui::Rect beforeRect_;
  std::shared_ptr<ui::ImageView> p_;
  std::shared_ptr<ui::View> bigSurface_;
  std::shared_ptr<ui::View> selectView_;
  std::shared_ptr<SVMapFooterView> footer_;
  std::shared_ptr<SVMapScaleButtonView> scaleView_;
  std::shared_ptr<ui::AlertView> deleteAlert_;
  bool observing_ = false;
};
