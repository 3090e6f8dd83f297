// kelpa_fuzz_seeds: writes the seed inputs of the decoder fuzz targets into
// fuzz/corpus/<target>/, each made by the writer of the project that makes
// such data (the image encoders, the voice recorder's MP3 writer and its
// encoder library, the drawing board's track writer and packer, the keyed
// archiver, the stand-in's update document and IM replies). The first byte of an input picks the decoder
// where a target has several (see each target's check header).
//
//   kelpa_fuzz_seeds <fuzz/corpus folder>

#include <gif_lib.h>
#include <lame/lame.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "chat/ChatRegistry.h"
#include "chat/store/content/SVChatLocationModel.h"
#include "chat/store/content/SVChatMsgTextInfoModel.h"
#include "common/voice/Mp3ChunkWriter.h"
#include "drawing/board/DrawingBoard.h"
#include "drawing/board/SVClsNode.h"
#include "drawing/board/SVDrawNode.h"
#include "drawing/board/SVPhotoNode.h"
#include "drawing/board/SVTimeStampNode.h"
#include "drawing/board/TrackFileOperation.h"
#include "drawing/board/TrackPackage.h"
#include "drawing/board/ZipWriter.h"
#include "im/core/tcp/Arc4Util.h"
#include "platform/media/AudioInput.h"
#include "platform/media/ToneSource.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/Queue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/storage/KeyedArchiver.h"
#include "platform/ui/graphics/ImageCodec.h"
#include "platform/ui/input/TouchSimulator.h"
#include "proto/FileUpload.pb.h"
#include "proto/Filedownload.pb.h"
#include "proto/Getserverlistproto.pb.h"
#include "proto/Login.pb.h"
#include "proto/ServiceEnter.pb.h"
#include "proto/WireMessage.h"
#include "proto/WireValues.h"
#include "tools/backend/http/routes/UpdateDocumentRoutes.h"

namespace {

namespace fs = std::filesystem;

// Set once by main from its argument, before the first writer runs; each seed goes below it.
fs::path gCorpus;
// A fresh temporary folder for files that have to exist on disk before their bytes can be read
// back as a seed. main removes it at the end.
fs::path gScratch;
// Seeds that reached put with no bytes. The run goes on past them, and main answers with exit
// status 1 when the count is above zero.
int gFailures = 0;

// Takes an empty string as the sign of a failed maker: encodeTone and animatedGif answer one when
// they cannot produce their data, so their callers pass the result on unchecked.
void put(const std::string& target, const std::string& name, const std::string& bytes) {
  if (bytes.empty()) {
    std::cerr << "kelpa_fuzz_seeds: nothing made for " << target << "/" << name << "\n";
    ++gFailures;
    return;
  }
  // The folder may be there already, which is no error. Opening the file truncates it, so a second
  // run replaces a seed of the same name.
  fs::create_directories(gCorpus / target);
  std::ofstream(gCorpus / target / name, std::ios::binary) << bytes;
}

// A file that cannot be opened gives an empty string, because the iterator over a failed stream
// equals the end iterator from the start.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A small picture: a gradient with a half-transparent stripe.
std::shared_ptr<ui::Image> picture(int width, int height) {
  // Row by row from the top, each pixel packed as alpha, red, green, blue from the high byte down.
  // Green stays 0.
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t alpha = y == 1 ? 0x80 : 0xFF;
      // Colours are multiplied by alpha. At x 5, y 1 alpha is 128, red is 128 * 200 / 255 = 100
      // and blue is 128 * 60 / 255 = 30, giving 0x8064001E. The shifts do no masking, so a picture
      // may be at most 7 wide and 5 high: x = 7 would make red 280 and spill into the alpha byte.
      const std::uint32_t red = (alpha * static_cast<std::uint32_t>(x * 40)) / 255;
      const std::uint32_t blue = (alpha * static_cast<std::uint32_t>(y * 60)) / 255;
      pixels.push_back(alpha << 24 | red << 16 | blue);
    }
  }
  return std::make_shared<ui::Image>(width, height, 1, std::move(pixels));
}

// The output callback giflib calls for each piece it writes; UserData is the string given to
// EGifOpen. It has to answer the full length, since giflib takes a smaller count as a write error.
int appendToString(GifFileType* gif, const GifByteType* bytes, int length) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
  return length;
}

// Two 4x3 frames, 0.2 s each, the second cleared to the background after.
std::string animatedGif() {
  // giflib keeps a pointer to this string until EGifCloseFile, so it has to outlive the handle.
  std::string out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, appendToString, &error);
  if (!gif) return {};
  const GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  // The colour count has to be a power of two. giflib copies the map into the screen description,
  // so this one stays ours and is freed at the end.
  ColorMapObject* map = GifMakeMapObject(4, colours);
  // Chooses GIF89a, the version that has graphics control extensions. It must come before the
  // screen description, which writes the file's signature.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, 4, 3, 2, 0, map);
  for (int frame = 0; frame < 2; ++frame) {
    GraphicsControlBlock control{};
    control.DisposalMode = frame == 0 ? DISPOSE_DO_NOT : DISPOSE_BACKGROUND;
    // In hundredths of a second.
    control.DelayTime = 20;
    // Colour index 0 is see-through in the second frame only, so both the opaque and the
    // transparent case are in one file.
    control.TransparentColor = frame == 0 ? NO_TRANSPARENT_COLOR : 0;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    // A graphics control block applies to the image that follows it, so it is written ahead of
    // each image description.
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
    EGifPutImageDesc(gif, 0, 0, 4, 3, false, nullptr);
    for (int y = 0; y < 3; ++y) {
      GifPixelType line[4];
      // Diagonal stripes that move by one colour from frame to frame. The remainder keeps the
      // index inside the four-colour map: x 3, y 2 in frame 1 gives 6 % 4 = 2.
      for (int x = 0; x < 4; ++x) line[x] = static_cast<GifPixelType>((x + y + frame) % 4);
      EGifPutLine(gif, line, 4);
    }
  }
  // Writes the trailer and frees the handle; the string is a complete file only after this.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

// The PNG and JPEG are put only when their encoder succeeded. The GIF is passed on as it comes, so
// a failure there is counted by put.
void writeImages() {
  const auto image = picture(6, 4);
  if (auto png = ui::ImageCodec::encodePng(*image); png.ok()) put("image", "png-6x4-alpha", *png);
  if (auto jpeg = ui::ImageCodec::encodeJpeg(*image, 0.8); jpeg.ok()) put("image", "jpeg-6x4", *jpeg);
  put("image", "gif-two-frames", animatedGif());
}

// How the other MP3 seeds are encoded with LAME, the library the voice
// recorder's writer uses: the channels, rates and bit-rate modes a downloaded
// file may have, with the tags such files carry.
struct Encoding {
  int rate = 44100;
  int channels = 2;
  MPEG_mode mode = STEREO;
  int bitRate = 0;         // kbit/s, constant; 0 for VBR
  bool infoFrame = false;  // LAME's Xing/Info frame first, as written over the placeholder
  bool id3 = false;        // an ID3v2 tag before the frames and an ID3v1 tag after them
};

// Encodes a two-tone signal in one go: settings, parameters, samples, flush, then the info frame
// when asked for. Answers an empty string when LAME does not start, refuses the settings or gives
// no usable info frame.
std::string encodeTone(double seconds, const Encoding& e) {
  lame_t lame = lame_init();
  if (!lame) return {};
  lame_set_num_channels(lame, e.channels);
  lame_set_in_samplerate(lame, e.rate);
  // Set to the input rate so that LAME does not choose another and resample; the seed then has the
  // rate its name states.
  lame_set_out_samplerate(lame, e.rate);
  lame_set_mode(lame, e.mode);
  lame_set_quality(lame, 5);
  if (e.bitRate > 0) {
    lame_set_brate(lame, e.bitRate);
  } else {
    lame_set_VBR(lame, vbr_default);
    lame_set_VBR_quality(lame, 4);
  }
  // Set either way, because LAME writes this frame by default. When on, it reserves a first frame
  // as a placeholder to be filled in later.
  lame_set_bWriteVbrTag(lame, e.infoFrame ? 1 : 0);
  if (e.id3) {
    id3tag_init(lame);
    // Asks for a version 2 tag outright; LAME would otherwise leave it out when the fields fit a
    // version 1 tag.
    id3tag_add_v2(lame);
    id3tag_set_title(lame, "tone");
    id3tag_set_artist(lame, "kelpa");
    id3tag_set_year(lame, "2026");
  }
  // Checks and fixes the settings, so all of them, the tag fields included, have to be given
  // before this call.
  if (lame_init_params(lame) < 0) {
    lame_close(lame);
    return {};
  }
  // Samples per channel: 0.2 s at 44100 Hz is 8820.
  const int frames = static_cast<int>(seconds * e.rate);
  std::vector<short> left(static_cast<std::size_t>(frames));
  std::vector<short> right(left.size());
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / e.rate;
    // The channels differ in pitch and loudness, so a stereo seed does not carry the same signal
    // twice. For a mono encoding LAME reads the left buffer alone.
    left[static_cast<std::size_t>(i)] = static_cast<short>(8000 * std::sin(2 * M_PI * 440 * t));
    right[static_cast<std::size_t>(i)] = static_cast<short>(6000 * std::sin(2 * M_PI * 660 * t));
  }
  // LAME's stated worst case is 1.25 bytes per sample plus 7200, and this is twice that: 8820
  // samples give 18225, so 36450 bytes.
  std::vector<unsigned char> out(static_cast<std::size_t>(1.25 * frames + 7200) * 2);
  const int written =
      lame_encode_buffer(lame, left.data(), right.data(), frames, out.data(), static_cast<int>(out.size()));
  // A negative count is a LAME error and is taken as no bytes, so that it never turns into a huge
  // length.
  std::string bytes(reinterpret_cast<const char*>(out.data()), written > 0 ? static_cast<std::size_t>(written) : 0);
  // Room for the last buffered frames and for the 128 bytes of an ID3v1 tag, both of which come
  // out of the flush.
  std::vector<unsigned char> tail(7200 + 128);
  const int flushed = lame_encode_flush(lame, tail.data(), static_cast<int>(tail.size()));
  if (flushed > 0) bytes.append(reinterpret_cast<const char*>(tail.data()), static_cast<std::size_t>(flushed));
  unsigned char frame[2880];
  // Asked for after the flush, when the totals it records are known, and before the close, which
  // frees the handle.
  const std::size_t size = e.infoFrame ? lame_get_lametag_frame(lame, frame, sizeof frame) : 0;
  lame_close(lame);
  if (!e.infoFrame) return bytes;
  if (size == 0 || size > bytes.size()) return {};
  // Lays the finished frame over the placeholder without changing the length. This holds only
  // while the placeholder is at offset 0, so infoFrame and id3 must not be set together: an ID3v2
  // tag would come first.
  bytes.replace(0, size, reinterpret_cast<const char*>(frame), size);
  return bytes;
}

// Takes the recorder's bytes so that one seed can join them to a stream of another rate and
// channel count.
void writeEncodedMp3(const std::string& voice) {
  // Kept in a variable because two later seeds are made from the same bytes.
  const std::string stereo = encodeTone(0.2, {44100, 2, STEREO, 128, false, true});
  put("mp3", "stereo-44100-cbr-id3", stereo);
  put("mp3", "mono-8000-vbr-info", encodeTone(0.5, {8000, 1, MONO, 0, true, false}));
  put("mp3", "joint-48000-vbr-info", encodeTone(0.2, {48000, 2, JOINT_STEREO, 0, true, false}));
  // A file whose format changes: the player's stream gives up at the change.
  put("mp3", "voice-then-stereo", voice + stereo);
  // The last frame cut short, as a download that ended early leaves it.
  put("mp3", "stereo-cut-mid-frame", stereo.substr(0, stereo.size() > 300 ? stereo.size() - 300 : 0));
}

// A quarter second of a 440 Hz tone through the voice recorder's writer.
void writeMp3() {
  const fs::path path = gScratch / "voice.mp3";
  auto writer = Mp3ChunkWriter::start(path.string(), Mp3ChunkWriter::Settings{});
  if (!writer.ok()) return;
  // 22050 / 4 is 5512 samples after integer division, just under a quarter second at the rate the
  // sine is computed for.
  std::vector<std::int16_t> pcm(22050 / 4);
  for (size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / 22050));
  (*writer)->append(reinterpret_cast<const uint8_t*>(pcm.data()), pcm.size() * sizeof(std::int16_t));
  (*writer)->finish(true);
  // Read after finish, so the file holds the complete recording.
  const std::string voice = readFile(path);
  put("mp3", "voice-tone", voice);
  writeEncodedMp3(voice);
}

// Writes a track node by node, then packs that same track with a picture, and last packs it under
// an entry name that climbs out of the folder. Going through the writers directly gives fixed
// contents, unlike the recorded drawing below.
void writeDrawing() {
  const fs::path folder = gScratch / "svdt";
  fs::create_directories(folder / "track" / "photo");
  const fs::path track = folder / "track" / "Track.svdt";
  {
    // The block ends the writer's life before the track is read back and packed.
    TrackFileOperation writer;
    writer.openFile(track.string(), false);
    writer.writeHeadToFile(TrackHeadValues{"20261213101500", 3, 320, 480});
    SVTimeStampNode start;
    start.setTimestamp(0);
    writer.writeANodeToFile(start);
    for (int i = 0; i < 4; ++i) {
      SVDrawNode point;
      // Points 0 to 2 have the button down and point 3 has it up, so the stroke is closed.
      point.setBtnDown(i < 3 ? 1 : 0);
      point.setColor(static_cast<std::uint8_t>(i % 8));
      point.setWidth(2);
      point.setLocation({10.5F + static_cast<float>(i) * 7, 20.25F + static_cast<float>(i) * 3});
      writer.writeANodeToFile(point);
    }
    SVPhotoNode photo;
    photo.setStartX(4), photo.setStartY(8), photo.setNWidth(6), photo.setNHeight(4);
    // A fixed number, not computed from the picture. It matches the file name here and the entry
    // name in the package, so the three have to change together.
    photo.setCrc32(0x1234ABCD), photo.setCrc32_filename("1234ABCD.jpg");
    writer.writeANodeToFile(photo);
    writer.writeANodeToFile(SVClsNode());
    SVTimeStampNode end;
    end.setTimestamp(3000);
    writer.writeANodeToFile(end);
    writer.closeFile();
  }
  // The leading byte picks the decoder: 1 for a bare track, 0 for a package.
  put("drawing", "track-strokes-photo-clear", std::string(1, '\x01') + readFile(track));

  const fs::path photo = folder / "track" / "photo" / "1234ABCD.jpg";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the zip writer reads it.
  if (auto jpeg = ui::ImageCodec::encodeJpeg(*picture(6, 4), 0.8); jpeg.ok()) std::ofstream(photo) << *jpeg;
  const fs::path package = gScratch / "20261213101500.svpk";
  ZipWriter zip;
  // The steps run in order and stop at the first failure. The package is read back only after
  // close has succeeded.
  if (zip.create(package.string()).ok() && zip.addFile(track.string(), "track/Track.svdt").ok() &&
      zip.addFile(photo.string(), "track/photo/1234ABCD.jpg").ok() && zip.close().ok())
    put("drawing", "package-track-and-photo", std::string(1, '\x00') + readFile(package));
  // An entry name that would leave the folder: refused as a whole.
  ZipWriter unsafe;
  const fs::path escaping = gScratch / "escaping.svpk";
  if (unsafe.create(escaping.string()).ok() && unsafe.addFile(track.string(), "../Track.svdt").ok() &&
      unsafe.close().ok())
    put("drawing", "package-name-leaving-folder", std::string(1, '\x00') + readFile(escaping));
}

// A drawing recorded on the board as the annotate screen records one: a photo
// fixed in first, a pen stroke, an eraser stroke, a clear, time marks, and
// the voice of the microphone stand-in; the package and its track file.
void writeRecordedDrawing() {
  // From here on time moves only when tick advances it, so the recording does not depend on the
  // machine's speed. The clock stays manual for the rest of the run.
  rt::Clock::shared().setManual(true);
  // Has to be in place before the recording starts, so that the sound comes from a generated 440
  // Hz tone and not from a microphone.
  media::AudioInput::setSourceMaker(
      [](const media::PcmFormat& f) { return std::make_unique<media::ToneSource>(440, 0.5, f.sampleRate); });
  const fs::path photo = gScratch / "photo.png";
  if (auto png = ui::ImageCodec::encodePng(*picture(6, 4)); png.ok()) std::ofstream(photo, std::ios::binary) << *png;
  auto board = ui::View::make<DrawingBoard>({0, 0, 160, 120});
  // One step is 20 ms: move the clock, wait for the board's worker queue to get through what it
  // holds, then run what is waiting on the main loop. The empty block passed to sync is there only
  // for the wait. All the calls below add up to 28 steps, or 560 ms.
  auto tick = [&board](int count) {
    for (int i = 0; i < count; ++i) {
      rt::Clock::shared().advance(std::chrono::milliseconds(20));
      if (auto queue = board->workerQueue()) queue->sync([] {});
      rt::RunLoop::main().drain();
    }
  };
  board->setBPipMessage(true);
  board->setSvColorIndex(2);
  board->startRecordWithBackgroundImage(photo.string(), {4, 4, 24, 16});
  ui::TouchSimulator finger(board);
  finger.touchDown({20, 30});
  // Seven moves, from x 30 to 120, with y going from 33 to 42, each followed by one step so that
  // they get different times.
  for (int x = 30; x <= 120; x += 15) {
    finger.moveTo({static_cast<double>(x), 30 + x / 10.0});
    tick(1);
  }
  finger.touchesUp();
  tick(4);
  // The stroke after this is the eraser's.
  board->setDrawType(0);
  finger.touchDown({60, 10});
  finger.moveTo({60, 80});
  tick(3);
  finger.touchesUp();
  board->clearPoint();
  tick(14);
  // Both the package and the track file are read only after the recording has ended.
  board->endRecord();
  put("drawing", "package-recorded", std::string(1, '\x00') + readFile(board->packagePath()));
  put("drawing", "track-recorded", std::string(1, '\x01') + readFile(TrackPackage::trackFolder() / "Track.svdt"));
}

void writeArchives() {
  // Comes before the first archive, so the chat models are registered by the time they are
  // archived.
  registerChatClasses();
  auto text = std::make_shared<SVChatMsgTextInfoModel>();
  text->strContent = "明天早上八点在校门口集合 🙂";
  put("archive", "text-content", rt::KeyedArchiver::archivedData(std::shared_ptr<const rt::Codable>(text)));
  auto location = std::make_shared<SVChatLocationModel>();
  location->strLebel = "实验小学";
  location->dLatitude = 31.2304;
  location->dLongitude = 121.4737;
  location->iScale = 15;
  location->mapImage = picture(3, 2);
  location->strMapImagePath = "map/31.2304_121.4737.png";
  put("archive", "location-with-map", rt::KeyedArchiver::archivedData(std::shared_ptr<const rt::Codable>(location)));
  // Reuses the two models above, so the list holds the same text and the same location with its
  // map picture.
  put("archive", "list-of-two",
      rt::KeyedArchiver::archivedData(std::vector<std::shared_ptr<rt::Codable>>{text, location}));
}

void writeUpdateDocuments() {
  auto fields = backend::UpdateDocumentRoutes::defaultDocument();
  put("updatexml", "served-default", backend::UpdateDocumentRoutes::documentWithFields(fields));
  // Changes four fields of the default document and keeps the others, so the second seed differs
  // from the first only there.
  fields["version"] = "2.1.0003";
  fields["minVersion"] = "2.1.0000";
  fields["minOsVersion"] = "9.0";
  // Text outside ASCII with an ampersand, which XML cannot hold bare.
  fields["releaseNotes"] = "修复了若干问题 & 提升稳定性";
  put("updatexml", "forced-with-os", backend::UpdateDocumentRoutes::documentWithFields(fields));
}

void writeNotices() {
  // 1002: a relation notice as the server pushes it (a group join, with people).
  const rt::Json relation = {
      {"msgId", "n-2026-0001"},
      {"msgType", "105"},
      {"msgTime", 1765620000.5},
      {"msgTitle", "入群通知"},
      {"isRead", false},
      {"msgDesc", {{"qunId", 300}, {"qunType", 1}, {"qunName", "三年级二班家长群"}}},
      {"optUsers", rt::Json::array({{{"userId", 42}, {"userName", "王老师"}}})},
      {"reoptUsers", rt::Json::array({{{"userId", 43}, {"userName", "李明"}, {"role", 2}}})}};
  // The leading byte is 0 for relation notices, 1 for friend-zone ones and 2 for a location.
  put("notice", "relation-join-group", std::string(1, '\x00') + relation.dump());
  const rt::Json friendRequest = {{"msgId", "n-2026-0002"}, {"msgType", 901}, {"msgTime", 1765620100},
                                  {"msgDesc", {{"role", 3}}},
                                  {"optUsers", rt::Json::array({{{"userId", 44}, {"userName", "张华"}}})}};
  // The same kind with fewer fields, and with msgType as a number where the first notice has a
  // string, so both forms are seeded.
  put("notice", "relation-friend-request", std::string(1, '\x00') + friendRequest.dump());
  // 1003: friend-zone notices (a comment and a praise).
  const rt::Json friendZone = rt::Json::array(
      {{{"messageID", "c1"}, {"parentID", "p9"}, {"type", 1}, {"userID", "44"}, {"avatar", "http://img/a.jpg"}},
       {{"messageID", "r2"}, {"parentID", "p9"}, {"type", 3}, {"userID", "45"}}});
  put("notice", "friendzone-comment-and-praise", std::string(1, '\x01') + friendZone.dump());
  // 1006: a location message.
  const rt::Json where = {{"actionType", 3}, {"userId", 7},        {"time", "1765620200"},
                          {"latitude", 31.2}, {"longitude", 121.5}, {"phone", "13800000000"}};
  put("notice", "location-alarm", std::string(1, '\x02') + where.dump());
}

// The server addresses in the replies below pass through this; their other fields go in plain.
std::string enciphered(const std::string& text) {
  return Arc4Util::encodeArc4_data(text, Arc4Util::getArc4PasswordType());
}

// Puts the encoded message behind its leading byte. pick is the byte's value, 0 to 6, and not a
// digit character. A message that does not encode leaves no seed.
template <typename T>
void putReply(const std::string& name, char pick, const T& message) {
  auto bytes = wire::WireMessage::encode(message);
  if (bytes.ok()) put("imreply", name, std::string(1, pick) + *bytes);
}

void writeImReplies() {
  wire::loginAck login;
  login.set_dwresult(0);
  login.set_straccesstoken("a3f1c2d4e5");
  login.set_dwexpiresin(7200);
  login.set_strrefreshtoken("r9b8c7d6");
  login.set_stropenid("openid-42");
  login.set_strtokentype("bearer");
  putReply("login-accepted", 0, login);
  // A new message, so nothing set for the accepted login carries over; it holds the result code
  // alone.
  wire::loginAck refused;
  refused.set_dwresult(4101);
  putReply("login-unknown-user", 0, refused);

  wire::getServerListAck list;
  list.set_dwresult(0);
  list.set_bytestcpconserver(enciphered("127.0.0.1:9364"));
  list.set_bytesmessagestoretcpserver(enciphered("127.0.0.1:9400"));
  list.set_bytesmessagestorehttpserver(enciphered("127.0.0.1:0"));
  putReply("server-list", 1, list);

  wire::ServiceEnterAck services;
  for (auto key : {wire::kServiceKeyBigFile, wire::kServiceKeyFriendFile, wire::kServiceKeySmallFile}) {
    // The new entry belongs to the message and must not be deleted here.
    auto* server = services.add_servers();
    server->set_strkey(std::string(key));
    server->set_bytesservers(enciphered("127.0.0.1:24568,127.0.0.1:1"));
  }
  putReply("service-query", 2, services);
  // The same bytes under another leading byte, as two of the decoders take this message type.
  putReply("file-server-entry", 5, services);

  wire::UploadFileAck stored;
  stored.set_dwresult(0);
  stored.set_strfilekey("2026/12/13/f0e1d2c3.jpg");
  putReply("upload-stored", 3, stored);
  // The counterpart of the stored reply: a size already held, 4096, and no file key.
  wire::UploadFileAck resume;
  resume.set_dwresult(0);
  resume.set_ddwexistfilesize(4096);
  putReply("upload-resume-at", 3, resume);

  wire::FileTaskDownLoadResponse download;
  download.set_dwresult(0);
  download.set_ddwfilesize(5120);
  download.set_strfilemd5("9e107d9d372bb6826bd81d3542a419d6");
  download.set_dwfileverifycode(123456);
  putReply("download-head", 4, download);
  // Carries the file's bytes inside the reply, where the download reply above has only size,
  // checksum and verify code.
  wire::FileTaskDownLoadResponse thumbnail;
  thumbnail.set_dwresult(0);
  if (auto jpeg = ui::ImageCodec::encodeJpeg(*picture(6, 4), 0.6); jpeg.ok()) thumbnail.set_bytesfilecontent(*jpeg);
  putReply("thumbnail-whole", 6, thumbnail);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kelpa_fuzz_seeds <fuzz/corpus folder>\n";
    return 2;
  }
  gCorpus = argv[1];
  std::string pattern = (fs::temp_directory_path() / "kelpa-fuzz-seeds-XXXXXX").string();
  // mkdtemp replaces the six X characters in place and creates the folder, so it needs a writable
  // buffer, and pattern holds the real path only afterwards.
  if (!mkdtemp(pattern.data())) return 1;
  gScratch = pattern;
  // The board's working folders go to the scratch folder too.
  setenv("KELPA_HOME", (gScratch / "home").c_str(), 1);
  writeImages();
  writeMp3();
  writeDrawing();
  writeRecordedDrawing();
  writeArchives();
  writeUpdateDocuments();
  writeNotices();
  writeImReplies();
  std::error_code error;
  // The error_code form does not throw, so a folder that cannot be removed leaves the exit status
  // as it is.
  fs::remove_all(gScratch, error);
  return gFailures == 0 ? 0 : 1;
}
