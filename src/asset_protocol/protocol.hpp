// The `asset` URI scheme: images, PDFs and audio of the asset folders served to
// every window. A request passes an admission limit without waiting, then a media
// read gate of its own with one deadline for the wait and the read, so a slow or
// offline file system never stalls the application and every request gets exactly
// one reply.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/files/file_system.hpp"
#include "platform/runtime/deadline_timer.hpp"
#include "platform/runtime/fair_semaphore.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/shell/access_scopes.hpp"
#include "platform/shell/app_handle.hpp"
#include "platform/shell/shell_builder.hpp"
#include "platform/shell/uri_scheme.hpp"

namespace tessmarch::asset_protocol {

inline constexpr char kSchemeName[] = "asset";
inline constexpr char kMediaRequestDidNotFinish[] = "Media request did not finish: {}: {}";

struct AssetProtocolSettings {
  std::size_t admission_permits = 64;
  std::size_t read_permits = 4;
  // For the permit wait and the read together, from the start of the task.
  std::chrono::steady_clock::duration deadline = std::chrono::seconds(15);
  // The origin of the interface's own pages.
  std::string origin;
  // The real file system when null.
  files::FileSystem* files = nullptr;
};

// The state every request shares, made once at registration and never closed.
class AssetProtocol {
 public:
  explicit AssetProtocol(AssetProtocolSettings settings = {});

  const std::string& origin() const { return settings_.origin; }
  std::chrono::steady_clock::duration deadline() const { return settings_.deadline; }
  files::FileSystem& files() const { return *files_; }
  runtime::FairSemaphore& admission() { return admission_; }
  runtime::FairSemaphore& reads() { return reads_; }
  runtime::DeadlineTimer& deadlines() { return deadlines_; }

 private:
  AssetProtocolSettings settings_;
  files::FileSystem* files_;
  runtime::FairSemaphore admission_;
  runtime::FairSemaphore reads_;
  // Last: stopped first, while what its calls touch still stands.
  runtime::DeadlineTimer deadlines_;
};

// Called by the shell for every request, on a thread of its choosing. Takes an
// admission permit without waiting, hands the request to serve_media_request and
// returns at once; the reply comes later through `responder`.
void handle_asset_protocol_request(const std::shared_ptr<AssetProtocol>& protocol, shell::AppHandle& app,
                                   shell::UriRequest request, shell::UriResponder responder);

// 503 without an admission permit; else the gate and the read under one deadline
// (504 with the not-available text when either passes it, or when the read fails
// to complete), else the read's own reply. The admission permit is given back after
// the reply is delivered. Never blocks: the request takes its place in the read
// gate's line, the read runs on the blocking pool, which owns the gate permit until
// the read ends, and a timer answers at the deadline. The reply comes from the
// thread that finishes the read, or from the timer's.
void serve_media_request(const std::shared_ptr<AssetProtocol>& protocol, runtime::Runtime& rt,
                         const shell::AccessScope& scope, shell::UriRequest request, shell::UriResponder responder,
                         std::optional<runtime::FairSemaphore::Permit> admission);

// Registers the scheme "asset" with the shell.
void register_asset_protocol(shell::ShellBuilder& builder, AssetProtocolSettings settings = {});

}  // namespace tessmarch::asset_protocol
