/*
 * Feeds a three-column wheel from the area database and keeps the chosen text and code in step
 * with it. Each spin arrives in didSelectRow, which reloads the lists below the turned column,
 * resets their rows and then works out selectArea_ and selectCode_. The lists depend on each
 * other: areaCodeArray_ holds the county codes when the city has counties and the city codes
 * otherwise, so loadCities must run before loadCounties. The stored choice is read on opening and
 * written only by storeArea.
 */
#include "common/area/SVSelectAreaVIew.h"

#include "common/area/SVReadAreaDatabase.h"
#include "foundation/files/SVKelpaUserInformationAndSetting.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/views/Screen.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

// A missing key, a value that is no number or settings without a stored choice all mean the first
// row.
int storedAreaRow(const rt::Json& stored, const char* key) {
  if (!stored.is_object() || !stored.contains(key) || !stored[key].is_number()) return 0;
  return rt::intValue(stored[key]);
}

}  // namespace

// Empty or non-numeric text gives 0, so a row outside a list ends up as code 0.
std::int64_t SVSelectAreaVIew::codeNumber(const std::string& code) {
  try {
    return std::stoll(code);
  } catch (...) {
    return 0;
  }
}

// Bounds-checked lookup: a negative row or one past the end gives an empty string, which lets
// callers use empty lists without testing them first.
std::string SVSelectAreaVIew::at(const std::vector<std::string>& list, int row) {
  return row >= 0 && row < static_cast<int>(list.size()) ? list[row] : std::string();
}

SVSelectAreaVIew::StoredRows SVSelectAreaVIew::storedRows() {
  const rt::Json settings = SVKelpaUserInformationAndSetting().getUserInformationDictonary();
  const rt::Json stored = settings.is_object() && settings.contains(kStoredChoiceKey) ? settings[kStoredChoiceKey]
                                                                                      : rt::Json();
  return {storedAreaRow(stored, "provinceIndex"), storedAreaRow(stored, "cityIndex"),
          storedAreaRow(stored, "countryIndex")};
}

void SVSelectAreaVIew::loadCities(std::int64_t provinceCode) {
  cityArray_.clear();
  cityCodes_.clear();
  SVReadAreaDatabase::quaryAreaDataBaseWithType(SVReadAreaDatabase::kByReference, provinceCode, &cityArray_,
                                                &cityCodes_);
  // City codes are the default for the lowest level until loadCounties finds counties.
  areaCodeArray_ = cityCodes_;
}

void SVSelectAreaVIew::loadCounties(std::int64_t cityCode) {
  countryArray_.clear();
  std::vector<std::string> codes;
  SVReadAreaDatabase::quaryAreaDataBaseWithType(SVReadAreaDatabase::kByReference, cityCode, &countryArray_, &codes);
  // Without counties the code list is left alone, so it is right only if loadCities has just set
  // it to the city codes.
  if (!countryArray_.empty()) areaCodeArray_ = codes;
}

void SVSelectAreaVIew::loadPickerViewData() {
  StoredRows rows = storedRows();
  provinceArray_.clear();
  provinceCodes_.clear();
  // Level 1 lists the provinces; the reference 0 is not used for a level query.
  SVReadAreaDatabase::quaryAreaDataBaseWithType(1, 0, &provinceArray_, &provinceCodes_);
  const std::int64_t province = codeNumber(at(provinceCodes_, rows.province));
  loadCities(province);
  const std::int64_t city = codeNumber(at(cityCodes_, rows.city));
  loadCounties(city);
  slectProvince_ = province;
}

void SVSelectAreaVIew::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  const ui::Size screen = ui::Screen::mainScreen().bounds().size;
  // Starts just below the screen's bottom edge; the animation at the end brings it into view.
  panel_ = ui::View::create({0, screen.height, screen.width, kPanelHeight});
  panel_->setBackgroundColor(ui::Color::whiteColor());
  addSubview(panel_);
  setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.4));
  setUserInteractionEnabled(true);

  // Must come before setDataSource, which reloads the wheel at once and asks for these lists.
  loadPickerViewData();
  StoredRows rows = storedRows();
  if (rows.province >= static_cast<int>(provinceArray_.size())) rows = {};
  if (rows.city >= static_cast<int>(cityArray_.size())) rows.city = 0, rows.county = 0;

  pickerView_ = ui::View::make<AreaWheelView>({0, 0, screen.width, kPanelHeight});
  panel_->addSubview(pickerView_);
  // Needs a shared_ptr owner already, as shared_from_this does; the wheel keeps only a weak
  // reference back.
  pickerView_->setDataSource(std::dynamic_pointer_cast<AreaWheelDataSource>(shared_from_this()));
  // selectRow does not call didSelectRow, so the lists just loaded stay and the text and code have
  // to be set by hand below.
  pickerView_->selectRow(rows.province, 0, true);
  pickerView_->selectRow(rows.city, 1, true);

  std::string county;
  if (!countryArray_.empty() && rows.county < static_cast<int>(countryArray_.size()) &&
      rows.county < static_cast<int>(areaCodeArray_.size())) {
    pickerView_->selectRow(rows.county, 2, true);
    county = countryArray_[rows.county];
    selectCode_ = at(areaCodeArray_, pickerView_->selectedRowInComponent(2));
  } else if (!areaCodeArray_.empty() && rows.city < static_cast<int>(areaCodeArray_.size())) {
    selectCode_ = at(areaCodeArray_, pickerView_->selectedRowInComponent(1));
  }
  selectArea_ = at(provinceArray_, rows.province) + " " + at(cityArray_, rows.city) + " " + county;

  // The animation holds the panel itself and does not capture the overlay. On a screen 568 high
  // the panel stops at 568 - 64 - 216 = 288.
  auto panel = panel_;
  const double width = screen.width;
  const double top = screen.height - 64 - kPanelHeight;
  ui::View::animateWithDuration(kSlideSeconds, [panel, width, top] { panel->setFrame({0, top, width, kPanelHeight}); });
}

int SVSelectAreaVIew::numberOfRowsInComponent(int component) {
  switch (component) {
    case 0: return static_cast<int>(provinceArray_.size());
    case 1: return static_cast<int>(cityArray_.size());
    // A city without counties still reports one row, for which titleForRow gives no text, so the
    // column shows no label.
    default: return countryArray_.empty() ? 1 : static_cast<int>(countryArray_.size());
  }
}

std::optional<std::string> SVSelectAreaVIew::titleForRow(int row, int component) {
  switch (component) {
    case 0: return at(provinceArray_, row);
    case 1: return at(cityArray_, row);
    default:
      if (countryArray_.empty()) return std::nullopt;
      return at(countryArray_, row);
  }
}

void SVSelectAreaVIew::didSelectRow(int row, int component) {
  if (component == 0) {
    // A new province brings its own cities and the counties of its first city. The lists are
    // filled before the columns reload, because the wheel reads them back through this object.
    slectProvince_ = codeNumber(at(provinceCodes_, row));
    loadCities(slectProvince_);
    countryArray_.clear();
    loadCounties(codeNumber(at(cityCodes_, 0)));
    pickerView_->reloadComponent(1);
    pickerView_->reloadComponent(2);
    // Back to the first rows; selectRow is silent, so this does not call didSelectRow again.
    pickerView_->selectRow(0, 1, true);
    pickerView_->selectRow(0, 2, true);
  } else if (component == 1) {
    // Reloads the same cities to put their codes back into areaCodeArray_, which may still hold
    // the previous city's counties.
    loadCities(slectProvince_);
    loadCounties(codeNumber(at(cityCodes_, row)));
    pickerView_->reloadComponent(2);
    pickerView_->selectRow(0, 2, true);
  }
  const int a = pickerView_->selectedRowInComponent(0);
  const int b = pickerView_->selectedRowInComponent(1);
  const int d = countryArray_.empty() ? 0 : pickerView_->selectedRowInComponent(2);
  const std::string province = at(provinceArray_, a);
  const std::string city = at(cityArray_, b);
  const std::string county = at(countryArray_, d);
  // An empty name here means there is no county to choose, so the city's row picks the code. With
  // counties, the county's row does: county row 2 takes the third county code.
  if (!county.empty()) {
    selectCode_ = at(areaCodeArray_, d);
    selectArea_ = province + " " + city + " " + county;
  } else {
    areaCodeArray_ = cityCodes_;
    selectCode_ = at(areaCodeArray_, b);
    selectArea_ = province + " " + city;
  }
}

void SVSelectAreaVIew::storeArea() {
  SVKelpaUserInformationAndSetting settings;
  // The whole settings dictionary is read, one key replaced and everything written back, so the
  // user's other settings are kept.
  rt::Json all = settings.getUserInformationDictonary();
  if (!all.is_object()) all = rt::Json::object();
  const int county = countryArray_.empty() ? 0 : pickerView_->selectedRowInComponent(2);
  all[kStoredChoiceKey] = rt::Json{{"provinceIndex", pickerView_->selectedRowInComponent(0)},
                                   {"cityIndex", pickerView_->selectedRowInComponent(1)},
                                   {"countryIndex", county}};
  // The code list follows the lowest level, so the row must come from the same level: the city
  // column without counties, the county column with them.
  const int row = countryArray_.empty() ? pickerView_->selectedRowInComponent(1) : county;
  if (row < static_cast<int>(areaCodeArray_.size())) selectCode_ = areaCodeArray_[row];
  settings.storeUserInformationWithDictionary(all);
}

// Reports to the delegate and leaves the overlay on screen. The names are looked up by the stored
// rows, the code by the rows now on the wheel.
void SVSelectAreaVIew::getDefaultAreaWithString() {
  const StoredRows rows = storedRows();
  const std::string county = countryArray_.empty() ? std::string() : at(countryArray_, rows.county);
  const int row = countryArray_.empty() ? pickerView_->selectedRowInComponent(1) : pickerView_->selectedRowInComponent(2);
  if (auto delegate = delegate_.lock())
    delegate->getAreaStringWithString(at(provinceArray_, rows.province) + " " + at(cityArray_, rows.city) + " " + county,
                                      at(areaCodeArray_, row));
}

void SVSelectAreaVIew::touchesEnded(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& /*event*/) {
  if (touches.empty()) return;
  // Measured in the wheel's own coordinates, which pointInside is given; a touch that ends on the
  // wheel must not close the picker.
  const ui::Point point = touches.front()->locationInView(pickerView_);
  if (pickerView_->pointInside(point)) return;
  auto keep = shared_from_this();  // the delegate may drop its reference
  if (auto delegate = delegate_.lock()) delegate->getAreaStringWithString(selectArea_, selectCode_);
  removeFromSuperview();
}
