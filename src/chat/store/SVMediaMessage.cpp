/*
 * Moves one item between three forms: a database row, a keyed archive and the object's own fields.
 * A write binds the fields by position to the insert text, while the row reader and both coding
 * methods go by name, so their order is free. A new persistent field therefore has to be added to
 * the table and insert texts, the bound values, the row reader, both coding methods and the
 * comparison. The caller sets superAutoID before the insert, since that column is the link to the
 * owning message.
 */
#include "chat/store/SVMediaMessage.h"

#include "foundation/sqlite/SQLiteConnection.h"
#include "foundation/sqlite/SQLiteResultSet.h"

bool SVMediaMessage::insertIntoDatabaseNotSafety(SQLiteConnection& db) const {
  // The nineteen values must stay in the column order of kInsertSql, because its placeholders bind
  // by position. autoID is not among them: SQLite assigns it, and this const method leaves the
  // field as it was.
  return db.executeUpdate(
      kInsertSql,
      {superAutoID, sessionID, msgID, userId, userName, avatar, action, type, title, time, photoUrl,
       content, contentUrl, fileName, fileSize, mediaDuration, ID, isReadState, reserve});
}

// A null text column becomes an empty string, so null and empty cannot be told apart after a read.
void SVMediaMessage::getDataFromFMResultSet(const SQLiteResultSet& row) {
  autoID = row.intForColumn("autoID");
  superAutoID = row.intForColumn("superAutoID");
  sessionID = row.intForColumn("sessionID");
  msgID = row.stringForColumn("msgID").value_or("");
  userId = row.intForColumn("userId");
  userName = row.stringForColumn("userName").value_or("");
  avatar = row.stringForColumn("avatar").value_or("");
  action = row.intForColumn("action");
  type = row.intForColumn("type");
  title = row.stringForColumn("title").value_or("");
  time = row.longLongIntForColumn("time");
  photoUrl = row.stringForColumn("photoUrl").value_or("");
  content = row.stringForColumn("content").value_or("");
  contentUrl = row.stringForColumn("contentUrl").value_or("");
  fileName = row.stringForColumn("fileName").value_or("");
  fileSize = row.intForColumn("fileSize");
  mediaDuration = row.longLongIntForColumn("mediaDuration");
  ID = row.intForColumn("ID");
  isReadState = row.intForColumn("isReadState");
  reserve = row.stringForColumn("reserve").value_or("");
}

void SVMediaMessage::encodeWithCoder(rt::KeyedArchiver& coder) const {
  coder.encodeInt("autoID", autoID);
  coder.encodeInt("superAutoID", superAutoID);
  coder.encodeInt("sessionID", sessionID);
  coder.encodeString("msgID", msgID);
  coder.encodeString("userName", userName);
  coder.encodeInt("userId", userId);
  coder.encodeString("avatar", avatar);
  coder.encodeInt("action", action);
  coder.encodeInt("type", type);
  coder.encodeString("title", title);
  coder.encodeString("photoUrl", photoUrl);
  coder.encodeInt("time", time);
  coder.encodeString("content", content);
  coder.encodeString("contentUrl", contentUrl);
  coder.encodeString("fileName", fileName);
  coder.encodeInt("fileSize", fileSize);
  coder.encodeInt("ID", ID);
  coder.encodeInt("mediaDuration", mediaDuration);
  coder.encodeInt("isReadState", isReadState);
  coder.encodeString("reserve", reserve);
}

void SVMediaMessage::initWithCoder(rt::KeyedUnarchiver& coder) {
  // Narrows decodeInt's result for the 32-bit fields; time and mediaDuration take it uncast, since
  // a millisecond time such as 1700000000000 exceeds the 32-bit maximum of 2147483647.
  auto int32 = [&](const char* key) { return static_cast<int32_t>(coder.decodeInt(key)); };
  autoID = int32("autoID");
  superAutoID = int32("superAutoID");
  sessionID = int32("sessionID");
  msgID = coder.decodeString("msgID");
  userName = coder.decodeString("userName");
  userId = int32("userId");
  avatar = coder.decodeString("avatar");
  action = int32("action");
  type = int32("type");
  title = coder.decodeString("title");
  photoUrl = coder.decodeString("photoUrl");
  time = coder.decodeInt("time");
  content = coder.decodeString("content");
  contentUrl = coder.decodeString("contentUrl");
  fileName = coder.decodeString("fileName");
  fileSize = int32("fileSize");
  ID = int32("ID");
  mediaDuration = coder.decodeInt("mediaDuration");
  isReadState = int32("isReadState");
  reserve = coder.decodeString("reserve");
}

// autoID takes part, so an item still at autoID 0 differs from its own stored row read back with,
// say, autoID 7.
bool SVMediaMessage::operator==(const SVMediaMessage& o) const {
  return autoID == o.autoID && superAutoID == o.superAutoID && sessionID == o.sessionID &&
         msgID == o.msgID && userId == o.userId && userName == o.userName && avatar == o.avatar &&
         action == o.action && type == o.type && title == o.title && time == o.time &&
         photoUrl == o.photoUrl && content == o.content && contentUrl == o.contentUrl &&
         fileName == o.fileName && fileSize == o.fileSize && mediaDuration == o.mediaDuration &&
         ID == o.ID && isReadState == o.isReadState && reserve == o.reserve;
}
