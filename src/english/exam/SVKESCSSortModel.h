#pragma once

// SVKESCSSortModel: one question group of a mock-exam paper as the device
// keeps it in the paper's archive ("savePeper.archiver", root key
// "paperData"): the group's fields under their own keys, "types" and "kind"
// as integers, the questions as JSON and the picture as bytes. Converts to
// and from ListeningQuestionGroup, which the exam and the review work on.
// registerClass() makes the class known to the unarchiver (idempotent).
// Plain data; one thread at a time.

#include <memory>
#include <string>

#include "english/exam/ListeningQuestionGroup.h"
#include "platform/runtime/storage/Codable.h"

class SVKESCSSortModel : public rt::Codable {
 public:
  static constexpr const char* kClassName = "SVKESCSSortModel";

  static void registerClass();
  static std::shared_ptr<SVKESCSSortModel> fromGroup(const ListeningQuestionGroup& group);
  ListeningQuestionGroup toGroup() const;

  std::string className() const override { return kClassName; }
  void encodeWithCoder(rt::KeyedArchiver& coder) const override;
  void initWithCoder(rt::KeyedUnarchiver& coder) override;

  int types = 0;
  rt::Json questionArray = rt::Json::array();
  std::string topic;
  std::string content;
  std::string attachment;
  std::string scene;
  int kind = 0;
  std::string picture;  // encoded image bytes; empty when none was fetched
};
