#pragma once

// The sample post texts of the friend-zone and class-circle feed benchmarks:
// faces ("/微笑", "/OK"), links with and without a scheme, topics ("#...#"),
// a plain line, a long Chinese paragraph and an emoji. Header-only.

#include <string>
#include <vector>

namespace bench {

inline const std::vector<std::string>& richTextSamples() {
  static const std::vector<std::string> samples{
      "今天的作业/微笑做完了吗？", "see http://www.kelpa.cn/homework?id=42 for details",
      "#期末考试# 下周一开始/OK/强", "plain text post without any token at all",
      "/OH YEAH 我们赢了/鼓掌/鼓掌/干杯", "www.example.com/a/b 和 #话题# 一起 /ok",
      "很长的一段中文消息，用来测试换行和测量的效果，里面没有表情也没有链接。今天下午的运动会上，"
      "三年级二班的同学们表现得非常出色，获得了接力赛的第一名。",
      "mix 😀 emoji /酷 and https://b.org/x#y#z# end"};
  return samples;
}

}  // namespace bench
