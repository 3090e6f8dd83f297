// File upload and download: the requests as the transfer client builds them
// and the replies and blocks it reads.

#include <gtest/gtest.h>

#include "proto/FileUpload.pb.h"
#include "proto/Filedownload.pb.h"
#include "proto/WireMessage.h"
#include "proto/WireValues.h"
#include "tests/proto/WireBytes.h"

namespace {

using wire::WireMessage;
using wire_test::bytes;
using wire_test::encodedHex;
using wire_test::hex;

// The head for the three-byte file "abc" from user 7 to user 8.
wire::UploadFileHeadReq headForAbc() {
  // Every field is set, including those the schema leaves optional, such as the encrypt type and
  // the terminal type, because the byte comparison below expects them all on the wire.
  wire::UploadFileHeadReq head;
  head.set_ddwfilesize(3);
  head.set_cencrypttype(0);
  // The digest travels as 32 hex characters of text, not as 16 raw bytes.
  head.set_strmd5("900150983CD24FB0D6963F7D28E17F72");
  head.set_dwfromuserid(7);
  head.set_dwtouserid(8);
  head.set_ctermtype(wire::value(wire::TerminalType::iPhone));
  head.set_cfiletype(wire::value(wire::ContentType::Image));
  // The low half is 1 + 97 + 98 + 99 = 295 (0x0127), and the high half is the sum of the running
  // totals, 98 + 196 + 295 = 589 (0x024D).
  head.set_dwfileverifycode(0x024D0127);  // Adler-32 of "abc"
  head.set_dwfromappid(wire::value(wire::AppId::Chat));
  head.set_dwtoappid(wire::value(wire::AppId::Chat));
  head.set_cneedcreatesubdir(1);
  head.set_cneedcache(1);
  head.set_strbusinessname(std::string(wire::kBusinessName));
  return head;
}

// The one size is used for both width and length. Those two fields are not required, but they are
// set even when the size is 0, so they still reach the wire.
wire::FileTaskDownLoadRequest downloadOfK1(uint32_t size) {
  wire::FileTaskDownLoadRequest request;
  request.set_strfilekey("k1");
  request.set_ctermtype(wire::value(wire::TerminalType::iPhone));
  request.set_cfiletype(wire::value(wire::ContentType::Image));
  request.set_dwfromuserid(7);
  request.set_dwtouserid(8);
  request.set_dwwidth(size);
  request.set_dwlength(size);
  request.set_ddwbeginfileindex(0);
  request.set_dwtoappid(wire::value(wire::AppId::Chat));
  request.set_chascreatesubdir(0);
  request.set_strbusinessname(std::string(wire::kBusinessName));
  return request;
}

TEST(FileTransferMessagesTest, UploadStepsAsTheClientSendsThem) {
  wire::uploadFileReq head;
  head.set_dwsubcmd(wire::value(wire::UploadStep::Head));
  *head.mutable_headreq() = headForAbc();
  // The digest is a string field, so the expected bytes are the ASCII codes of its characters:
  // "90" becomes 39 30.
  const std::string md5Ascii = hex("900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(encodedHex(head), "08 01 12 44 08 03 10 00 1A 20 " + md5Ascii +
                               " 20 07 28 08 30 02 38 01 40 A7 82 B4 12 48 D1 0F 50 D1 0F 58 01 60 01 "
                               "6A 05 6B 65 6C 70 61");
  // Two bytes for the step, two for the tag and length of the head, and 0x44 = 68 bytes of head
  // give 72.
  EXPECT_EQ(WireMessage::encode(head)->size(), 72u);

  wire::uploadFileReq block;
  block.set_dwsubcmd(wire::value(wire::UploadStep::Block));
  // The block holds a zero byte and FF, which shows that file data passes through unchanged and
  // does not end at a NUL.
  block.mutable_blockreq()->set_bytesfileblock(bytes("00 FF"));
  block.mutable_blockreq()->set_ccompress(0);
  EXPECT_EQ(encodedHex(block), "08 02 1A 06 0A 02 00 FF 10 00");

  wire::uploadFileReq finish;
  finish.set_dwsubcmd(wire::value(wire::UploadStep::Finish));
  // The finish step has no required fields, but the embedded message still has to be touched.
  // Otherwise 22 00 would be missing and only the step number would be sent.
  finish.mutable_finishreq();
  EXPECT_EQ(encodedHex(finish.finishreq()), "");
  EXPECT_EQ(encodedHex(finish), "08 03 22 00");
  finish.mutable_finishreq()->set_strlocalfilename("123");
  EXPECT_EQ(encodedHex(finish), "08 03 22 05 0A 03 31 32 33");
}

TEST(FileTransferMessagesTest, AVerifyCodeFromTwoToThe31TravelsAsANegativeInt32) {
  wire::UploadFileHeadReq head = headForAbc();
  // The checksum is unsigned but the field is int32, so values from 2^31 up need the cast.
  // 2147483648 becomes the lowest int32 and is sign-extended to ten bytes: four groups of zero
  // bits as 80, then F8 with bits 31 to 34 set.
  head.set_dwfileverifycode(static_cast<int32_t>(2147483648u));
  const std::string encodedHead = encodedHex(head);
  EXPECT_NE(encodedHead.find("40 80 80 80 80 F8 FF FF FF FF 01"), std::string::npos) << encodedHead;

  auto decoded = WireMessage::decode<wire::UploadFileHeadReq>(*WireMessage::encode(head));
  ASSERT_TRUE(decoded.ok());
  // Casting back to uint32 recovers the original checksum; read as it stands, the field would be
  // negative.
  EXPECT_EQ(static_cast<uint32_t>(decoded->dwfileverifycode()), 2147483648u);
}

TEST(FileTransferMessagesTest, UploadRequestChecksOnlyTheStepsThatArePresent) {
  wire::uploadFileReq block;
  block.set_dwsubcmd(wire::value(wire::UploadStep::Block));
  // Nothing ties dwsubcmd to the embedded message it names, so a block step without a block still
  // encodes. A caller has to fill in the matching part itself.
  EXPECT_TRUE(WireMessage::encode(block).ok());
  // Once the block is present its own required fields count, and here ccompress is missing.
  block.mutable_blockreq()->set_bytesfileblock("x");
  EXPECT_EQ(WireMessage::encode(block).status().message(), "UninitializedMessage");

  wire::uploadFileReq head;
  head.set_dwsubcmd(wire::value(wire::UploadStep::Head));
  *head.mutable_headreq() = headForAbc();
  head.mutable_headreq()->clear_strmd5();
  EXPECT_EQ(WireMessage::encode(head).status().message(), "UninitializedMessage");
}

TEST(FileTransferMessagesTest, UploadReplies) {
  struct Case {
    std::string_view payload;
    bool decodes;
    int32_t result;
    std::string key;
    uint64_t existing;
  };
  // 18 80 40 is field 3 with 0x40 * 128 = 8192 bytes already stored. A negative result decodes
  // normally, as it is a value and not a decoding error. The last payload has a key but no result,
  // and that field is required.
  const Case cases[] = {
      {"08 00", true, 0, "", 0},
      {"08 00 18 80 40", true, 0, "", 8192},
      {"08 00 12 02 6B 31", true, 0, "k1", 0},
      {"08 FF FF FF FF FF FF FF FF FF 01", true, -1, "", 0},
      {"12 02 6B 31", false, 0, "", 0},
  };
  for (const Case& c : cases) {
    auto ack = WireMessage::decode<wire::UploadFileAck>(bytes(c.payload));
    ASSERT_EQ(ack.ok(), c.decodes) << c.payload;
    // A failed decode has no message to read, so the field checks apply only to the replies that
    // decoded.
    if (!ack.ok()) continue;
    EXPECT_EQ(ack->dwresult(), c.result) << c.payload;
    EXPECT_EQ(ack->strfilekey(), c.key) << c.payload;
    EXPECT_EQ(ack->ddwexistfilesize(), c.existing) << c.payload;
  }
}

TEST(FileTransferMessagesTest, DownloadRequestsWriteTheSizeFieldsEvenAtZero) {
  // 200 is written as C8 01 (72 + 128) in fields 6 and 7. With size 0 the same fields shrink to 30
  // 00 and 38 00 but do not disappear, because presence depends on being set and not on the value.
  EXPECT_EQ(encodedHex(downloadOfK1(200)),
            "0A 02 6B 31 10 02 18 01 20 07 28 08 30 C8 01 38 C8 01 40 00 50 D1 0F 58 00 62 05 6B 65 6C 70 61");
  EXPECT_EQ(encodedHex(downloadOfK1(0)),
            "0A 02 6B 31 10 02 18 01 20 07 28 08 30 00 38 00 40 00 50 D1 0F 58 00 62 05 6B 65 6C 70 61");

  auto withoutKey = downloadOfK1(0);
  withoutKey.clear_strfilekey();
  EXPECT_EQ(WireMessage::encode(withoutKey).status().message(), "UninitializedMessage");
}

TEST(FileTransferMessagesTest, DownloadRepliesAndBlocks) {
  // 10 80 40 carries the size 8192. Only the result is required, so the missing MD5 shows up
  // through its has-accessor and not as an error.
  auto head = WireMessage::decode<wire::FileTaskDownLoadResponse>(bytes("08 00 10 80 40"));
  ASSERT_TRUE(head.ok());
  EXPECT_EQ(head->ddwfilesize(), 8192u);
  EXPECT_FALSE(head->has_strfilemd5());

  // Here the file content sits inside the reply itself, in field 6, instead of in separate blocks.
  auto thumbnail = WireMessage::decode<wire::FileTaskDownLoadResponse>(bytes("08 00 32 02 FF D8"));
  ASSERT_TRUE(thumbnail.ok());
  EXPECT_EQ(thumbnail->bytesfilecontent(), bytes("FF D8"));
  // A size without a result is refused.
  EXPECT_FALSE(WireMessage::decode<wire::FileTaskDownLoadResponse>(bytes("10 80 40")).ok());

  wire::FileTaskDownLoadTrans last;
  last.set_dwflag(wire::kLastBlockFlag);
  last.set_cencrypttype(0);
  last.set_bytesfileblock("A");
  EXPECT_EQ(encodedHex(last), "08 01 10 00 1A 01 41");

  // 1A 00 is a block that is present but empty, so it passes the required-field test. Leaving the
  // field out, as in the last payload below, fails.
  auto emptyLast = WireMessage::decode<wire::FileTaskDownLoadTrans>(bytes("08 01 10 00 1A 00"));
  ASSERT_TRUE(emptyLast.ok());
  EXPECT_EQ(emptyLast->bytesfileblock(), "");
  // Each of the three fields is required, cencrypttype too.
  for (std::string_view incomplete : {"10 00 1A 01 41", "08 01 1A 01 41", "08 01 10 00"}) {
    EXPECT_EQ(WireMessage::decode<wire::FileTaskDownLoadTrans>(bytes(incomplete)).status().message(),
              "UninitializedMessage")
        << incomplete;
  }
}

}  // namespace
