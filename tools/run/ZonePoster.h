#pragma once

// ZonePoster: a signed-in demo client posts one text to the friend zone and
// one to the class circle, handed over as the two composers hand a text
// over: the friend zone's to the manager's background sending (the task
// that keeps it across restarts), the class circle's published at once with
// its text escaped as the composer escapes it. Each is waited for (bounded)
// until the server stored it and said as one line ("posted: ..."); the last
// says "posted to both". Main thread of a client process, online.

namespace run {

inline constexpr const char* kZonePostText = "运动会的照片整理好了，欢迎来看 /微笑";
inline constexpr const char* kClassPostText = "本周的值日表已经更新，请同学们看一下";

// 0 when both were stored, 1 after the first that was not (said as
// "failed: posting to the <zone>: <why>").
int postToZones();

}  // namespace run
