#pragma once

// ExamFolders: where a mock exam keeps its files below the module's folder.
// Prompts lie in "audio/simulation"; a paper's audio and archive under
// "paper/<book>/<chapter>" and a pupil's answers and recordings under
// "answer/<user>/<homework>" below it, so that a paper and an answer folder
// never share a path. Download keys are paths below the prompt folder; a
// prompt key has no folder of its own. Plain functions.

#include <filesystem>
#include <string>

namespace ExamFolders {

std::filesystem::path promptFolder(const std::filesystem::path& moduleFolder);
std::filesystem::path paperFolder(const std::filesystem::path& moduleFolder, int bookId, int chapterId);
std::filesystem::path answerFolder(const std::filesystem::path& moduleFolder, int userId, int doWorkId);

// Keys of a paper's group audio and question audio (below the prompt folder).
std::string groupAudioKey(int bookId, int chapterId, int group);
std::string questionAudioKey(int bookId, int chapterId, int group, int question);
// "/startTest.mp3", "/L1.mp3", ...: a key directly in the prompt folder.
bool isPromptKey(const std::string& key);
// Where a downloaded key is written; empty for a key that would leave the folder.
std::filesystem::path fileOfKey(const std::filesystem::path& moduleFolder, const std::string& key);

// "2_0.mp3": the recording of a question, in the answer folder.
std::string recordingName(int group, int question);

// The address of an audio value: a full address as it is, an upload path on
// the file host, a bare name on the audio host as "<name>.mp3".
std::string audioLocation(const std::string& value, const std::string& fileHostBase, const std::string& audioHostBase);

}  // namespace ExamFolders
