/*
 * Turns one homework row into a plain value in a single pass: a small lookup finds each key, and a
 * reader for its type converts it.
 */
#include "english/homework/SVKESHHGTest.h"

#include "platform/runtime/values/JsonValue.h"

SVKESHHGTest SVKESHHGTest::fromRow(const rt::Json& row) {
  // The explicit reference return type hands back the looked-up value itself; without it the
  // lambda would return a copy of the JSON.
  auto field = [&row](const char* key) -> const rt::Json& { return rt::valueForKey(row, key); };
  SVKESHHGTest t;
  t.homeWorkId = rt::intValue(field("id"));
  t.publicId = rt::intValue(field("publishId"));
  t.bookId = rt::intValue(field("bookId"));
  t.bookName = rt::stringValue(field("bookName"));
  t.chapterId = rt::intValue(field("chapterId"));
  t.chapterName = rt::stringValue(field("chapterName"));
  // Read as an integer before widening, so a numeric 87.5 ends as 87.0.
  t.totalScore = static_cast<float>(rt::intValue(field("totalScore")));
  t.commentType = rt::intValue(field("commentType"));
  t.comment = rt::stringValue(field("comment"));
  t.beginTime = rt::longLongValue(field("beginTime"));
  t.endTime = rt::longLongValue(field("endTime"));
  t.noteType = rt::intValue(field("noteType"));
  t.note = rt::stringValue(field("note"));
  t.status = rt::intValue(field("status"));
  t.isShow = rt::boolValue(field("isShow"));
  return t;
}
