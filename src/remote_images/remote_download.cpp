/*
 * Fetches one web image by running a GET request on the caller's stream loop for each hop of a
 * redirect chain. Each request gets its own sink, which judges status, size and type as the
 * response arrives and hands back one `Hop` through a one-shot channel when the stream ends. The
 * calling thread blocks on that channel, then fails, follows the redirect or returns the body.
 * Headers have to reach the sink before the status, since `on_head` judges by what they left.
 */
#include "remote_images/remote_download.hpp"

#include <charconv>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "platform/http/request.hpp"
#include "platform/runtime/oneshot.hpp"
#include "remote_images/manifest.hpp"
#include "remote_images/remote_image_cache.hpp"

namespace tessmarch::remote_images {

namespace {

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// 300 and 304 are left out, so they end as a failed status and are not followed.
bool is_redirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// What one request came to. A verdict and a failure can both be set; `fetch_remote_image` tests
// the verdict first, so a refusal keeps its own text.
struct Hop {
  std::optional<std::string> verdict;   // a refusal made by the sink, whole text
  std::optional<std::string> location;  // set when this hop is a redirect
  std::string content_type;
  std::string body;
  std::optional<http::Failure> failure;
  bool cancelled = false;
};

class ImageSink final : public http::StreamSink {
 public:
  ImageSink(runtime::OneShot<Hop>::Sender done, std::string url, std::uint64_t max_bytes)
      : done_(std::move(done)), url_(std::move(url)), max_bytes_(max_bytes) {}

  void on_header(std::string_view name, std::string_view value) override {
    if (same_name(name, "Content-Type")) {
      content_type_header_ = std::string(value);
    } else if (same_name(name, "Content-Length")) {
      std::uint64_t length = 0;
      // The whole value has to be one number that fits. Something like `12, 12` or an overflow
      // leaves `length_` unset, and the limit is then enforced by `on_data` alone.
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
      if (ec == std::errc() && end == value.data() + value.size()) length_ = length;
    } else if (same_name(name, "Location")) {
      location_ = std::string(value);
    }
  }

  bool on_head(long status) override {
    // A redirect without a Location cannot be followed, so it falls through and is refused by its
    // status.
    if (is_redirect(status) && location_) {
      hop_.location = location_;
      return false;
    }
    if (status < 200 || status > 299) return refuse(fmt::format(kRequestFailedWithStatus, status_text(status)));
    if (length_ && *length_ > max_bytes_) return refuse(kTooLarge);
    // A missing header and one with bytes outside printable ASCII both give "", which the last
    // case below covers.
    hop_.content_type = content_type_header_ ? normalize_content_type(*content_type_header_) : "";
    const bool url_has_extension = remote_image_extension_from_url(url_).has_value();
    const auto& type = hop_.content_type;
    // A generic or empty type is accepted only when the address ends in an image extension.
    // `text/html` is refused even for `photo.png`.
    const bool accepted = type.starts_with("image/") || (type == "application/octet-stream" && url_has_extension) ||
                          (type.empty() && url_has_extension);
    if (!accepted) return refuse(kNotAnImage);
    return true;
  }

  bool on_data(std::string_view bytes) override {
    // Tested before appending, so the body holds at most `max_bytes_`; a body of exactly that size
    // passes.
    if (hop_.body.size() + bytes.size() > max_bytes_) return refuse(kTooLarge);
    hop_.body.append(bytes);
    return true;
  }

  void on_end(const http::StreamEnd& end) override {
    if (end.kind == http::StreamEnd::Kind::kFailed) hop_.failure = end.failure;
    if (end.kind == http::StreamEnd::Kind::kCancelled) hop_.cancelled = true;
    done_.send(std::move(hop_));
  }

 private:
  bool refuse(std::string text) {
    hop_.verdict = std::move(text);
    return false;
  }

  runtime::OneShot<Hop>::Sender done_;
  std::string url_;  // the address the writer gave: its extension decides
  std::uint64_t max_bytes_;
  std::optional<std::string> content_type_header_;
  std::optional<std::uint64_t> length_;
  std::optional<std::string> location_;
  Hop hop_;
};

Download failed(std::string text) { return Download{std::move(text), {}, {}}; }

}  // namespace

std::string status_text(long status) {
  static const std::pair<long, const char*> kReasons[] = {
      {300, "Multiple Choices"}, {301, "Moved Permanently"}, {302, "Found"},
      {303, "See Other"},        {304, "Not Modified"},      {307, "Temporary Redirect"},
      {308, "Permanent Redirect"}, {400, "Bad Request"},     {401, "Unauthorized"},
      {403, "Forbidden"},        {404, "Not Found"},         {405, "Method Not Allowed"},
      {408, "Request Timeout"},  {410, "Gone"},              {429, "Too Many Requests"},
      {500, "Internal Server Error"}, {502, "Bad Gateway"},  {503, "Service Unavailable"},
      {504, "Gateway Timeout"}};
  // 404 gives "404 Not Found"; a code outside the table, such as 599, gives the bare number.
  for (const auto& [code, reason] : kReasons)
    if (code == status) return fmt::format("{} {}", status, reason);
  return std::to_string(status);
}

Download fetch_remote_image(http::StreamLoop& loop, const std::string& url, std::chrono::milliseconds total_timeout,
                            std::uint64_t max_bytes) {
  http::StreamLimits limits;
  // Set once before the loop, so all hops share one time limit and a chain of redirects cannot
  // extend it.
  limits.total_deadline = http::Clock::now() + total_timeout;
  std::string current = url;
  for (int redirects = 0;; ++redirects) {
    auto [tx, rx] = runtime::OneShot<Hop>::make();
    http::Request request{"GET", current, {{"User-Agent", kUserAgent}}, {}};
    // The sink gets `url`, not `current`: after a redirect to an address without an extension, the
    // first address still decides.
    auto started = loop.start(std::move(request), limits, std::make_shared<ImageSink>(std::move(tx), url, max_bytes));
    if (!started) return failed(fmt::format(kFailedToDownload, started.error().message));
    auto hop = rx.wait();
    if (!hop || hop->cancelled) return failed(fmt::format(kFailedToDownload, "the HTTP thread stopped"));
    if (hop->verdict) return failed(*hop->verdict);
    if (hop->failure) {
      const auto& f = *hop->failure;
      if (f.phase == http::Phase::kReadingBody) return failed(fmt::format(kFailedToReadBytes, f.detail));
      return failed(fmt::format(kFailedToDownload, f.detail));
    }
    if (hop->location) {
      // `redirects` counts those already followed, so at most `kMaxRedirects` + 1 requests are
      // sent.
      if (redirects == kMaxRedirects) return failed(fmt::format(kFailedToDownload, "too many redirects"));
      // A relative Location is resolved against the hop that sent it, not the first address. The
      // result is checked on every redirect, before the next request starts.
      auto next = http::resolve_location(current, *hop->location);
      if (!next || !http::url_is_sendable(*next))
        return failed(fmt::format(kFailedToDownload, "a redirect led to an address that is not http or https"));
      current = std::move(*next);
      continue;
    }
    return Download{{}, std::move(hop->content_type), std::move(hop->body)};
  }
}

}  // namespace tessmarch::remote_images
