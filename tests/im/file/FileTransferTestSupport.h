#pragma once

// Shared by the file-transfer tests: the IM stand-in of ImBackendFixture and
// its file service, models wired to an Outcome that records what the
// blocks heard (on the main thread), and bounded waits that pump the main
// queue.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "im/file/SVFileTransfer.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "tests/im/core/SocketTestSupport.h"
#include "tools/backend/im/ImBackend.h"
#include "tools/backend/im/ImFileService.h"

// Filled by the blocks of a model, which hold it by reference, so it must outlive the transfer.
struct TransferOutcome {
  std::optional<rt::Status> error;
  bool succeeded = false;
  std::vector<float> progress;
  std::vector<std::string> order;  // "progress", "success", "error" as they came
  // Without success blocks a finished download leaves this false, as nothing sets succeeded; such
  // tests wait with waitForIdle() instead.
  bool ended() const { return succeeded || error.has_value(); }
};

class FileTransferFixture : public ImBackendFixture {
 protected:
  void SetUp() override {
    ImBackendFixture::SetUp();
    // A failed assertion in the base SetUp returns only from that function, so the back end is
    // checked again before it is used.
    ASSERT_TRUE(backend_);
    files_ = &backend_->fileService();
  }

  // Cancels what is left and pumps for up to 5 seconds, so that tasks can wind down while the back
  // end still exists and do not run on into the next test.
  void TearDown() override {
    auto queue = SVFileTransfer::sharedInstance()->transferQueue();
    queue->cancelAllOperations();
    rt::RunLoop::main().runUntil([&] { return queue->operationCount() == 0; }, std::chrono::seconds(5));
  }

  // Sets what uploads and downloads have in common: identity, token and blocks. Direction, server
  // and path are added by the two functions below.
  SVFileTransferModel::Ptr model(TransferOutcome& outcome, bool withSuccessBlocks = true) const {
    auto m = SVFileTransferModel::create();
    m->clientID = kClientID;
    m->clientKey = "key";
    m->openID = token_.openID;
    m->accessToken = token_.accessToken;
    m->terminalType = 2;
    m->fromUserID = kUserID;
    m->toUserID = 7;
    m->fromAppID = 2001;
    m->toAppID = 2001;
    m->strBusinessName = "kelpa";
    m->modelError = [&outcome](const SVFileTransferModel::Ptr&, const rt::Status& e) {
      outcome.error = e;
      outcome.order.push_back("error");
    };
    m->progress = [&outcome](const SVFileTransferModel::Ptr&, float f) {
      outcome.progress.push_back(f);
      outcome.order.push_back("progress");
    };
    if (withSuccessBlocks) {
      auto success = [&outcome](const SVFileTransferModel::Ptr&) {
        outcome.succeeded = true;
        outcome.order.push_back("success");
      };
      // One block serves both directions; order therefore shows "success" without saying which
      // kind.
      m->uploadSuccessedBlock = success;
      m->downloadSuccessedBlock = success;
    }
    return m;
  }

  // Uploads start at the entry server and carry no key, while downloads go straight to the file
  // server with one.
  SVFileTransferModel::Ptr uploadModel(TransferOutcome& outcome, const std::filesystem::path& path) const {
    auto m = model(outcome);
    m->type = SVFileTransferModel::kTypeUpload;
    m->enterHostName = files_->entryServer().host();
    m->enterHostPort = files_->entryServer().port();
    m->strFileTypeKey = "bigfile";
    m->iCneedcache = 1;
    m->fileType = 1;
    m->localPath = path.string();
    m->fileName = path.filename().string();
    return m;
  }

  SVFileTransferModel::Ptr downloadModel(TransferOutcome& outcome, const std::string& key,
                                         const std::filesystem::path& path, bool withSuccessBlocks = true) const {
    auto m = model(outcome, withSuccessBlocks);
    m->type = SVFileTransferModel::kTypeDownload;
    m->fileHostName = files_->fileServer().host();
    m->fileHostPort = files_->fileServer().port();
    m->key = key;
    m->localPath = path.string();
    return m;
  }

  // Pumps the main queue until the condition holds (bounded, real time).
  static bool pumpUntil(const std::function<bool()>& condition) {
    return rt::RunLoop::main().runUntil(condition, std::chrono::seconds(10));
  }
  // Pumps until the transfer queue is empty, i.e. every task has ended, then
  // runs the blocks they left on the main queue.
  static bool waitForIdle() {
    auto queue = SVFileTransfer::sharedInstance()->transferQueue();
    if (!pumpUntil([&] { return queue->operationCount() == 0; })) return false;
    // What the tasks handed to the main queue before they ended.
    rt::RunLoop::main().drain();
    return true;
  }

  // Makes repeatable test content; another seed gives other bytes. Multiplying by 131 alone would
  // repeat every 256 bytes, and i / 251 breaks that: with seed 1, byte 0 is 7 but byte 256 is 8,
  // so a block written at the wrong offset shows up.
  static std::string pattern(size_t size, unsigned seed = 1) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + seed * 7 + i / 251) & 0xFF);
    return bytes;
  }
  static std::filesystem::path writeFile(const std::string& name, const std::string& bytes) {
    auto path = rt::Home::shared().documents() / name;
    // The temporary stream closes at the end of the statement, so the file is flushed before its
    // path is returned. An existing file of that name is replaced.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // Keeps a file that cannot be opened (no value) apart from an empty one (an empty string).
  static std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static backend::ImStoredFile storedFile(std::string key, std::string bytes, std::string md5 = {},
                                          std::optional<std::string> thumbnail = std::nullopt) {
    backend::ImStoredFile file;
    file.key = std::move(key);
    file.bytes = std::move(bytes);
    file.md5 = std::move(md5);
    file.thumbnail = std::move(thumbnail);
    return file;
  }
  static backend::ImFaults faults(const std::function<void(backend::ImFaults&)>& set) { return imFaults(set); }
  size_t framesOf(backend::ImFrameServer& server, wire::CommandId command) const {
    return server.receivedCount(command);
  }

  backend::ImFileService* files_ = nullptr;  // the backend's
};
