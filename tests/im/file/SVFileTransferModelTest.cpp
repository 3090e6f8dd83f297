/*
 * Checks the values a bare transfer job starts with and those the static makers of
 * SVFileTransferModel put into one. The second test sets up the shared session, then a message and
 * a file address, and lets the makers draw on them. One loop compares every job with its row of
 * expected values, so a maker that takes an id from the wrong source shows up as a wrong number in
 * that row. The session's settings must be in place before the jobs are built.
 */
#include "im/file/SVFileTransferModel.h"

#include <gtest/gtest.h>

#include "im/file/FileReference.h"
#include "im/message/SVChatMessaegModel.h"
#include "im/session/SVKPManager.h"
#include "im/session/SessionManagerAccess.h"
#include "platform/runtime/app/Home.h"

namespace {

TEST(SVFileTransferModelTest, ANewJobIsEmpty) {
  const auto job = SVFileTransferModel::create();
  EXPECT_EQ(job->thumbnail1, 0);  // a download that leaves it fetches the whole file
  EXPECT_FALSE(job->isCompress);
  // These unsigned fields can be summed in one check. The next check joins its fields with OR
  // instead, where a bit set in one field cannot be cancelled by another, as 1 and -1 would be in
  // a sum.
  EXPECT_EQ(job->enterHostPort + job->fileHostPort + job->fromAppID + job->toAppID + job->fromUserID +
                job->toUserID,
            0u);
  EXPECT_EQ(job->clientID | job->terminalType | job->iCneedcache | job->type | job->fileType | job->encryptType |
                job->width | job->height,
            0);
  EXPECT_TRUE(job->fileHostName.empty() && job->key.empty() && job->strBusinessName.empty() &&
              job->strFileTypeKey.empty() && job->fileName.empty() && job->localPath.empty());
  EXPECT_FALSE(job->modelError || job->progress || job->uploadSuccessedBlock || job->downloadSuccessedBlock);
  EXPECT_FALSE(job->userInfo.has_value());
}

// Every maker: the session's entry point and credentials, then the ids and
// flags of its kind of job.
TEST(SVFileTransferModelTest, MakersFillJobsFromTheSessionAndTheirSource) {
  auto manager = SVKPManager::sharedInstance();
  manager->initializeWithAppkey(77, "client-key", 2);
  manager->setAccessToken("token");
  manager->setOpenID("open");
  manager->setTokenType("bearer");
  const ImSessionAccess& session = *SessionManagerAccess::shared();
  // The makers run while the table of cases is built, so the session needs its entry address and
  // credentials before that point.
  SVKPManager::sharedInstance()->setFileTransferEnterServer("10.0.0.9", 24567);

  // The message's app ids 2003 and 2004 and its terminal type 5 differ from the 2001, 2002 and 2
  // expected of jobs that do not take them from a message, so each expected number tells where it
  // came from.
  auto message = SVMediaChatMessageModel::create(2);
  message->fromUserID = 100;
  message->setToUserID(200);
  message->fromTerminalType = 5;
  message->appID = 2003;
  message->toAppID = 2004;
  message->localPath = "voice/a.amr";
  message->fileName = "a.amr";
  const FileReference address{"10.0.0.7", 24568, "kelpa/7/a.amr"};

  struct Expected {
    int32_t type, terminalType;
    uint32_t fromAppID, toAppID, fromUserID, toUserID;
    std::string fileTypeKey;
    // One side stands for both width and height: thumbnails ask for 200 by 200, whole files leave
    // both at 0.
    int32_t cache, fileType, thumbnail, side;
    std::string fileName, fileHost, key;
  };
  struct Case {
    const char* name;
    SVFileTransferModel::Ptr job;
    Expected expected;
  };
  // The two chat downloads differ only in the last argument. Passing true sets the thumbnail flag
  // and the side of 200, and also turns toAppID from the message's 2004 into 2001. The message's
  // own appID, 2003, appears only in the upload.
  const Case cases[] = {
      {"chat upload", SVFileTransferModel::chatUpload(session, message),
       {1, 5, 2003, 2004, 100, 200, "bigfile", 1, 2, 0, 0, "a.amr", "", ""}},
      {"chat download", SVFileTransferModel::chatDownload(session, message, address, "/m/a", false),
       {2, 5, 2001, 2004, 100, 200, "", 0, 2, 0, 0, "", "10.0.0.7", "kelpa/7/a.amr"}},
      {"chat thumbnail", SVFileTransferModel::chatDownload(session, message, address, "/m/a", true),
       {2, 5, 2001, 2001, 100, 200, "", 0, 2, 1, 200, "", "10.0.0.7", "kelpa/7/a.amr"}},
      {"broadcast picture", SVFileTransferModel::broadcastPictureUpload(session, 100, 300, "/p"),
       {1, 2, 2001, 2001, 100, 300, "bigfile", 0, 0, 0, 0, "123", "", ""}},
      {"broadcast thumbnail", SVFileTransferModel::broadcastThumbnailDownload(session, address, "/t"),
       {2, 2, 2001, 2001, 0, 0, "", 0, 13, 1, 200, "", "10.0.0.7", "kelpa/7/a.amr"}},
      {"friend-zone picture", SVFileTransferModel::friendZonePictureUpload(session, 100, "/f"),
       {1, 2, 2002, 2002, 100, 0, "friendfile", 0, 0, 0, 0, "123", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto& job = *c.job;
    const auto& e = c.expected;
    EXPECT_EQ(job.enterHostName, "10.0.0.9");
    EXPECT_EQ(job.enterHostPort, 24567u);
    EXPECT_EQ(job.clientID, 77);
    EXPECT_EQ(job.clientKey, "client-key");
    EXPECT_EQ(job.accessToken, "token");
    EXPECT_EQ(job.openID, "open");
    EXPECT_EQ(job.tokenType, "bearer");
    EXPECT_EQ(job.strBusinessName, "kelpa");
    EXPECT_FALSE(job.isCompress);
    EXPECT_EQ(job.type, e.type);
    EXPECT_EQ(job.terminalType, e.terminalType);
    EXPECT_EQ(job.fromAppID, e.fromAppID);
    EXPECT_EQ(job.toAppID, e.toAppID);
    EXPECT_EQ(job.fromUserID, e.fromUserID);
    EXPECT_EQ(job.toUserID, e.toUserID);
    EXPECT_EQ(job.strFileTypeKey, e.fileTypeKey);
    EXPECT_EQ(job.iCneedcache, e.cache);
    EXPECT_EQ(job.fileType, e.fileType);
    EXPECT_EQ(job.thumbnail1, e.thumbnail);
    EXPECT_EQ(job.width, e.side);
    EXPECT_EQ(job.height, e.side);
    EXPECT_EQ(job.fileName, e.fileName);
    EXPECT_EQ(job.fileHostName, e.fileHost);
    // Uploads start without a file server, so their port must stay 0 along with the empty host;
    // downloads take host and port together from the address.
    EXPECT_EQ(job.fileHostPort, e.fileHost.empty() ? 0u : 24568u);
    EXPECT_EQ(job.key, e.key);
  }
  // The message's relative path is resolved against the documents folder, while a download keeps
  // the path it was given.
  EXPECT_EQ(cases[0].job->localPath, (rt::Home::shared().documents() / "voice/a.amr").string());
  EXPECT_EQ(cases[1].job->localPath, "/m/a");
  // any_cast needs the exact stored type, so userInfo must hold a pointer to the base class
  // although the message is a media message; otherwise the cast throws. Comparing the pointers
  // proves that it is the same object and no copy.
  EXPECT_EQ(std::any_cast<std::shared_ptr<SVChatMessaegModel>>(cases[0].job->userInfo), message);
}

}  // namespace
