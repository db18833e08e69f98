// Why a request got no (complete) answer: the phase it was in and whether a time
// limit ended it.
#pragma once

#include <string>

namespace tessmarch::http {

enum class Phase {
  kForming,         // the request could not be formed; nothing was sent
  kConnecting,      // before the connection stood
  kWaitingForHead,  // request sent, the response head not yet complete
  kReadingBody,     // the head arrived; reading the body
};

enum class TimeLimit {
  kNone,     // not a time-out
  kConnect,  // the connect time-out
  kHead,     // the deadline for the response head
  kIdle,     // the longest gap between two pieces of the body
  kTotal,    // the deadline for the whole exchange
};

struct Failure {
  Phase phase = Phase::kForming;
  TimeLimit limit = TimeLimit::kNone;
  std::string detail;  // the transport's own text, for the log; never shown

  bool timed_out() const { return limit != TimeLimit::kNone; }
};

}  // namespace tessmarch::http
