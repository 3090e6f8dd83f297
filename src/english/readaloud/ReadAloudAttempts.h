#pragma once

// ReadAloudAttempts: the attempts of one round of paragraph practice: the
// lists of the attempt in progress (per finished sentence its score text,
// recording path and seconds), the verdict of each sentence score, and the
// attempt records kept best first. A sentence score outside 0 to 100 is
// taken as the nearest bound, so a faulty score still yields a verdict.
//
// Recordings are named per attempt ("<attempt>_<try>_<sentence>.mp3" in the
// recordings folder), so a later attempt never overwrites the files of an
// earlier, better one that may be submitted. A plain value; main thread.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/core/Json.h"

struct ReadAloudVerdict {
  std::string sound;  // the verdict sound's resource name
  int situation = 0;  // 1 try again, 2 could do better, 3 good, 4 excellent
  bool entered = false;  // the sentence is finished and entered in the lists
};

class ReadAloudAttempts {
 public:
  explicit ReadAloudAttempts(std::filesystem::path oralFilePath) : oralFilePath_(std::move(oralFilePath)) {}

  // The recording of a try of a sentence in the attempt in progress.
  std::filesystem::path recordingPath(int readCount, int index) const;

  // Judges sentence `index` scored `score` on try `readCount`; `preScore`
  // is the first try's score in follow-reading. Enters the sentence (with
  // the better of the two tries) unless it is to be tried again.
  ReadAloudVerdict judge(double score, int readCount, int index, double preScore, long seconds);
  // A sentence without reference audio that the student skipped.
  void skip();

  // Ends the attempt: its record joins the records, best first; the lists
  // start empty. Answers the record.
  rt::Json endAttempt();
  // Empties the lists of the attempt in progress.
  void resetLists();
  // A new round: no records, attempts counted from 0.
  void resetRound();

  const std::vector<std::string>& scoreArray() const { return scoreArray_; }
  const std::vector<std::string>& pathArray() const { return pathArray_; }
  const std::vector<long>& timeArray() const { return timeArray_; }
  const rt::Json& resultArray() const { return resultArray_; }
  int readNum() const { return readNum_; }
  // The mean of the attempt in progress's scores, not rounded; 0 without any.
  double resultMaxScore() const;
  // The best record's average; 0 without records.
  double maxAverageScore() const;

  // Sorts records by "averageScoreNum", highest first, keeping the order of equals.
  static void sortBestFirst(rt::Json& records);

 private:
  std::filesystem::path oralFilePath_;
  std::vector<std::string> scoreArray_;
  std::vector<std::string> pathArray_;
  std::vector<long> timeArray_;
  rt::Json resultArray_ = rt::Json::array();
  int readNum_ = 0;
};
