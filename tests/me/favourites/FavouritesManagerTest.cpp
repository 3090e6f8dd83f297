/*
 * Puts favourites into the store through the helpers, calls the manager, and checks the outcome
 * against a fresh read and, for deletions, against the Documents folder. A move works on a list
 * that the caller read earlier, so those tests compare both that list and the store, which have to
 * agree after a success and after a refusal. The path and duration tests at the end use static
 * functions only and store nothing.
 */
#include "me/favourites/FavouritesManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/store/SVOtherDB.h"
#include "platform/runtime/app/Home.h"
#include "tests/me/favourites/FavouritesTestSupport.h"
#include "tests/support/ScreenTest.h"

namespace {

using favourites_test::setOrder;
using favourites_test::storeFavourite;
using me::FavouritesManager;

class FavouritesManagerTest : public screen_test::ScreenTest {
 protected:
  std::shared_ptr<FavouritesManager> manager() { return FavouritesManager::current(); }

  // Recordings A, B, C with order numbers 9, 7, 4.
  FavouritesManager::Favourites threeRecordings() {
    // The numbers fall and leave gaps, so newest-first order is A, B, C, and a move that made up
    // new numbers instead of passing 9, 7 and 4 around would be noticed.
    const std::pair<const char*, int> rows[] = {{"A", 9}, {"B", 7}, {"C", 4}};
    for (const auto& [name, order] : rows)
      setOrder(storeFavourite(FavouritesManager::kRecording, std::string(name) + ".svpk", name), order);
    return manager()->recordings();
  }
  static std::string namesOf(const FavouritesManager::Favourites& list) {
    std::string names;
    // Each row becomes name, number and a blank, so the starting list reads "A9 B7 C4 " and
    // expected strings need the blank at the end. A row without a name shows as "?".
    for (const auto& row : list) names += row->fileName.value_or("?") + std::to_string(row->orderNumber) + " ";
    return names;
  }
  static std::filesystem::path documents() { return rt::Home::shared().documents(); }
  static void writeFile(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary and closes at the end of the statement, so the file is on disk
    // when the helper returns. It would not create a missing folder, hence the line before.
    std::ofstream(file) << "x";
  }
};

TEST_F(FavouritesManagerTest, RecordingsComeNewestFirstAndPicturesInStoreOrder) {
  // The two kinds are stored alternately, so a list that let the other kind in would have the
  // wrong size.
  storeFavourite(FavouritesManager::kPicture, "p1.jpg");
  storeFavourite(FavouritesManager::kRecording, "old.svpk", "old");
  storeFavourite(FavouritesManager::kPicture, "p2.jpg");
  storeFavourite(FavouritesManager::kRecording, "new.svpk", "new");
  auto pictures = manager()->pictures();
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(*pictures[0]->filePath, "p1.jpg");
  EXPECT_EQ(*pictures[1]->filePath, "p2.jpg");
  auto recordings = manager()->recordings();
  ASSERT_EQ(recordings.size(), 2u);
  EXPECT_EQ(*recordings[0]->fileName, "new") << "a new row's order number is its id";
}

TEST_F(FavouritesManagerTest, AMoveKeepsTheNumbersAndWritesOnlyTheRowsBetween) {
  struct Case {
    std::size_t from, to;
    const char* expected;
  };
  // The numbers stay with the places and the names shift through them. Moving 0 to 2 takes A out,
  // B and C go up one place, and the places keep 9, 7, 4: "B9 C7 A4 ". A move from 0 to 1 leaves C
  // alone, and a move onto its own place succeeds and changes nothing.
  const Case cases[] = {
      {0, 2, "B9 C7 A4 "},
      {2, 0, "C9 A7 B4 "},
      {0, 1, "B9 A7 C4 "},
      {1, 1, "A9 B7 C4 "},
  };
  for (const auto& c : cases) {
    // The cases share one store, so rows left from the case before would be listed along with the
    // new three.
    SVSqliteMgr::sharedInstance()->clearFavorite();
    auto list = threeRecordings();
    ASSERT_TRUE(manager()->move(list, c.from, c.to)) << c.from << "->" << c.to;
    EXPECT_EQ(namesOf(list), c.expected) << c.from << "->" << c.to;
    EXPECT_EQ(namesOf(manager()->recordings()), c.expected) << "stored, " << c.from << "->" << c.to;
  }
  auto list = manager()->recordings();
  // Three rows have the places 0 to 2, so 3 is the first one refused.
  EXPECT_FALSE(manager()->move(list, 0, 3)) << "a place past the end";
}

TEST_F(FavouritesManagerTest, ARefusedWriteLeavesEveryRowOfTheMoveAsItWas) {
  auto list = threeRecordings();
  // A move from 0 to 2 changes the number of all three rows, so C's row is sure to be written and
  // the trigger sure to fire. In SQLite an abort undoes only the failing statement; the two
  // earlier updates go back only if the whole move runs in one transaction.
  const int lastId = list[2]->autoID;
  // The third write of the move is refused by the store.
  ASSERT_TRUE(SVOtherDB::shareOtherDB()->executeUpdata(
      "create trigger refuse_one before update on t_favorite when old.autoID=" + std::to_string(lastId) +
      " begin select raise(abort, 'refused'); end"));
  EXPECT_FALSE(manager()->move(list, 0, 2));
  EXPECT_EQ(namesOf(list), "A9 B7 C4 ") << "the screen's list stays as stored";
  EXPECT_EQ(namesOf(manager()->recordings()), "A9 B7 C4 ") << "the earlier writes were rolled back";
}

TEST_F(FavouritesManagerTest, RenamingTrimsAndStores) {
  auto row = storeFavourite(FavouritesManager::kRecording, "t.svpk", "old");
  ASSERT_TRUE(row);
  // The name is trimmed at both ends, newline included, and the row object passed in takes the
  // trimmed name along with the store.
  ASSERT_TRUE(manager()->rename(*row, "  trip \n"));
  EXPECT_EQ(*row->fileName, "trip");
  EXPECT_EQ(*manager()->recordings().front()->fileName, "trip");
  // The row goes while the test still holds its object. A rename that reaches no stored row has to
  // report failure and leave the object's name alone.
  SVSqliteMgr::sharedInstance()->deleteFavoriteId(row->autoID);
  EXPECT_FALSE(manager()->rename(*row, "gone")) << "a row no longer stored";
  EXPECT_EQ(*row->fileName, "trip");
}

TEST_F(FavouritesManagerTest, DeletingRemovesTheRowAndTheFileNothingElseHolds) {
  writeFile(documents() / "fav/own.jpg");
  writeFile(documents() / "fav/shared.jpg");
  auto own = storeFavourite(FavouritesManager::kPicture, "fav/own.jpg");
  auto shared = storeFavourite(FavouritesManager::kPicture, "fav/shared.jpg");
  // The twin is of the other kind, so the search for another holder of the file has to cover
  // pictures and recordings alike. The picture's row was read back before the twin was stored and
  // therefore still means the picture.
  auto twin = storeFavourite(FavouritesManager::kRecording, "fav/shared.jpg");
  writeFile(documents() / "7/track.svpk");
  auto moved = storeFavourite(FavouritesManager::kRecording, "/var/mobile/Applications/OLD/Documents/7/track.svpk");
  // A path leading out of the Documents folder is never removed.
  const auto outside = rt::Home::shared().root() / "outside.jpg";
  writeFile(outside);
  auto escaping = storeFavourite(FavouritesManager::kPicture, "../outside.jpg");

  ASSERT_TRUE(manager()->remove({own, shared, moved, escaping}));
  EXPECT_TRUE(manager()->pictures().empty());
  // Only the twin is left; the recording with the old folder in its path went together with its
  // file.
  EXPECT_EQ(manager()->recordings().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(documents() / "fav/own.jpg"));
  EXPECT_TRUE(std::filesystem::exists(documents() / "fav/shared.jpg")) << "another favourite holds it";
  EXPECT_FALSE(std::filesystem::exists(documents() / "7/track.svpk")) << "found under the current Documents";
  EXPECT_TRUE(std::filesystem::exists(outside));
  (void)twin;
}

TEST_F(FavouritesManagerTest, PathsResolveForPlayingAndSending) {
  const std::string docs = documents().string();
  struct Case {
    int type;
    std::string stored, played, sent;
  };
  // A recording (type 3) is sent as the part below Documents, 7/track.svpk, whether it was stored
  // in full or not, while a picture (type 1) is sent with its full path. The last path has no
  // Documents folder in it, so there is nothing to rebase and it comes back unchanged.
  const Case cases[] = {
      {3, "/var/mobile/Applications/OLD-ID/Documents/7/track.svpk", docs + "/7/track.svpk", "7/track.svpk"},
      {3, "7/track.svpk", docs + "/7/track.svpk", "7/track.svpk"},
      {1, "7.db/images/a.jpg", docs + "/7.db/images/a.jpg", docs + "/7.db/images/a.jpg"},
      {1, docs + "/x/b.jpg", docs + "/x/b.jpg", docs + "/x/b.jpg"},
      {1, "/var/mobile/Applications/ID/Library/c.jpg", "/var/mobile/Applications/ID/Library/c.jpg",
       "/var/mobile/Applications/ID/Library/c.jpg"},
  };
  for (const auto& c : cases) {
    Favorite row;
    row.contentType = c.type;
    row.filePath = c.stored;
    const std::string played =
        c.type == 3 ? FavouritesManager::recordingPlayPath(c.stored) : FavouritesManager::resolvedPath(c.stored);
    EXPECT_EQ(played, c.played) << c.stored;
    EXPECT_EQ(*FavouritesManager::forSending(row)->filePath, c.sent) << c.stored;
    EXPECT_EQ(*row.filePath, c.stored) << "the row itself is not changed";
  }
}

TEST_F(FavouritesManagerTest, DurationText) {
  // The hours appear from 3600 seconds on: 3599 is still 59:59. For 3725, one hour leaves 125
  // seconds, which are 2 minutes and 5 seconds: 01:02:05.
  const std::pair<int, const char*> cases[] = {{0, "00:00"}, {59, "00:59"}, {3599, "59:59"}, {3600, "01:00:00"},
                                               {3725, "01:02:05"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(FavouritesManager::durationText(seconds), text) << seconds;
}

}  // namespace
