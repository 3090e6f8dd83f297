/*
 * Turns sentence scores into verdicts and collects them into attempt records. Each sentence ends
 * in judge or skip, which append to the score, path and time lists together, so one index means
 * the same sentence in all three. endAttempt then packs the lists into a record, re-sorts the
 * records and advances the attempt number that recordingPath puts into file names.
 */
#include "english/readaloud/ReadAloudAttempts.h"

#include <algorithm>
#include <cmath>

#include "english/readaloud/WordReadAloudScoring.h"

namespace {

std::string roundedUp(double score) { return std::to_string(WordReadAloudScoring::roundedUp(score)); }

double averageOf(const std::vector<std::string>& scores) {
  if (scores.empty()) return 0;
  double sum = 0;
  // Text that does not start with a number counts as 0 but still divides the sum.
  for (const auto& s : scores) sum += std::strtod(s.c_str(), nullptr);
  return sum / static_cast<double>(scores.size());
}

}  // namespace

std::filesystem::path ReadAloudAttempts::recordingPath(int readCount, int index) const {
  return oralFilePath_ /
         (std::to_string(readNum_) + "_" + std::to_string(readCount) + "_" + std::to_string(index) + ".mp3");
}

ReadAloudVerdict ReadAloudAttempts::judge(double score, int readCount, int index, double preScore, long seconds) {
  // NaN is tested apart because std::clamp would let it through.
  const double x = std::isnan(score) ? 0.0 : std::clamp(score, 0.0, 100.0);
  ReadAloudVerdict verdict;
  // A weak first try (try 0) enters nothing in the lists, so the same sentence can be judged again
  // as try 1.
  if (x < 60 && readCount < 1) {
    verdict.sound = "let_try_again";
    verdict.situation = 1;
    return verdict;
  }
  verdict.entered = true;
  if (x < 60) {
    verdict.sound = "you_can_do_better";
    verdict.situation = 2;
    // Score and path must come from the same try. With a first try of 55 and a second of 40,
    // preScore 55 is entered with the path of try 0; at equal scores the later try is kept.
    const bool better = x >= preScore;
    pathArray_.push_back(recordingPath(better ? readCount : readCount - 1, index).string());
    scoreArray_.push_back(roundedUp(better ? x : preScore));
  } else {
    verdict.sound = x < 85 ? "good_job" : "excellent";
    verdict.situation = x < 85 ? 3 : 4;
    pathArray_.push_back(recordingPath(readCount, index).string());
    scoreArray_.push_back(roundedUp(x));
  }
  timeArray_.push_back(std::max(0L, seconds));
  return verdict;
}

void ReadAloudAttempts::skip() {
  // Placeholders keep the three lists equally long; the 0 lowers the attempt's average.
  pathArray_.push_back("error");
  scoreArray_.push_back("0");
  timeArray_.push_back(0);
}

rt::Json ReadAloudAttempts::endAttempt() {
  // Scores "80", "85" and "86" average 83.67 and are stored as 84.
  rt::Json record = {{"averageScoreNum", std::ceil(averageOf(scoreArray_))},
                     {"scoreArray", scoreArray_},
                     {"pathArray", pathArray_},
                     {"timeArray", timeArray_}};
  // A copy is stored, so the caller gets the attempt just ended even when sorting puts another one
  // first.
  resultArray_.push_back(record);
  sortBestFirst(resultArray_);
  ++readNum_;
  resetLists();
  return record;
}

void ReadAloudAttempts::resetLists() {
  scoreArray_.clear();
  pathArray_.clear();
  timeArray_.clear();
}

void ReadAloudAttempts::resetRound() {
  resetLists();
  resultArray_ = rt::Json::array();
  readNum_ = 0;
}

double ReadAloudAttempts::resultMaxScore() const { return averageOf(scoreArray_); }

double ReadAloudAttempts::maxAverageScore() const {
  if (resultArray_.empty()) return 0;
  return std::ceil(resultArray_[0].value("averageScoreNum", 0.0));
}

void ReadAloudAttempts::sortBestFirst(rt::Json& records) {
  if (!records.is_array()) return;
  auto averageOfRecord = [](const rt::Json& r) {
    auto it = r.is_object() ? r.find("averageScoreNum") : r.end();
    return r.is_object() && it != r.end() && it->is_number() ? it->get<double>() : 0.0;
  };
  std::vector<rt::Json> sorted(records.begin(), records.end());
  // Stability matters for ties: a new record is appended last, so an earlier attempt with the same
  // average stays ahead of it.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](const rt::Json& a, const rt::Json& b) { return averageOfRecord(a) > averageOfRecord(b); });
  records = rt::Json(sorted);
}
