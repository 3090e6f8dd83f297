/*
 * Derives the file path from the signed-in user once, at construction; with nobody signed in, db()
 * stays null.
 */
#include "foundation/schema/SVDeskTable.h"

#include "foundation/session/CurrentUser.h"
#include "platform/runtime/app/Home.h"

SVDeskTable::SVDeskTable() {
  if (auto userId = CurrentUser::currentUserId()) {
    db_ = SQLiteConnection::connectionWithPath(rt::Home::shared().documents() / (*userId + ".db") /
                                               "2.0v_MoveDesk.sqlite");
  }
}

SVDeskTable::~SVDeskTable() {
  if (db_) db_->close();
}
