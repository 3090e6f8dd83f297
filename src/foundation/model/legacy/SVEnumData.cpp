/*
 * Builds the requested choice list afresh on each call, as a row of labels and a row of codes
 * matched by position.
 */
#include "foundation/model/legacy/SVEnumData.h"

std::vector<std::vector<std::string>> SVEnumData::getDataWithEnumDataType(int type) const {
  switch (type) {
    case 0:
      // Codes are not in numeric order: index 0 pairs with 1009 and index 1 with 1001, so both
      // rows must change together.
      return {{"幼儿园", "小学", "初中", "高中", "大学"}, {"1009", "1001", "1003", "1005", "1007"}};
    case 1:
      return {{"200", "500", "1000", "2000"}, {"0", "1", "2", "3"}};
    case 2:
      return {{"泰思科答疑", "辅导考试", "兴趣爱好", "学习应用", "资源订阅", "生活休闲", "父母交流",
               "培训机构", "校园群"},
              {"10", "5", "4", "9", "7", "8", "6", "2", "3"}};
    default:
      return {};
  }
}
