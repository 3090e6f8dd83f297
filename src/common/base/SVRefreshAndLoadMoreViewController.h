#pragma once

// SVRefreshAndLoadMoreViewController: a pull-to-refresh list that also pages
// further data in when the user scrolls to the end of its content. Its
// load-more footer (0, 0, 320, 30) shows the state of a load-more cycle:
//
//   code 8   a page arrived, more may follow (also the loading look): spinner and "正在加载..."
//   code 16  the request failed: "加载失败，点击重新加载"; a tap calls resendMoreDataRequest()
//   code 32  nothing more to load: "没有更多内容"
//
// Reaching the end of content taller than the table starts a cycle
// (loadMoreDadaRequest) unless one is under way or the last one ended with 16
// or 32; a pull-to-refresh (refreshRequest) lets paging start again.
// Subclasses override loadMoreDadaRequest (calling it first, then asking for
// the next page) and resendMoreDataRequest, and end each cycle with
// loadMoreDadaFinishedWithType(code).
//
// Made with ui::ViewController::make<T>(); main thread only; nothing fails.

#include <memory>
#include <string>
#include <vector>

#include "common/base/SVBaseRefreshViewController.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"

class SVRefreshAndLoadMoreViewController : public SVBaseRefreshViewController {
 public:
  static constexpr int kLoadMorePage = 8;
  static constexpr int kLoadMoreFailed = 16;
  static constexpr int kLoadMoreNoMore = 32;

  std::string className() const override { return "SVRefreshAndLoadMoreViewController"; }

  // The superclass's, then an empty moreTextDataArray.
  void init() override;
  // The superclass's, then loadBaseData() and loadBaseview().
  void viewDidLoad() override;
  // Appends the three footer texts.
  void loadBaseData();
  // Builds the footer: indicator (subview 0) and label (subview 1).
  void loadBaseview();

  // The superclass's, then clears didHaveMoreData.
  void refreshRequest() override;
  // Starts a cycle: the loading look. Subclasses call it first.
  virtual void loadMoreDadaRequest();
  // Hook, reached by a tap on the footer in the failed state.
  virtual void resendMoreDataRequest() {}
  // Ends a cycle with 8, 16 or 32.
  void loadMoreDadaFinishedWithType(int type);
  // The footer's look for 8, 16 or 32; other codes change nothing.
  void changeLoadMoreDataViewWithType(int type);

  void scrollViewDidScroll(ui::ScrollView& scrollView) override;

  const std::vector<std::string>& moreTextDataArray() const { return moreTextDataArray_; }
  const std::shared_ptr<ui::View>& tableLoadMoreView() const { return tableLoadMoreView_; }
  bool didloadMoreDataRequest() const { return didloadMoreDataRequest_; }
  bool didHaveMoreData() const { return didHaveMoreData_; }

 private:
  std::shared_ptr<ui::ActivityIndicatorView> indicator() const;
  std::shared_ptr<ui::Label> label() const;
  void showLoadingLook();
  void showTextLook(std::size_t textIndex, bool tappable);

  std::vector<std::string> moreTextDataArray_;
  std::shared_ptr<ui::View> tableLoadMoreView_;
  bool didloadMoreDataRequest_ = false;
  bool didHaveMoreData_ = false;
};
