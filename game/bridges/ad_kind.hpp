#pragma once
// The advert kinds the bridge asks the host for, their names, and the one parser of the kind number the
// host sends back as text.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace orchard {

enum class AndroidToolEnum : int32_t {
  None = 0,        // no kind; has a callback entry like every kind, never requested
  VideoClick = 1,  // a rewarded video requested by a button
};

// Every kind, in declaration order.
inline constexpr AndroidToolEnum kAndroidToolKinds[] = {AndroidToolEnum::None, AndroidToolEnum::VideoClick};

// "None", "VideoClick"; the number in decimal for a value outside the enumeration.
std::string NameOf(AndroidToolEnum kind);

// The host's kind text as a decimal 32-bit integer: white space around it and one leading sign are
// allowed; anything else (empty, letters, a fraction, out of range) is no number.
std::optional<int32_t> ParseAdKindNumber(std::string_view text);

// A reward action run when the host reports a video watched to the end. Copies share one identity, so
// RemoveEvent finds the callback it is given; two callbacks made apart differ even when they do the
// same. An empty callback does nothing.
class AdCallBack {
 public:
  AdCallBack() = default;
  explicit AdCallBack(std::function<void()> action)
      : action_(action ? std::make_shared<const std::function<void()>>(std::move(action)) : nullptr) {}

  void operator()() const {
    if (action_) (*action_)();
  }
  explicit operator bool() const { return action_ != nullptr; }
  friend bool operator==(const AdCallBack& a, const AdCallBack& b) { return a.action_ == b.action_; }

 private:
  std::shared_ptr<const std::function<void()>> action_;
};

}  // namespace orchard
