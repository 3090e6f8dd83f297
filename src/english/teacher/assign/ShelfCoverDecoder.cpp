/*
 * Decodes pictures in parallel tasks that share one Batch, kept alive by the pointer each task
 * holds. A task writes only the slot of its own index, so the slots need no lock, and an atomic
 * count finds the last task, which posts the result.
 */
#include "english/teacher/assign/ShelfCoverDecoder.h"

#include <atomic>

#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/graphics/Image.h"

namespace {

struct Batch {
  std::vector<std::string> pictures;
  std::vector<std::shared_ptr<ui::Image>> images;
  double scale = 1;
  ShelfCoverDecoder::Decoded done;
  std::atomic<std::size_t> left{0};

  // The last task to finish hands the images over.
  void finishOne(const std::shared_ptr<Batch>& self) {
    // fetch_sub() gives the count before the subtraction, so 1 marks the last. The acquire-release
    // order lets that task see the images the others stored.
    if (left.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    rt::mainQueue()->async([self] { self->done(std::move(self->images)); });
  }
};

}  // namespace

void ShelfCoverDecoder::decode(std::vector<std::string> pictures, double scale, Decoded done) {
  auto batch = std::make_shared<Batch>();
  batch->images.resize(pictures.size());
  batch->pictures = std::move(pictures);
  batch->scale = scale;
  batch->done = std::move(done);
  std::vector<std::size_t> work;
  for (std::size_t i = 0; i < batch->pictures.size(); ++i) {
    if (!batch->pictures[i].empty()) work.push_back(i);
  }
  // One more than the tasks, let go below, so that no task hands over before all are queued.
  batch->left.store(work.size() + 1, std::memory_order_relaxed);
  for (const std::size_t i : work) {
    rt::globalQueue()->async([batch, i] {
      auto image = ui::Image::imageWithData(batch->pictures[i], batch->scale);
      if (image.ok()) batch->images[i] = std::move(image.value());
      // Frees the encoded bytes at once instead of when the whole batch goes.
      std::string().swap(batch->pictures[i]);
      batch->finishOne(batch);
    });
  }
  // With nothing to decode this is the only finish, so `done` still runs.
  batch->finishOne(batch);
}
