/*
 * Turns the option's text, the kind of run and the build's default into a plan for the score
 * server. ParseScoreServerValue checks what the command line gave, and PlanScoreServer then picks
 * the server, checking the build's default only when it is used.
 */
#include "game/ranking/score_server_choice.hpp"

#include <stdexcept>

#ifndef ORCHARD_SCORE_SERVER_URL
#define ORCHARD_SCORE_SERVER_URL ""
#endif

namespace orchard {
namespace {

[[noreturn]] void Fail(std::string_view option, const std::string& problem) {
  throw std::invalid_argument(std::string(option) + ": " + problem);
}

}  // namespace

std::string ParseScoreServerUrl(std::string_view option, std::string_view text) {
  std::string url(text);
  const std::size_t schemeEnd = url.find("://");
  const std::string scheme = schemeEnd == std::string::npos ? "" : url.substr(0, schemeEnd);
  if (scheme != "http" && scheme != "https")
    Fail(option, "'" + url + "' is not an http:// or https:// address (or \"embedded\")");
  // Read as unsigned, bytes above 0x7f do not turn negative and so do not count as blanks.
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7f || c == '?' || c == '#')
      Fail(option, "'" + url + "' holds a blank, a control character, a query or a fragment");
  const std::size_t hostStart = schemeEnd + 3;
  if (hostStart >= url.size() || url[hostStart] == '/') Fail(option, "'" + url + "' names no host");
  if (url.back() != '/') url += '/';
  return url;
}

ScoreServerChoice ParseScoreServerValue(std::string_view option, std::string_view text) {
  if (text == "embedded") return {ScoreServerChoice::Kind::Embedded, ""};
  return {ScoreServerChoice::Kind::Url, ParseScoreServerUrl(option, text)};
}

std::string_view BuildScoreServerUrl() { return ORCHARD_SCORE_SERVER_URL; }

ScoreServerPlan PlanScoreServer(const ScoreServerChoice& choice, bool headless, std::string_view buildDefault) {
  using Kind = ScoreServerPlan::Kind;
  switch (choice.kind) {
    case ScoreServerChoice::Kind::Offline:
      return {Kind::Offline, ""};
    case ScoreServerChoice::Kind::Url:
      // Copied without a check: choice.url must already have come through ParseScoreServerUrl.
      return {Kind::Url, choice.url};
    case ScoreServerChoice::Kind::Embedded:
      return {Kind::Embedded, ""};
    case ScoreServerChoice::Kind::Default:
      break;
  }
  // Tested before the build's default is parsed, so a malformed default cannot make a headless run
  // throw.
  if (headless) return {Kind::Offline, ""};
  if (buildDefault.empty()) return {Kind::Embedded, ""};
  return {Kind::Url, ParseScoreServerUrl("ORCHARD_SCORE_SERVER_URL", buildDefault)};
}

}  // namespace orchard
