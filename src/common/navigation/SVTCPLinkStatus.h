#pragma once

// SVTCPLinkStatus: the other view of the connection-state family; it takes
// the state as an image name and a text. "链接成功" hides it; otherwise the
// icon shows the named image beside the text, spinning unless the text is
// "无网络". Starts as "tcp_NO.png" with "未连接" (black bold 12 points).
//
// Made with make<SVTCPLinkStatus>(frame). Main thread only; nothing fails.
// No caller: kept because it belongs to the connection-state views that
// screens may show.

#include <string>

#include "common/navigation/SVConlectionStatus.h"

class SVTCPLinkStatus : public SVConlectionStatus {
 public:
  static constexpr const char* kConnected = "链接成功";

  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "SVTCPLinkStatus"; }

  void setLinkStatus(const std::string& status, const std::string& context);

 protected:
  void styleLabel(ui::Label& label) override;
};
