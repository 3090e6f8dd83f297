/*
 * Fills the album table from two library requests and turns a tapped row into a pushed grid. Each
 * request hands over its groups one by one, which are collected in groups_, and ends with a null
 * group, which redraws the table. The table's background view carries the notices, and notAllowed_
 * makes the access notice outlast later redraws. Settings and reports are read from the enclosing
 * picker when needed, with defaults when there is none.
 */
#include "friendzone/screens/album/SVFZAssetGroupViewController.h"

#include "friendzone/screens/album/AssetPickerBarButton.h"
#include "friendzone/screens/album/AssetPickerImages.h"
#include "friendzone/screens/album/SVFZAssetGroupViewCell.h"
#include "friendzone/screens/album/SVFZAssetPickerController.h"
#include "friendzone/screens/album/SVFZAssetViewController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace {

// Centred in a 320-point table, this leaves 8 points on either side.
constexpr double kAlbumNoticeWidth = 304;

}  // namespace

// Null when the screen is not inside an SVFZAssetPickerController, so callers have to check the
// result.
std::shared_ptr<SVFZAssetPickerController> SVFZAssetGroupViewController::picker() const {
  return std::dynamic_pointer_cast<SVFZAssetPickerController>(navigationController());
}

camera::AssetsFilter SVFZAssetGroupViewController::filter() const {
  auto owner = picker();
  return owner ? owner->assetsFilter : camera::AssetsFilter::AllAssets;
}

void SVFZAssetGroupViewController::viewDidLoad() {
  SVUIViewController::viewDidLoad();
  auto me = std::static_pointer_cast<SVFZAssetGroupViewController>(shared_from_this());
  // Laid out below the navigation bar.
  setEdgesForExtendedLayout(ui::RectEdgeNone);
  setBarTitle("相片");
  view()->setBackgroundColor(ui::Color::whiteColor());
  auto owner = picker();
  // The bar item is held by this controller's own navigation item, so its action holds the
  // controller weakly. A strong capture would form a cycle and keep both alive.
  if (!owner || owner->showCancelButton)
    navigationItem()->setRightBarButtonItem(
        assetPickerBarButton("取消", [weak = std::weak_ptr<SVFZAssetGroupViewController>(me)] {
          if (auto alive = weak.lock()) alive->dismiss();
        }));
  tableView_ = ui::TableView::create(view()->bounds());
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(me);
  tableView_->setDelegate(me);
  view()->addSubview(tableView_);
  // Comes last because the request callbacks use tableView_, which has to exist even if the
  // library answers at once.
  setupGroup();
}

void SVFZAssetGroupViewController::viewDidLayoutSubviews() {
  SVUIViewController::viewDidLayoutSubviews();
  tableView_->setFrame(view()->bounds());
}

// Starts the list afresh. Clearing first keeps a repeated call from listing the albums twice; both
// requests then add to the same groups_.
void SVFZAssetGroupViewController::setupGroup() {
  groups_.clear();
  std::weak_ptr<SVFZAssetGroupViewController> weak =
      std::static_pointer_cast<SVFZAssetGroupViewController>(shared_from_this());
  // Called once per album and then with null at the end of a request, so the table is reloaded
  // once per request rather than once per album. The weak pointer lets a late answer arrive
  // harmlessly after the screen has gone.
  auto each = [weak](const camera::AssetsGroup* group) {
    auto alive = weak.lock();
    if (!alive) return;
    if (group) alive->addGroup(*group);
    else alive->reloadData();
  };
  auto failure = [weak](const rt::Status&) {
    if (auto alive = weak.lock()) alive->showNotAllowed();
  };
  // The saved photos first, then the other albums, as two requests.
  camera::AssetsLibrary::enumerateGroupsWithTypes(camera::GroupSavedPhotos, each, failure);
  // The mask takes the saved photos out of the second request, which would otherwise list that
  // album again.
  camera::AssetsLibrary::enumerateGroupsWithTypes(camera::GroupAll & ~camera::GroupSavedPhotos, each, failure);
}

void SVFZAssetGroupViewController::addGroup(const camera::AssetsGroup& group) {
  auto owner = picker();
  // Empty albums are dropped unless the picker asks for them. Emptiness is judged under the
  // picker's filter, so an album holding only photos counts as empty when the filter admits only
  // videos.
  const bool showEmpty = owner && owner->showEmptyGroups;
  if (showEmpty || group.numberOfAssets(filter()) > 0) groups_.push_back(group);
}

// The notice goes up only if nothing is behind the table yet, so an access notice is not
// overwritten by the no-photo one. For example, a first request with no albums puts the notice up,
// and a second that adds three takes it away, unless access was refused in between.
void SVFZAssetGroupViewController::reloadData() {
  // An empty pass shows the notice; a later pass that finds albums takes it
  // away again, so it never claims there is nothing over a filled list.
  if (groups_.empty() && !tableView_->backgroundView())
    tableView_->setBackgroundView(noticeView(false, "没有照片或视频。", 26,
                                             "您可以使用 iTunes 将照片和视频\n同步到 iPhone。", 18,
                                             ui::Color::white(0.6)));
  else if (!groups_.empty() && !notAllowed_)
    tableView_->setBackgroundView(nullptr);
  tableView_->reloadData();
}

// Sets the flag so that a later reloadData with albums leaves this notice in place. Both requests
// may fail; the second call then just replaces the notice with an equal one.
void SVFZAssetGroupViewController::showNotAllowed() {
  notAllowed_ = true;
  setBarTitle("");
  tableView_->setBackgroundView(noticeView(true, "此应用无法使用您的照片或视频。", 17,
                                           "你可以在「隐私设置」中启用存取。", 14, ui::Color::rgb255(129, 136, 148)));
}

// Works in two passes: the parts are made and measured first, since the starting height depends on
// their total, and then placed from the top down. With parts of 70, 21 and 34 points in a
// 460-point table the total is 125 + 2 * 8 = 141, so they start at y 159.5, 237.5 and 266.5,
// leaving 159.5 points below.
std::shared_ptr<ui::View> SVFZAssetGroupViewController::noticeView(bool padlock, const std::string& title,
                                                                   double titleSize, const std::string& message,
                                                                   double messageSize, const ui::Color& color) const {
  const ui::Rect bounds = tableView_->bounds();
  auto background = ui::View::create(bounds);
  std::vector<std::shared_ptr<ui::View>> stack;
  if (padlock) stack.push_back(ui::ImageView::create(AssetPickerImages::padlock()));
  auto label = [&](const std::string& text, const ui::Font& font) {
    auto l = ui::Label::create({0, 0, kAlbumNoticeWidth, 0});
    l->setFont(font);
    l->setTextColor(color);
    l->setTextAlignment(ui::TextAlignment::Center);
    l->setNumberOfLines(5);
    l->setText(text);
    // Measured only after the font, line limit and text are set, as the height depends on them.
    // The width stays fixed so that centred text lines up between the labels.
    const ui::Size fit = l->sizeThatFits({kAlbumNoticeWidth, 1000});
    l->setFrame({0, 0, kAlbumNoticeWidth, fit.height});
    return l;
  };
  stack.push_back(label(title, ui::Font::boldSystemFont(titleSize)));
  stack.push_back(label(message, ui::Font::systemFont(messageSize)));
  constexpr double kSpacing = 8;
  double height = 0;
  for (const auto& v : stack) height += v->frame().size.height;
  // The two labels are in the stack in either case, so the unsigned size() - 1 cannot wrap around.
  height += kSpacing * static_cast<double>(stack.size() - 1);
  double y = (bounds.size.height - height) / 2;
  for (const auto& v : stack) {
    const ui::Size size = v->frame().size;
    v->setFrame({(bounds.size.width - size.width) / 2, y, size.width, size.height});
    y += size.height + kSpacing;
    background->addSubview(v);
  }
  return background;
}

void SVFZAssetGroupViewController::dismiss() {
  // The local pointer keeps the picker alive through the cancel report, even if the caller drops
  // its own reference there. The report goes out before the picker closes.
  auto owner = picker();
  if (!owner) return;
  if (owner->assetPickerControllerDidCancel) owner->assetPickerControllerDidCancel();
  owner->dismissPicker();
}

int SVFZAssetGroupViewController::numberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(groups_.size());
}

std::optional<double> SVFZAssetGroupViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return SVFZAssetGroupViewCell::kHeight;
}

std::shared_ptr<ui::TableViewCell> SVFZAssetGroupViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                      const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<SVFZAssetGroupViewCell>(
      tableView.dequeueReusableCellWithIdentifier(SVFZAssetGroupViewCell::kIdentifier));
  if (!cell)
    cell = ui::TableViewCell::make<SVFZAssetGroupViewCell>(ui::TableViewCellStyle::Default,
                                                            SVFZAssetGroupViewCell::kIdentifier);
  // A dequeued cell still shows another album, so every cell is bound, new or reused.
  cell->bind(groups_[static_cast<std::size_t>(indexPath.row)], filter());
  return cell;
}

void SVFZAssetGroupViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  // Guards the index, because setupGroup may empty groups_ while the table still shows its old
  // rows.
  if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= groups_.size()) return;
  auto grid = ui::ViewController::make<SVFZAssetViewController>();
  // The group has to be set before the push, because the grid reads it when it first appears. Each
  // tap makes a new grid, which starts with no ticks of its own.
  grid->setAssetsGroup(groups_[static_cast<std::size_t>(indexPath.row)]);
  if (auto navigation = navigationController()) navigation->pushViewController(grid, true);
}
