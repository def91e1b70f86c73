/*
 * Shares out rasterising across calls by keeping a half-drawn raster inside its job. Step works on
 * the front job until it is done or the budget is spent, and the next Step resumes it there.
 * TakeNow pulls a job out of the middle, taking along what was already drawn. Jobs hold weak
 * references, so waiting here keeps no picture alive.
 */
#include "platform/render/warm_up_queue.hpp"

#include <algorithm>

namespace orchard {

void WarmUpQueue::Add(const std::shared_ptr<const SpritePicture>& picture, int step, float scale) {
  // The id is stored beside the weak reference, so a job can be matched without locking its
  // picture.
  if (picture && !Has(picture->id(), step)) jobs_.push_back({picture, picture->id(), step, scale, nullptr});
}

bool WarmUpQueue::Has(uint64_t pictureId, int step) const {
  return std::any_of(jobs_.begin(), jobs_.end(), [&](const Job& job) { return job.id == pictureId && job.step == step; });
}

std::vector<WarmUpQueue::Ready> WarmUpQueue::Step() {
  std::vector<Ready> ready;
  long left = pixelsPerStep_;
  pixelsOfLastStep_ = 0;
  while (left > 0 && !jobs_.empty()) {
    Job& job = jobs_.front();
    std::shared_ptr<const SpritePicture> picture = job.picture.lock();
    if (!picture) {
      jobs_.pop_front();
      continue;
    }
    // Costs nothing from the budget, so it never ends the loop.
    if (!picture->isVector()) {
      // Decoded already: nothing to rasterise.
      ready.push_back({picture, job.step, picture->Pixels(job.scale)});
      jobs_.pop_front();
      continue;
    }
    if (!job.raster) {
      try {
        job.raster = picture->StartRaster(job.scale);
      } catch (...) {
        // Dropped before rethrowing, or the next Step would meet the same failure at the front.
        jobs_.pop_front();
        throw;
      }
    }
    SvgRaster& raster = *job.raster;
    // Whole bands that fit what is left; a band larger than the whole budget gets a step of its own.
    const long bandPixels = static_cast<long>(raster.width()) * SvgRaster::kBandRows;
    // With 100000 pixels left and bands of 30000, three bands are drawn; the remaining 10000 fit
    // none, so the loop stops below.
    long bands = left / bandPixels;
    if (bands == 0 && pixelsOfLastStep_ > 0) break;
    const int before = raster.rowsDrawn();
    raster.DrawRows(static_cast<int>(std::clamp<long>(bands, 1, raster.height())) * SvgRaster::kBandRows);
    const long spent = static_cast<long>(raster.rowsDrawn() - before) * raster.width();
    left -= spent;
    pixelsOfLastStep_ += spent;
    if (raster.done()) {
      ready.push_back({picture, job.step, raster.Finish()});
      jobs_.pop_front();
    }
  }
  return ready;
}

std::optional<Image> WarmUpQueue::TakeNow(uint64_t pictureId, int step) {
  auto found = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& job) { return job.id == pictureId && job.step == step; });
  if (found == jobs_.end()) return std::nullopt;
  // Everything needed is taken out first, because erase destroys the job.
  std::shared_ptr<const SpritePicture> picture = found->picture.lock();
  std::unique_ptr<SvgRaster> raster = std::move(found->raster);
  const float scale = found->scale;
  jobs_.erase(found);
  if (!picture) return std::nullopt;
  if (raster) return raster->Finish();
  return picture->Pixels(scale);
}

}  // namespace orchard
