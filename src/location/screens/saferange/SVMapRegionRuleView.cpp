/*
 * Builds the panel for choosing a place and a radius and passes the choices to a weakly held
 * MapRegionValueChange delegate. A preset stop reports its radius at once; the last stop swaps the
 * radius row for a number field and reports only on confirmation. The row and the custom panel
 * occupy the same frame, and closeCustom restores the row. Text from the place field goes out
 * through clickSearch, whether the search button was tapped or editing ended.
 */
#include "location/screens/saferange/SVMapRegionRuleView.h"

#include "location/screens/shared/ChildHead.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace {

// Indexed by stop: the first four titles must stay in the order of kPresets, and the last one
// belongs to the custom stop, which has no preset.
constexpr const char* kStopTitles[] = {"200米", "500米", "1000米", "2000米", "自定义"};

std::shared_ptr<ui::Button> panelButton(const ui::Rect& frame, const std::string& image, const std::string& title) {
  auto button = ui::Button::create(frame);
  button->setImage(ui::Image::named(image), ui::ControlStateNormal);
  // When the image cannot be found, a text title keeps the button recognisable.
  if (!ui::Image::named(image)) {
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(ui::Color::blue(), ui::ControlStateNormal);
  }
  return button;
}

}  // namespace

std::shared_ptr<SVMapRegionRuleView> SVMapRegionRuleView::create(const ui::Rect& frame) {
  auto view = ui::View::make<SVMapRegionRuleView>(frame);
  // The delegate needs a shared pointer to the finished view, so it is set here and not in
  // initWithFrame; a panel made without create would not react to the return key.
  view->textField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(view));
  return view;
}

void SVMapRegionRuleView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  setBackgroundColor(ui::Color::whiteColor());
  const double w = frame.size.width;
  headerImage_ = ui::View::make<ui::ImageView>(ui::RectMake(10, 8, 40, 40));
  addSubview(headerImage_);
  textField_ = ui::TextField::create(ui::RectMake(60, 13, w - 120, 30));
  textField_->setPlaceholder("输入地点");
  textField_->setReturnKeyType(ui::ReturnKeyType::Search);
  textField_->layer().setBorderColor(ui::Color::lightGray());
  textField_->layer().setBorderWidth(0.5);
  textField_->layer().setCornerRadius(4);
  addSubview(textField_);
  searchButton_ = ui::Button::create(ui::RectMake(w - 55, 13, 45, 30));
  searchButton_->setTitle("搜索", ui::ControlStateNormal);
  searchButton_->setTitleColor(ui::Color::blue(), ui::ControlStateNormal);
  searchButton_->addTarget(this, [this](ui::Control&) { clickSearch(); }, ui::ControlEventTouchUpInside);
  addSubview(searchButton_);

  row_ = ui::View::create(ui::RectMake(0, 52, w, 58));
  auto line = ui::View::create(ui::RectMake(25, 14, w - 50, 4));
  line->setBackgroundColor(ui::Color::rgb255(52, 152, 219));
  row_->addSubview(line);
  // Five stops leave four gaps. At a width of 320 the step is 270 / 4 = 67.5, which puts the
  // centres at 25, 92.5, 160, 227.5 and 295.
  const double step = (w - 50) / (kStopCount - 1);
  for (int stop = 0; stop < kStopCount; ++stop) {
    const double cx = 25 + step * stop;
    auto button = ui::Button::create(ui::RectMake(cx - 16, 0, 32, 32));
    button->setTag(stop);
    button->setImage(ui::Image::named("范围_背景圈.png"), ui::ControlStateNormal);
    button->addTarget(this, [this, stop](ui::Control&) { clickStop(stop); }, ui::ControlEventTouchUpInside);
    row_->addSubview(button);
    stops_.push_back(button);
    auto label = ui::View::make<ui::Label>(ui::RectMake(cx - 30, 34, 60, 16));
    label->setFont(ui::Font::systemFont(12));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(kStopTitles[stop]);
    row_->addSubview(label);
    // The last label is remembered because confirmCustom replaces its text with the confirmed
    // distance.
    if (stop == kStopCount - 1) selfDefineLabel_ = label;
  }
  // The mark has no parent yet, so no stop appears selected until clickStop attaches it to one.
  mark_ = ui::View::make<ui::ImageView>(ui::RectMake(0, 0, 32, 32));
  mark_->setImage(ui::Image::named("范围_按钮"));
  addSubview(row_);
}

void SVMapRegionRuleView::setChild(const std::string& userId) {
  ChildHead::fill(headerImage_, userId, ui::RectMake(0, 27, 40, 13));
}

void SVMapRegionRuleView::clickStop(int stop) {
  // The index is used on both stops_ and kPresets, so values outside 0..4 must be turned away
  // first.
  if (stop < 0 || stop >= kStopCount) return;
  mark_->removeFromSuperview();
  stops_[static_cast<std::size_t>(stop)]->addSubview(mark_);
  // The custom stop only opens the input; the delegate keeps its former radius until confirmCustom
  // runs. For the others, stop 1 reports 500 for example.
  if (stop == kStopCount - 1) {
    buildCustomPanel();
    row_->setHidden(true);
    customPanel_->setHidden(false);
    customField_->becomeFirstResponder();
    return;
  }
  if (auto delegate = delegate_.lock()) delegate->sliderValueChange(static_cast<unsigned>(kPresets[stop]));
}

void SVMapRegionRuleView::buildCustomPanel() {
  // The panel is built once and then only hidden, so text typed earlier is still there when it
  // opens again.
  if (customPanel_) return;
  const double w = bounds().size.width;
  customPanel_ = ui::View::create(row_->frame());
  auto label = ui::View::make<ui::Label>(ui::RectMake(10, 10, 45, 30));
  label->setFont(ui::Font::systemFont(14));
  label->setText("范围:");
  customPanel_->addSubview(label);
  // At a width of 320 the field spans 60 to 220, the confirm button 225 to 265 and the cancel
  // button 270 to 310.
  customField_ = ui::TextField::create(ui::RectMake(60, 10, w - 160, 30));
  customField_->setPlaceholder("在此输入距离,单位米");
  customField_->setKeyboardType(ui::KeyboardType::NumberPad);
  customField_->layer().setBorderColor(ui::Color::lightGray());
  customField_->layer().setBorderWidth(0.5);
  customPanel_->addSubview(customField_);
  auto confirm = panelButton(ui::RectMake(w - 95, 10, 40, 30), "自定义_确认.png", "确认");
  confirm->addTarget(this, [this](ui::Control&) { confirmCustom(); }, ui::ControlEventTouchUpInside);
  customPanel_->addSubview(confirm);
  auto cancel = panelButton(ui::RectMake(w - 50, 10, 40, 30), "自定义_取消.png", "取消");
  cancel->addTarget(this, [this](ui::Control&) { cancelCustom(); }, ui::ControlEventTouchUpInside);
  customPanel_->addSubview(cancel);
  addSubview(customPanel_);
}

void SVMapRegionRuleView::confirmCustom() {
  if (!customField_) return;
  customField_->resignFirstResponder();
  int metres = 0;
  // std::stoi throws on text without a leading number and on values too large for an int, such as
  // 99999999999; both end as 0, like an empty field.
  try {
    metres = customField_->text().empty() ? 0 : std::stoi(customField_->text());
  } catch (...) {
    metres = 0;
  }
  // A negative number would turn into a huge value in the unsigned cast below.
  if (metres < 0) metres = 0;
  if (auto delegate = delegate_.lock()) delegate->sliderValueChange(static_cast<unsigned>(metres));
  selfDefineLabel_->setText(std::to_string(metres) + "米");
  closeCustom();
}

// Reports nothing, so the last radius stays in force, and the mark remains on the custom stop.
void SVMapRegionRuleView::cancelCustom() {
  if (customField_) customField_->resignFirstResponder();
  closeCustom();
}

void SVMapRegionRuleView::closeCustom() {
  if (customPanel_) customPanel_->setHidden(true);
  row_->setHidden(false);
}

void SVMapRegionRuleView::clickSearch() {
  if (auto delegate = delegate_.lock()) delegate->searchPlace(textField_->text());
}

bool SVMapRegionRuleView::textFieldShouldReturn(ui::TextField& field) {
  // Giving up focus ends the editing, and textFieldDidEndEditing then starts the search; calling
  // clickSearch here as well would search twice.
  field.resignFirstResponder();
  return true;
}

void SVMapRegionRuleView::textFieldDidEndEditing(ui::TextField& field) {
  if (&field == textField_.get()) clickSearch();
}
