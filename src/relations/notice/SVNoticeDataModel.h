#pragma once

// SVNoticeDataModel: one page of the notice-list reply: the notices
// ("noticeLits", an empty list when absent), "count", "next_time" (where the
// next incremental fetch continues) and "total" (0 ends the paging).
// A plain model; one thread at a time.

#include "relations/notice/SVNotificationModel.h"

class SVNoticeDataModel : public SVModel {
 public:
  std::string className() const override { return "SVNoticeDataModel"; }
  void initWithDictionary(const rt::Json& dict) override;
  rt::Json toDictionary() const override;

  std::shared_ptr<SVNotificationModels> noticeLits;
  SVField count;
  SVField next_time;
  SVField total;
};
