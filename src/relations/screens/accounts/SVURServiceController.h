#pragma once

// SVURServiceController: the public accounts the user follows, of one kind
// (type 1 "服务号", 2 "订阅号"), read from the relation store each time the
// screen shows and on "NotificationRefreshPublic", in pages of twelve tiles
// with a page control (at the bottom, one dot per page). With none it shows
// "关注莱帕公众号，获取更多服务和资讯" over the empty page. Pulling a page
// down asks the relation synchroniser for that kind again (241 or 242); on
// success the list is read again, on failure the page goes back to normal
// and "刷新失败" shows. The add button opens the search for that kind.
// comeFrom 3 opens a tapped account's conversation; 4 (choosing a name card)
// hands it to the conversation below.
//
// Opened by class name from the contacts tab, which hands type and comeFrom
// through ContactsScreenInputs. Made with
// ui::ViewController::make<SVURServiceController>(); main thread only. The
// synchroniser holds it weakly as its delegate; its reports may come from a
// background queue and are moved to the main queue.

#include <memory>
#include <string>

#include "common/base/SVUIViewController.h"
#include "relations/model/SVModelPublic.h"
#include "relations/screens/accounts/SVURServicePageControllerDelegate.h"
#include "relations/screens/contacts/ContactsScreenInputs.h"
#include "request/user/UserListRefreshOperation.h"

class SVChainDataController;
class SVURCollectController;
class SVURServicePageController;
namespace rt {
struct Notification;
}
namespace ui {
class Label;
class PageControl;
}  // namespace ui

class SVURServiceController : public SVUIViewController,
                              public ContactsScreenInputs,
                              public SVURServicePageControllerDelegate,
                              public SVChainDataControllerDelegate {
 public:
  static constexpr const char* kClassName = "SVURServiceController";
  static constexpr const char* kRefreshNotification = "NotificationRefreshPublic";
  static constexpr const char* kNoResultText = "关注莱帕公众号，获取更多服务和资讯";
  static constexpr const char* kRefreshFailed = "刷新失败";

  ~SVURServiceController() override;
  std::string className() const override { return kClassName; }
  void init() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void setComeFrom(int from);

  void didRefesh();
  void didTragerRefresh(const rt::Notification& notification);
  void scrollDidScrollToPage(int page) override;
  void pageDidChange();
  void add();
  void back();

  void refreshUserListOperationRefreshSucceed(const std::shared_ptr<UserListRefreshOperation>& operation) override;
  void refreshUserListOperationRefreshFailue(const std::shared_ptr<UserListRefreshOperation>& operation,
                                             const rt::Status& error) override;
  void refreshUserListOperationStopFinish(const std::shared_ptr<UserListRefreshOperation>& operation) override;

  const std::shared_ptr<SVModelPublics>& models() const { return models_; }
  const std::shared_ptr<SVURServicePageController>& pageController() const { return pageController_; }
  const std::shared_ptr<SVChainDataController>& synchroniser() const { return synchroniser_; }
  const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }
  const std::shared_ptr<ui::View>& noResultView() const { return noResultView_; }
  const std::shared_ptr<ui::Label>& noResultLabel() const { return noResultLabel_; }
  // The page shown now, if it is a page of accounts.
  std::shared_ptr<SVURCollectController> currentPage() const;

 private:
  void refreshFailed();
  void refreshStopped();

  std::shared_ptr<SVModelPublics> models_;
  std::shared_ptr<SVURServicePageController> pageController_;
  std::shared_ptr<ui::PageControl> pageControl_;
  std::shared_ptr<ui::View> noResultView_;
  std::shared_ptr<ui::Label> noResultLabel_;
  std::shared_ptr<SVURCollectController> refreshingPage_;
  // The synchroniser of this screen's refreshes: one of its own, so the
  // shared one keeps its delegate.
  std::shared_ptr<SVChainDataController> synchroniser_;
};
