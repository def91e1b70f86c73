#pragma once
// The eleven public methods every host activity offers, by their exact names. "GameVideo1" takes one
// text argument (the advert kind's number in decimal); the others take none.

#include <string_view>

namespace orchard::host_methods {

inline constexpr std::string_view kRewardedVideo = "GameVideo1";
inline constexpr std::string_view kInterstitial = "ChaPing";
inline constexpr std::string_view kButtonInterstitial = "BtnChaPing";
inline constexpr std::string_view kCustomerService = "KeFu";
inline constexpr std::string_view kMoreGames = "MoreGame";
inline constexpr std::string_view kExit = "GameToAndroidExit";
inline constexpr std::string_view kTimedAdvert = "TimerAD";
inline constexpr std::string_view kDeleteAllAdverts = "DeleteAllAD";
inline constexpr std::string_view kBanner = "ShowBanner";
inline constexpr std::string_view kVersion = "Version";
inline constexpr std::string_view kPrivacy = "showPrivacy";

// The host's answer to a rewarded video watched to the end, sent with the kind's number.
inline constexpr std::string_view kAdSuccessMessage = "AdSuccessCallBack";

}  // namespace orchard::host_methods
