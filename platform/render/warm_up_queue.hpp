#pragma once
// Pictures rasterised ahead of being shown, a slice at a time: each Step rasterises bands of the pictures
// queued, in the order queued, up to a budget of pixels (at least one band, when a band is larger than the
// budget), so that no frame pays for a whole screen-sized picture. A picture wanted before its turn is finished at once by TakeNow.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "platform/image/svg_drawing.hpp"
#include "platform/render/sprite.hpp"

namespace orchard {

class WarmUpQueue {
 public:
  struct Ready {
    std::shared_ptr<const SpritePicture> picture;
    int step;  // the caller's key for the scale it was rasterised at
    Image pixels;
  };

  explicit WarmUpQueue(long pixelsPerStep) : pixelsPerStep_(pixelsPerStep) {}

  // Queued after everything queued before; a picture already queued at that step is not queued again.
  void Add(const std::shared_ptr<const SpritePicture>& picture, int step, float scale);
  bool Has(uint64_t pictureId, int step) const;
  std::size_t size() const { return jobs_.size(); }
  // The pixels rasterised by the last Step.
  long pixelsOfLastStep() const { return pixelsOfLastStep_; }

  // Rasterises up to the budget; the pictures it finished, in the order queued. Pictures no one holds any
  // more are dropped unrasterised. Throws ImageError for a picture that cannot be rasterised (it is dropped).
  std::vector<Ready> Step();
  // The picture at `step`, finished now, when it is queued (and then no longer); nothing when it is not.
  std::optional<Image> TakeNow(uint64_t pictureId, int step);

 private:
  struct Job {
    std::weak_ptr<const SpritePicture> picture;
    uint64_t id;
    int step;
    float scale;
    std::unique_ptr<SvgRaster> raster;  // made on the job's first turn
  };

  long pixelsPerStep_;
  long pixelsOfLastStep_ = 0;
  std::deque<Job> jobs_;
};

}  // namespace orchard
