// A model provider on 127.0.0.1 that speaks HTTP/1.1 from scripts: each persona is
// data (a status line, a framing, body pieces written one write each, delays and
// how the connection ends). It records every request and whether the client hung
// up before the script was done.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tessmarch::testing_support {

enum class Framing { kContentLength, kChunked, kClose };

enum class Ending {
  kFinish,  // end the body properly (last chunk, or close for a close-delimited body)
  kHang,    // keep the connection open, sending nothing, until the client leaves
  kReset,   // abort the connection with a reset
};

struct Persona {
  std::string status_line = "200 OK";  // after "HTTP/1.1 "
  std::vector<std::pair<std::string, std::string>> headers{{"Content-Type", "text/event-stream"}};
  Framing framing = Framing::kChunked;
  std::vector<std::string> pieces;  // the body, one write (one chunk when chunked) each
  std::string trailers;             // chunked only, each line ending in "\r\n"
  std::chrono::milliseconds before_head{0};
  std::chrono::milliseconds between_pieces{0};
  Ending ending = Ending::kFinish;
  // Before writing piece number `hold_before`, wait for release().
  std::optional<std::size_t> hold_before;
  // Each "@STAMP@" in a piece becomes the wall-clock time of its write, in
  // microseconds since the epoch, so a reader in another process can time it.
  bool stamp = false;
};

struct RecordedRequest {
  std::string method;
  std::string target;  // as sent
  std::vector<std::pair<std::string, std::string>> headers;  // in order
  std::string body;
  bool hung_up = false;   // the client closed before the script was done
  bool finished = false;  // the connection has ended
  std::chrono::steady_clock::time_point received;  // when the request was read
  std::optional<std::chrono::steady_clock::time_point> hung_up_at;
};

class FakeProvider {
 public:
  using Router = std::function<Persona(const RecordedRequest&)>;

  FakeProvider();
  ~FakeProvider();
  FakeProvider(const FakeProvider&) = delete;
  FakeProvider& operator=(const FakeProvider&) = delete;

  std::uint16_t port() const { return port_; }
  std::string base_url() const;

  // The persona for every following request.
  void serve(Persona persona);
  // Or choose one per request.
  void route(Router router);
  // Lets connections waiting at their hold point go on.
  void release();

  std::vector<RecordedRequest> requests() const;
  // Waits until `done` holds for the recorded requests; false on time-out.
  bool wait_for(const std::function<bool(const std::vector<RecordedRequest>&)>& done,
                std::chrono::milliseconds timeout) const;

 private:
  void accept_loop();
  void handle(int fd);
  // Waits up to `how_long` (forever when nullopt), returning early when `until`
  // holds; false when the client left or the server is stopping.
  bool linger(int fd, std::size_t index, std::optional<std::chrono::milliseconds> how_long,
              const std::function<bool()>& until);
  bool write_all(int fd, std::size_t index, std::string_view bytes);
  void mark(std::size_t index, bool hung_up);

  int listen_fd_ = -1;
  std::uint16_t port_ = 0;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  Router router_;
  std::uint64_t releases_ = 0;
  bool stopping_ = false;
  std::vector<RecordedRequest> requests_;
  std::list<std::thread> connections_;
  std::thread acceptor_;
};

// One server-sent event: "data: " + payload + a blank line.
std::string sse_data(std::string_view payload);

}  // namespace tessmarch::testing_support
