/*
 * Builds the page once in viewDidLoad, stacking the blocks with a running y because the height of
 * the message decides where the service rows fall. The title and message strings are read only at
 * that moment, so the opener must set them before the view loads. The page draws its own head in
 * place of the navigation bar, and a subclass can change what the back button does by overriding
 * backTo.
 */
#include "english/screens/guide/SVKECSRisgn.h"

#include "common/base/ControlActions.h"
#include "english/screens/shell/EnglishLayout.h"
#include "platform/device/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Screen.h"

namespace {

// The clear background lets the white of a row or panel show through; callers that need another
// colour or weight change the label afterwards.
std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, const std::string& text, double size,
                                     ui::TextAlignment alignment) {
  auto label = ui::Label::create(frame);
  label->setText(text);
  label->setFont(ui::Font::systemFont(size));
  label->setTextAlignment(alignment);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

// A white row with an icon, a caption and a value at the right.
std::shared_ptr<ui::View> makeServiceRow(double y, double width, const char* icon, const char* caption,
                                         const char* value) {
  // The 20-point contents sit 12 points down, which centres them in the 44-point row.
  auto row = ui::View::create(ui::RectMake(0, y, width, 44));
  row->setBackgroundColor(ui::Color::white(1));
  auto image = ui::ImageView::create(ui::Image::named(icon));
  image->setFrame(ui::RectMake(10, 12, 20, 20));
  row->addSubview(image);
  row->addSubview(makeLabel(ui::RectMake(40, 12, 90, 20), caption, 15, ui::TextAlignment::Left));
  // Ends 10 points before the right edge. On a 320-point width the value starts at 150, clear of
  // the caption, which ends at 130.
  row->addSubview(makeLabel(ui::RectMake(width - 170, 12, 160, 20), value, 15, ui::TextAlignment::Right));
  return row;
}

}  // namespace

void SVKECSRisgn::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = this->self<SVKECSRisgn>();
  const ui::Rect bounds = ui::Screen::mainScreen().bounds();
  const double width = bounds.size.width;
  const double shift = englishStatusShift();
  view()->setFrame(ui::RectMake(0, 0, width, bounds.size.height));
  view()->setBackgroundColor(ui::Color::rgb255(236, 236, 236));

  head_ = ui::ImageView::create(ui::Image::named("KEtitle-bg"));
  // The head grows by the status shift while the title and button start at it, so they keep the
  // same place in the band below the status bar.
  head_->setFrame(ui::RectMake(0, 0, width, 44 + shift));
  head_->setBackgroundColor(ui::Color::rgb255(51, 129, 227));
  head_->setUserInteractionEnabled(true);
  view()->addSubview(head_);
  titleLabel_ = makeLabel(ui::RectMake(60, shift, width - 120, 44), schoolName.empty() ? cityName : schoolName, 18,
                          ui::TextAlignment::Center);
  titleLabel_->setFont(ui::Font::boldSystemFont(18));
  titleLabel_->setTextColor(ui::Color::white(1));
  view()->addSubview(titleLabel_);
  backButton_ = ui::Button::create(ui::RectMake(0, shift, 50, 43));
  backButton_->setImage(ui::Image::named("KEicon_back_normal"), ui::ControlStateNormal);
  // backTo is virtual, so this member pointer reaches the override when the object is a subclass
  // such as SVKEGuideController.
  onTouchUpInside(backButton_, self, &SVKECSRisgn::backTo);
  view()->addSubview(backButton_);

  double y = 44 + shift + 10;
  auto heading = makeLabel(ui::RectMake(0, y, width, 40), "温馨提示", 20, ui::TextAlignment::Center);
  heading->setBackgroundColor(ui::Color::white(1));
  view()->addSubview(heading);
  y += 40;
  // The height of 10 is provisional; the frame is set again once the text is measured.
  auto panel = ui::View::create(ui::RectMake(0, y, width, 10));
  panel->setBackgroundColor(ui::Color::white(1));
  auto text = makeLabel(ui::RectMake(10, 10, width - 20, 0), message, 14, ui::TextAlignment::Left);
  // Zero means no limit on lines. It must be set before measuring, or the text would be measured
  // as a single line.
  text->setNumberOfLines(0);
  // An empty message counts as height 0 and leaves a 20-point panel. A text 51 points high gives a
  // panel of 71 and moves y by 81, which leaves a 10-point gap above the telephone row.
  const double textHeight = message.empty() ? 0 : text->sizeThatFits({width - 20, 10000}).height;
  text->setFrame(ui::RectMake(10, 10, width - 20, textHeight));
  panel->addSubview(text);
  panel->setFrame(ui::RectMake(0, y, width, textHeight + 20));
  view()->addSubview(panel);
  y += textHeight + 30;

  auto phoneRow = makeServiceRow(y, width, "KEicon_phone_normal", "客服电话:", kEnglishServicePhone);
  // The button has no picture or title and is added last, so it lies over the whole row and a tap
  // anywhere on it dials.
  phoneButton_ = ui::Button::create(ui::RectMake(0, 0, width, 44));
  onTouchUpInside(phoneButton_, self, &SVKECSRisgn::callKefu);
  phoneRow->addSubview(phoneButton_);
  view()->addSubview(phoneRow);
  // 45 is the row height plus one point, where the grey page shows through as a dividing line.
  view()->addSubview(makeServiceRow(y + 45, width, "KEicon_contact_normal", "客服时间:", kEnglishServiceHours));
}

// Repeated at each appearance, because another screen may have shown the bar in the meantime.
void SVKECSRisgn::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
}

// Deselects at once, without the delay of englishGoBack. The opener is held weakly, so when it is
// gone, or has no table or no selected row, only the pop happens.
void SVKECSRisgn::backTo() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
  auto owner = previewController.lock();
  auto table = owner ? owner->tableView() : nullptr;
  if (!table) return;
  if (auto selected = table->indexPathForSelectedRow()) table->deselectRowAtIndexPath(*selected, true);
}

void SVKECSRisgn::callKefu() {
  // The platform offers to call the number.
  (void)device::Application::shared().openURL(std::string("tel://") + kEnglishServicePhoneDial);
}
