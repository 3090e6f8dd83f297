/*
 * Hands a replay its nodes one batch at a time. open reads the header and then the first batch, in
 * that order because both move through the same file; current refills once redrawStep_ has passed
 * the batch. The first null node drops the reader and marks the end until open is called again.
 */
#include "drawing/board/TrackNodeQueue.h"

#include "drawing/board/TrackFileOperation.h"

TrackNodeQueue::TrackNodeQueue() = default;
TrackNodeQueue::~TrackNodeQueue() = default;

TrackFileHead TrackNodeQueue::open(const std::string& path) {
  arrNode_.clear();
  redrawStep_ = 0;
  endFalg_ = 0;
  trackFileOperation_ = std::make_unique<TrackFileOperation>();
  trackFileOperation_->openFile(path, true);
  const TrackFileHead head =
      trackFileOperation_->isOpen() ? trackFileOperation_->getHeadFromFile() : TrackFileHead{};
  readBatch();
  return head;
}

void TrackNodeQueue::readBatch() {
  while (trackFileOperation_ && arrNode_.size() < kBatchNodes) {
    auto node = trackFileOperation_->getSvNodeFromFile();
    if (!node) {
      endFalg_ = kFileEnded;
      trackFileOperation_.reset();  // closes the file
      break;
    }
    arrNode_.push_back(std::move(node));
  }
  if (!trackFileOperation_) endFalg_ = kFileEnded;
}

void TrackNodeQueue::readNodeFromFile() {
  if (endFalg_ == kFileEnded || redrawStep_ < arrNode_.size()) return;
  arrNode_.clear();
  redrawStep_ = 0;
  readBatch();
}

std::shared_ptr<SVBaseNode> TrackNodeQueue::current() {
  readNodeFromFile();
  if (redrawStep_ >= arrNode_.size()) return nullptr;
  return arrNode_[redrawStep_];
}

void TrackNodeQueue::insertAfterCurrent(const std::vector<std::shared_ptr<SVBaseNode>>& nodes) {
  // Needs a current node, as redrawStep_ + 1 may not exceed the size. At step 0, two fillers take
  // places 1 and 2.
  arrNode_.insert(arrNode_.begin() + static_cast<std::ptrdiff_t>(redrawStep_ + 1), nodes.begin(),
                  nodes.end());
}
