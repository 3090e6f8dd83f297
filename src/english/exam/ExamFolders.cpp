/*
 * Builds the folders, file names and download keys of an exam from its numbers. The key functions
 * and paperFolder use the same layout, so fileOfKey puts a paper's audio inside that paper's
 * folder. Nothing here touches the disk.
 */
#include "english/exam/ExamFolders.h"

#include <algorithm>

namespace ExamFolders {

namespace fs = std::filesystem;

fs::path promptFolder(const fs::path& moduleFolder) { return moduleFolder / "audio" / "simulation"; }

fs::path paperFolder(const fs::path& moduleFolder, int bookId, int chapterId) {
  return promptFolder(moduleFolder) / "paper" / std::to_string(bookId) / std::to_string(chapterId);
}

fs::path answerFolder(const fs::path& moduleFolder, int userId, int doWorkId) {
  return promptFolder(moduleFolder) / "answer" / std::to_string(userId) / std::to_string(doWorkId);
}

std::string groupAudioKey(int bookId, int chapterId, int group) {
  return "/paper/" + std::to_string(bookId) + "/" + std::to_string(chapterId) + "/" + std::to_string(group) + ".mp3";
}

std::string questionAudioKey(int bookId, int chapterId, int group, int question) {
  return "/paper/" + std::to_string(bookId) + "/" + std::to_string(chapterId) + "/" + recordingName(group, question);
}

bool isPromptKey(const std::string& key) {
  // "/L1.mp3" has one slash and passes; "/paper/1/2/0.mp3" has four and does not.
  return key.size() > 1 && key.front() == '/' && std::count(key.begin(), key.end(), '/') == 1;
}

fs::path fileOfKey(const fs::path& moduleFolder, const std::string& key) {
  if (key.empty() || key.front() != '/') return {};
  // Normalized before the test, so that inner steps count: "/a/../x" becomes "x" and is kept,
  // "/a/../../x" becomes "../x" and is refused.
  const fs::path relative = fs::path(key.substr(1)).lexically_normal();
  if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") return {};
  return promptFolder(moduleFolder) / relative;
}

std::string recordingName(int group, int question) {
  return std::to_string(group) + "_" + std::to_string(question) + ".mp3";
}

std::string audioLocation(const std::string& value, const std::string& fileHostBase, const std::string& audioHostBase) {
  // Tested first, so a full address that contains "UploadFile" does not get the host put in front.
  if (value.rfind("http", 0) == 0) return value;
  if (value.find("UploadFile") != std::string::npos || value.find("uploadfile") != std::string::npos) {
    return fileHostBase + value;
  }
  return audioHostBase + value + ".mp3";
}

}  // namespace ExamFolders
