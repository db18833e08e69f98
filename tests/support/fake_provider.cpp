/*
 * Runs a scripted HTTP/1.1 server on the loopback interface, with one thread accepting connections
 * and a further thread per connection. A connection thread reads one request, asks the router for
 * a persona, records the request, plays the script, closes the socket and marks the record
 * finished. One mutex guards the router, the records, the release counter and the stop flag. The
 * condition variable tells waiting tests that a record has changed, while connection threads
 * notice a stop or a release by polling in short slices.
 */
#include "support/fake_provider.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace tessmarch::testing_support {

namespace {

using Clock = std::chrono::steady_clock;
// The longest single poll in linger(), and a quarter of the acceptor's, so they look at the stop
// flag again after at most about 5 and 20 ms.
constexpr std::chrono::milliseconds kSlice{5};

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string hex(std::size_t n) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%zx", n);
  return buffer;
}

}  // namespace

std::string sse_data(std::string_view payload) { return "data: " + std::string(payload) + "\n\n"; }

FakeProvider::FakeProvider() {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0) throw std::runtime_error("fake provider: no socket");
  int one = 1;
  ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which getsockname() reads back below, so several
  // providers can run at once.
  addr.sin_port = 0;
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_fd_, 256) != 0)
    throw std::runtime_error("fake provider: cannot listen on 127.0.0.1");
  socklen_t len = sizeof addr;
  ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  router_ = [](const RecordedRequest&) { return Persona{}; };
  // Started last, because the thread uses the listening socket and its connections call the router
  // set just above.
  acceptor_ = std::thread([this] { accept_loop(); });
}

FakeProvider::~FakeProvider() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // The acceptor is the only thread that appends to connections_, so once it is joined the list
  // can be walked without the lock. The lock must be free by now, as the threads take it to see
  // stopping_.
  acceptor_.join();
  for (auto& t : connections_) t.join();
  ::close(listen_fd_);
}

std::string FakeProvider::base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

void FakeProvider::serve(Persona persona) {
  route([persona = std::move(persona)](const RecordedRequest&) { return persona; });
}

void FakeProvider::route(Router router) {
  std::lock_guard lock(mutex_);
  router_ = std::move(router);
}

void FakeProvider::release() {
  {
    std::lock_guard lock(mutex_);
    // A counter rather than a flag: a connection compares it with the value it saw when its
    // request was recorded, so a later request waits for a new release.
    ++releases_;
  }
  changed_.notify_all();
}

std::vector<RecordedRequest> FakeProvider::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

bool FakeProvider::wait_for(const std::function<bool(const std::vector<RecordedRequest>&)>& done,
                            std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The predicate runs with the mutex held, so it must look only at the vector it is given;
  // calling requests() from it would deadlock.
  return changed_.wait_for(lock, timeout, [&] { return done(requests_); });
}

void FakeProvider::accept_loop() {
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    pollfd p{listen_fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(kSlice.count() * 4)) <= 0) continue;
    int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    connections_.emplace_back([this, fd] { handle(fd); });
  }
}

void FakeProvider::mark(std::size_t index, bool hung_up) {
  {
    std::lock_guard lock(mutex_);
    if (hung_up) {
      // The index stays valid because records are only appended, never removed or reordered.
      requests_[index].hung_up = true;
      requests_[index].hung_up_at = Clock::now();
    }
    requests_[index].finished = true;
  }
  changed_.notify_all();
}

bool FakeProvider::linger(int fd, std::size_t index, std::optional<std::chrono::milliseconds> how_long,
                          const std::function<bool()>& until) {
  (void)index;
  const auto end = how_long ? std::optional(Clock::now() + *how_long) : std::nullopt;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return false;
      // The condition is tested under the mutex, so it may read guarded fields such as releases_
      // directly and must not lock again.
      if (until && until()) return true;
    }
    if (end && Clock::now() >= *end) return true;
    pollfd p{fd, POLLIN | POLLRDHUP, 0};
    auto slice = kSlice;
    // Rounding up turns a remainder of 0.4 ms into a 1 ms poll instead of a busy loop of zero
    // waits. If the deadline passes just after the check above, the floor of 0 below keeps the
    // timeout from going negative, which poll() takes as no limit.
    if (end) slice = std::min(slice, std::chrono::ceil<std::chrono::milliseconds>(*end - Clock::now()));
    if (::poll(&p, 1, static_cast<int>(std::max<long>(0, slice.count()))) > 0) {
      char scratch[256];
      // Anything after the request is unexpected; an end of stream is the client leaving.
      if (p.revents & (POLLHUP | POLLERR | POLLRDHUP)) return false;
      if (::recv(fd, scratch, sizeof scratch, MSG_DONTWAIT) <= 0) return false;
    }
  }
}

bool FakeProvider::write_all(int fd, std::size_t index, std::string_view bytes) {
  (void)index;
  while (!bytes.empty()) {
    // MSG_NOSIGNAL makes a write to a closed connection return an error instead of raising
    // SIGPIPE, which would end the process. A send may take only part of the bytes, so the loop
    // goes on with the rest.
    auto n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void FakeProvider::handle(int fd) {
  // Read the head, then the body by its Content-Length.
  std::string data;
  char buffer[16384];
  std::size_t head_end;
  // The whole buffer is searched after each read, since the blank line may be split between two
  // reads. Body bytes that arrive with the head stay in data and are taken over below.
  while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return (void)::close(fd);
    }
    if (::poll(&p, 1, 20) <= 0) continue;
    auto n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return (void)::close(fd);
    data.append(buffer, static_cast<std::size_t>(n));
  }
  RecordedRequest request;
  std::string_view head(data.data(), head_end);
  auto line_end = head.find("\r\n");
  std::string_view request_line = head.substr(0, line_end);
  auto sp1 = request_line.find(' ');
  auto sp2 = request_line.rfind(' ');
  request.method = std::string(request_line.substr(0, sp1));
  request.target = std::string(request_line.substr(sp1 + 1, sp2 - sp1 - 1));
  std::size_t content_length = 0;
  for (auto pos = line_end == std::string_view::npos ? head.size() : line_end + 2; pos < head.size();) {
    auto next = head.find("\r\n", pos);
    // The head was cut before its closing blank line, so the last header has no line end of its
    // own.
    if (next == std::string_view::npos) next = head.size();
    auto line = head.substr(pos, next - pos);
    auto colon = line.find(':');
    std::string name(line.substr(0, colon));
    std::string value(colon == std::string_view::npos ? "" : line.substr(colon + 1));
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    if (lower(name) == "content-length") content_length = std::stoul(value);
    request.headers.emplace_back(std::move(name), std::move(value));
    pos = next + 2;
  }
  std::string body = data.substr(head_end + 4);
  while (body.size() < content_length) {
    auto n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    body.append(buffer, static_cast<std::size_t>(n));
  }
  request.body = std::move(body);
  request.received = Clock::now();

  Router router;
  {
    std::lock_guard lock(mutex_);
    // The router is copied and then called without the lock, because it may call requests(), which
    // takes the same mutex.
    router = router_;
  }
  Persona persona = router(request);
  std::size_t index;
  std::uint64_t releases_at_start;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    index = requests_.size() - 1;
    // Read in the same critical section that records the request, so a test that sees the request
    // and then calls release() is sure to raise the counter above this value.
    releases_at_start = releases_;
  }
  changed_.notify_all();

  auto run = [&]() -> bool {
    if (persona.before_head.count() > 0 && !linger(fd, index, persona.before_head, nullptr)) return false;
    std::string head_text = "HTTP/1.1 " + persona.status_line + "\r\n";
    for (const auto& [name, value] : persona.headers) head_text += name + ": " + value + "\r\n";
    if (persona.framing == Framing::kContentLength) {
      std::size_t total = 0;
      for (const auto& p : persona.pieces) total += p.size();
      head_text += "Content-Length: " + std::to_string(total) + "\r\n";
    } else if (persona.framing == Framing::kChunked) {
      head_text += "Transfer-Encoding: chunked\r\n";
      if (!persona.trailers.empty()) head_text += "Trailer: X-Fake-Trailer\r\n";
    }
    head_text += "Connection: close\r\n\r\n";
    if (!write_all(fd, index, head_text)) return false;
    for (std::size_t i = 0; i < persona.pieces.size(); ++i) {
      // The head is already sent at this point, so a hold before piece 0 leaves the client with
      // headers and no body.
      if (persona.hold_before && *persona.hold_before == i &&
          !linger(fd, index, std::nullopt, [&] { return releases_ > releases_at_start; }))
        return false;
      if (i > 0 && persona.between_pieces.count() > 0 && !linger(fd, index, persona.between_pieces, nullptr))
        return false;
      std::string piece = persona.pieces[i];
      if (persona.stamp) {
        const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        for (auto at = piece.find("@STAMP@"); at != std::string::npos; at = piece.find("@STAMP@"))
          piece.replace(at, 7, std::to_string(now));
      }
      // The chunk size is taken after the stamps are filled in, as they change the length. It is
      // in hex: a piece of 26 bytes goes out as "1a", a line end, the piece and another line end.
      std::string wire = persona.framing == Framing::kChunked ? hex(piece.size()) + "\r\n" + piece + "\r\n" : piece;
      if (piece.empty() && persona.framing == Framing::kChunked) continue;  // an empty chunk would end the body
      if (!write_all(fd, index, wire)) return false;
    }
    switch (persona.ending) {
      case Ending::kFinish:
        if (persona.framing == Framing::kChunked && !write_all(fd, index, "0\r\n" + persona.trailers + "\r\n"))
          return false;
        return true;
      case Ending::kHang:
        linger(fd, index, std::nullopt, nullptr);
        return false;
      case Ending::kReset: {
        // Lingering for zero seconds makes close() drop the connection with a reset instead of an
        // orderly end. The type needs its full name because the method linger() hides it here.
        struct ::linger l{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        return true;
      }
    }
    return true;
  };
  bool completed = run();
  bool stopping;
  {
    std::lock_guard lock(mutex_);
    stopping = stopping_;
  }
  ::close(fd);
  // Marked after the close, so a finished record means that the socket is gone. A script cut short
  // because the provider is stopping does not count as the client hanging up.
  mark(index, !completed && !stopping);
}

}  // namespace tessmarch::testing_support
