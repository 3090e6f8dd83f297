#pragma once

// SVSelectAreaVIew: the area picker, a three-column wheel (province, city,
// county) on a white panel that slides up from the bottom of a dimmed overlay.
// It opens on the user's last choice (the per-user settings key
// "svAreaCodeSelect": "provinceIndex", "cityIndex", "countryIndex"), keeps the
// chosen text ("province city county", or "province city" for a city without
// counties) and the code of the lowest level chosen, and reports them to its
// delegate when a touch ends on the overlay outside the wheel, which also
// removes the overlay. storeArea saves the selected rows.
//
// A stored row beyond the current lists (the database changed) falls back to
// the first row. Made with View::make<SVSelectAreaVIew>(frame); owned by its
// superview; the delegate is held weakly. Main thread only. Without the area
// database the wheel is empty and the text is made of empty names.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/area/AreaWheelView.h"
#include "platform/ui/views/View.h"

class SVSelectAreaViewDelegate {
 public:
  virtual ~SVSelectAreaViewDelegate() = default;
  virtual void getAreaStringWithString(const std::string& area, const std::string& code) = 0;
};

class SVSelectAreaVIew : public ui::View, public AreaWheelDataSource {
 public:
  static constexpr const char* kStoredChoiceKey = "svAreaCodeSelect";
  static constexpr double kPanelHeight = 216;
  static constexpr double kSlideSeconds = 0.25;

  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "SVSelectAreaVIew"; }

  void setDelegate(const std::shared_ptr<SVSelectAreaViewDelegate>& delegate) { delegate_ = delegate; }
  void loadPickerViewData();
  void storeArea();
  void getDefaultAreaWithString();

  const std::string& selectArea() const { return selectArea_; }
  const std::string& selectCode() const { return selectCode_; }
  const std::shared_ptr<AreaWheelView>& pickerView() const { return pickerView_; }
  const std::shared_ptr<ui::View>& panel() const { return panel_; }
  const std::vector<std::string>& provinceArray() const { return provinceArray_; }
  const std::vector<std::string>& cityArray() const { return cityArray_; }
  const std::vector<std::string>& countryArray() const { return countryArray_; }

  int numberOfComponents() override { return 3; }
  int numberOfRowsInComponent(int component) override;
  std::optional<std::string> titleForRow(int row, int component) override;
  void didSelectRow(int row, int component) override;

  void touchesEnded(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;

 private:
  struct StoredRows {
    int province = 0, city = 0, county = 0;
  };
  static StoredRows storedRows();
  // Cities of a province: names and codes.
  void loadCities(std::int64_t provinceCode);
  // Counties of a city: names; the code list becomes theirs when there are any.
  void loadCounties(std::int64_t cityCode);
  static std::int64_t codeNumber(const std::string& code);
  static std::string at(const std::vector<std::string>& list, int row);

  std::weak_ptr<SVSelectAreaViewDelegate> delegate_;
  std::shared_ptr<ui::View> panel_;
  std::shared_ptr<AreaWheelView> pickerView_;
  std::vector<std::string> provinceArray_, provinceCodes_;
  std::vector<std::string> cityArray_, cityCodes_;
  std::vector<std::string> countryArray_;
  std::vector<std::string> areaCodeArray_;
  std::int64_t slectProvince_ = 0;
  std::string selectArea_;
  std::string selectCode_;
};
