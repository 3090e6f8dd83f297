#pragma once

// SVMDHonmeViewController: the study desk, the first tab's screen. A header
// with three large entry buttons and the page switcher ("个  人" and
// "校本平台", with the English module's and the child-location launchers at
// its right), over a paged area holding the personal grid (page 0) and the
// school grid (page 1) of desk tiles. Both grids are drawn from the desk-app
// store only; after a login the desk's manager refreshes the store from the
// back end and the desk reads it again.
//
// Made with ui::ViewController::make<SVMDHonmeViewController>() (also by
// class name); owned by its tab's navigation controller. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "apps/desk/DeskManager.h"
#include "common/base/SVUIViewController.h"
#include "common/navigation/ConnectionStateRelay.h"
#include "common/navigation/GraffitiScreenInputs.h"
#include "common/web/DrawingShareService.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/Button.h"

class SVMDAppCustrom;

class SVMDHonmeViewController : public SVUIViewController,
                                public ui::ScrollViewDelegate,
                                public GraffitiViewDelegate {
 public:
  static constexpr const char* kDefaultTitle = "学习书桌";
  static constexpr int kCompetitionButtonTag = 1000;
  static constexpr int kGraffitiButtonTag = 1001;
  static constexpr int kPortalButtonTag = 1002;

  ~SVMDHonmeViewController() override;
  std::string className() const override { return "SVMDHonmeViewController"; }
  void init() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // "USER_LOGIN": the store read again, both grids refilled, both lists
  // asked for (deferred to the main queue).
  void layoutsLogin();
  // "SELECT_SCHOOL": the school's name as title and its list asked for
  // again; nothing without a school name.
  void changeSchool();

  void loadNewDataFromDb();
  void upDataScrollViewUI();
  void addContentWithScrollView(const std::shared_ptr<ui::ScrollView>& grid,
                                const std::vector<std::shared_ptr<People>>& data);
  void clickPersonOrSchoolApp(int tag);
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;

  // The English module's launcher: fills the module session and opens the
  // entry check, or the container of a role already stored; nothing when the
  // session cannot be filled.
  void indicate_kelpaEnglish();
  const std::shared_ptr<ui::Button>& englishTile() const { return englishTile_; }
  // The child-location launcher: pushes the child-location home.
  void indicate_voravoz();
  const std::shared_ptr<ui::Button>& locationTile() const { return locationTile_; }

  // A desk tile's tap ("svhomeAndSchoolClickAppButton").
  void clickAppButton(const std::shared_ptr<ui::View>& icon);
  void clickPersonAppWithIndex(size_t index);
  void clickSchoolAppWithIndex(size_t index);
  void indicte_buzhizuoye();
  void indicte_taolunzu();
  void indicte_yidongguangbo();
  void indicte_gongzhongaho();
  // "更多": the app-centre list.
  void openAppCentre();
  // "svAppCenterAddNewApp" and the app centre's "svhomeAndSchoolClickAppDeleteButton",
  // each with the app under "model" of the user info.
  void addNewAppFormAppCenter(const rt::Json& userInfo);
  void clickAppDeleteButton(const rt::Json& userInfo);
  // A tile's own delete button (edit mode): the tile leaves the grid, the
  // tiles after it slide one place back, the app leaves the store and the
  // back end is told.
  void clickAppDeleteButton(const std::shared_ptr<ui::View>& button);

  // Edit mode of the personal grid: a long press shakes the removable tiles
  // and shows their delete buttons; a tap on the grid ends it.
  void longPress();
  void singleTap();
  static void quakeAnimationWithView(SVMDAppCustrom& tile, bool beQuake);
  bool isEdit() const { return isEdit_; }
  static constexpr const char* kShakeAnimationKey = "shakeAnimation";

  // The drawing screen's results: the receivers are chosen on a contact
  // picker pushed over it, then each gets the drawing as a chat message.
  void toSendGraffiti(ui::ViewController& screen, int64_t duration, const std::string& videoFilePath) override;
  void toSendGraffiti(ui::ViewController& screen, const std::string& imageFilePath) override;
  void sendToMoreUserForfriend(const std::vector<std::string>& ids, int kind);
  const DrawingShareService::Drawing& drawing() const { return drawing_; }
  // A header button (tags 1000 to 1002).
  void buttonClick(int tag);

  const std::vector<std::shared_ptr<People>>& personAppArray() const { return personAppArray_; }
  const std::vector<std::shared_ptr<People>>& schoolAppArray() const { return schoolAppArray_; }
  int prePage() const { return prePage_; }
  const std::shared_ptr<ui::ScrollView>& backScrollView() const { return backScrollView_; }
  const std::shared_ptr<ui::ScrollView>& selectScrollView() const { return selectScrollView_; }
  const std::shared_ptr<ui::ScrollView>& personContentScrollView() const { return personContentScrollView_; }
  const std::shared_ptr<ui::ScrollView>& schoolContentScrollView() const { return schoolContentScrollView_; }
  const std::vector<std::shared_ptr<ui::Button>>& switcherButtons() const { return switcherButtons_; }
  const std::shared_ptr<ui::View>& selectView() const { return selectView_; }
  std::shared_ptr<ui::Button> headerButton(int tag) const;
  // The tiles of a grid, in entry order.
  static std::vector<std::shared_ptr<SVMDAppCustrom>> tilesOf(const std::shared_ptr<ui::ScrollView>& grid);
  const std::shared_ptr<DeskManager>& manager() const { return manager_; }

 private:
  void loadTopView();
  void loadContentScrollView();
  void openWebApp(const People& entry);
  void openCompetitionHall();
  void pushFromDesk(const std::shared_ptr<ui::ViewController>& screen);
  void chooseReceivers(ui::ViewController& drawingScreen);
  void fitPagedAreaToPersonalGrid();
  void moveIndicatorTo(int page);
  std::string schoolTitle() const;

  std::unique_ptr<ConnectionStateRelay> linkStatus_;
  std::shared_ptr<DeskManager> manager_;
  std::vector<std::shared_ptr<People>> personAppArray_;
  std::vector<std::shared_ptr<People>> schoolAppArray_;
  int prePage_ = 0;
  bool isEdit_ = false;
  DrawingShareService::Drawing drawing_;
  std::shared_ptr<ui::ScrollView> backScrollView_;
  std::shared_ptr<ui::View> headBackGroundView_;
  std::vector<std::shared_ptr<ui::Button>> headerButtons_;
  std::shared_ptr<ui::View> presonOrschool_;
  std::vector<std::shared_ptr<ui::Button>> switcherButtons_;
  std::shared_ptr<ui::View> selectView_;
  std::shared_ptr<ui::ScrollView> selectScrollView_;
  std::shared_ptr<ui::ScrollView> personContentScrollView_;
  std::shared_ptr<ui::ScrollView> schoolContentScrollView_;
  std::shared_ptr<ui::Button> englishTile_;
  std::shared_ptr<ui::Button> locationTile_;
};
