#pragma once

// SVKECSXYY: the English module's session, apart from the application's:
// who uses the module (user, school, role, password), the OAuth values every
// module request carries, and the client identity that goes with them
// ("client_id" by role, "clientip" from the public-address page, looked up
// once per process). Memory only; the next entry or login overwrites it.
//
// It also owns the module's shared player: audio_Play plays MP3 bytes for a
// play button, with one progress ring (SVKECSmyCircle) moved from button to
// button and a 0.1 s progress timer; bytes that do not decode play nothing,
// leave the button alone and report false. The timer stops with the playback
// (stop, end, failure).
//
// One per process (shareSingleton), reset with the other singletons in tests.
// Main thread only; its creation and the client address are thread-safe.

#include <memory>
#include <string>
#include <string_view>

#include "im/core/OAuthQuery.h"
#include "platform/audio/AudioPlayer.h"

namespace rt {
class Timer;
}
namespace ui {
class Button;
class Image;
}  // namespace ui
class SVKECSmyCircle;

class SVKECSXYY : public audio::AudioPlayerDelegate, public std::enable_shared_from_this<SVKECSXYY> {
 public:
  static constexpr const char* kPausedImageForStatus1 = "KEsound_status_press";
  static constexpr const char* kPausedImage = "KEicon-play-1";
  static constexpr const char* kStudentClientId = "544943";
  static constexpr const char* kOtherClientId = "854201";
  // The client address when the public-address page gives none.
  static constexpr const char* kFallbackClientIp = "127.0.0.1";

  static std::shared_ptr<SVKECSXYY> shareSingleton();

  // "544943" for role 1, "854201" for every other role.
  std::string client_id() const;
  // Stored, never read: the derived value is what requests send.
  void setClient_id(std::string value) { storedClientId_ = std::move(value); }
  // The process-wide client address: looked up on the first read (blocking,
  // up to 30 s), the fallback when the lookup gives nothing, never refreshed.
  std::string clientip() const;
  void setClientip(std::string value) { storedClientIp_ = std::move(value); }

  // What the module's signed queries are filled from (the client id by role)
  // and what differs from the IM back end's (oauth_version "2.a", the client
  // address).
  OAuthValues oauthValues() const;
  OAuthQueryOptions oauthOptions() const;
  // The user-information query (the student client id whatever the role, the
  // tokens, "token_type=bearer"), without the "userid" that follows it.
  std::string userInfoQuery(OAuthQuery::Escaping escaping) const;
  // The same query of other tokens (a login's, before they are the session's).
  std::string userInfoQuery(OAuthValues tokens, OAuthQuery::Escaping escaping) const;
  // The lists' query: client id, client address, open id and access token.
  std::string listQuery() const;
  // The teacher pages' short signature, "access_token=..&clientip=1&client_id=854201".
  static std::string teacherSignature(const std::string& accessToken, OAuthQuery::Escaping escaping);

  // Plays the bytes for the button, marked with the playing image; false (and
  // nothing changed but the previous playback stopped) when they do not decode.
  bool audio_Play(const std::shared_ptr<ui::Button>& button, const std::shared_ptr<ui::Image>& playImage,
                  std::string_view audio);
  // Pauses a playback, takes the ring off and unbinds the button.
  void audio_stop();
  // The timer's tick: the ring shows the position over the duration.
  void updateProgressCircle();
  void audioPlayerDidFinishPlaying(audio::AudioPlayer& player, bool successfully) override;

  const std::shared_ptr<audio::AudioPlayer>& myPlayer() const { return myPlayer_; }
  std::shared_ptr<ui::Button> playButton() const { return playButton_; }
  const std::shared_ptr<SVKECSmyCircle>& cirle() const { return cirle_; }
  bool timerRunning() const;

  int userId = 0;
  std::string userName;
  std::string passWord;
  int schoolId = 0;
  int role = 0;
  int bookId = 0;
  std::string access_token;
  std::string openid;
  std::string expires_in;
  std::string refresh_token;
  std::string oauth_version;
  int pointNum = 0;
  int speakingNotMarkCount = 0;
  int simulationgNotMarkCount = 0;
  int status = 0;
  int playerId = 0;

 private:
  void stopTimer();

  std::shared_ptr<audio::AudioPlayer> myPlayer_;
  std::shared_ptr<ui::Button> playButton_;
  std::shared_ptr<SVKECSmyCircle> cirle_;
  std::shared_ptr<rt::Timer> timer_;
  std::string storedClientId_;
  std::string storedClientIp_;
};
