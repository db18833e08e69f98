/*
 * Reads documents and picked files for the interface, and opens the access scopes that go with
 * them. A document read logs its start, runs its job on the blocking pool under a read permit, and
 * logs the outcome with the time taken. The job grants the path before it reads, while the raw
 * byte read grants it only after the bytes are in.
 */
#include "document_io/reads.hpp"

#include <fmt/format.h>

#include "asset_access/document_assets_scope.hpp"
#include "document_io/file_content.hpp"
#include "document_io/path_names.hpp"
#include "document_io/scopes.hpp"
#include "platform/logging/logging.hpp"

namespace tessmarch::document_io {

namespace fsys = std::filesystem;

namespace {

constexpr char kFailedToRead[] = "Failed to read {}: {}";

bool has_md_extension(const fsys::path& path) {
  auto ext = file_extension_of(path);
  // Setting bit 0x20 folds ASCII upper case to lower, so "md", "MD" and "Md" match. The size test
  // comes first and keeps both index accesses in range.
  return ext && ext->size() == 2 && (((*ext)[0] | 0x20) == 'm') && (((*ext)[1] | 0x20) == 'd');
}

}  // namespace

std::string format_elapsed(std::chrono::nanoseconds elapsed) {
  auto ns = static_cast<std::uint64_t>(elapsed.count() < 0 ? 0 : elapsed.count());
  struct Unit {
    std::uint64_t size;
    int digits;
    const char* name;
  };
  // Largest unit first, since the loop takes the first one that fits; digits is the width of the
  // remainder in nanoseconds.
  constexpr Unit kUnits[] = {{1'000'000'000, 9, "s"}, {1'000'000, 6, "ms"}, {1'000, 3, "µs"}};
  for (const auto& unit : kUnits) {
    if (ns < unit.size) continue;
    auto whole = ns / unit.size;
    // Padding keeps the place value of the remainder: 1,000,042,000 ns is 1 s and 42000, padded to
    // 000042000 and trimmed to 000042, which gives "1.000042s".
    auto fraction = fmt::format("{:0{}}", ns % unit.size, unit.digits);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    return fraction.empty() ? fmt::format("{}{}", whole, unit.name) : fmt::format("{}.{}{}", whole, fraction, unit.name);
  }
  return fmt::format("{}ns", ns);
}

Result<FileContent> read_document_job(const shell::AppHandle& app, const DocumentHandle& handle,
                                      files::FileSystem& fs) {
  auto path = resolve_handle(handle);
  allow_path_in_scopes(app, path);
  auto read = read_content_with_revision(path, fs);
  if (!read) return read.error();
  // An error here fails the whole read, so the text is answered only once its assets are open.
  if (auto assets = asset_access::allow_document_assets_in_scopes(app, path); !assets) return assets.error();

  auto* file_access = app.shell().access_scopes().file_access();
  auto folder = lexical_parent(path);
  // Without a file access scope or a parent folder this grant is skipped and the read still
  // succeeds.
  if (has_md_extension(path) && file_access && folder) {
    // The folder entry itself only, so the interface can watch it; not its files.
    if (auto allowed = file_access->allow_exact(*folder); !allowed) return allowed.error();
  }
  return std::move(*read);
}

Result<FileContent> read_file_snapshot(const shell::AppHandle& app, const DocumentHandle& handle,
                                       DocumentGates& gates) {
  auto log = logging::logger("tessmarch::document_io");
  const auto label = handle_log_label(handle);
  const auto started = std::chrono::steady_clock::now();
  log->info("Opening project {}", label);
  // The job captures copies of app and handle because it can outlive this call: after the read
  // deadline the caller has its error while the job still runs.
  auto read = gates.read(app.runtime(), [app, handle] { return read_document_job(app, handle); });
  // The time includes the wait for a permit, not just the reading.
  auto elapsed = format_elapsed(std::chrono::steady_clock::now() - started);
  if (read) {
    log->info("Opened project {}: {} bytes in {}", label, read->content.size(), elapsed);
  } else {
    log->warn("Could not open project {} after {}: {}", label, elapsed, read.error().message);
  }
  return read;
}

Result<std::vector<std::uint8_t>> read_file_bytes(const shell::AppHandle& app, std::string_view path_text,
                                                  files::FileSystem& fs) {
  const fsys::path path(path_text);
  auto fail = [&](std::string_view why) { return Error(fmt::format(kFailedToRead, path_text, why)); };
  // A relative path would be read against the program's own folder and granted
  // there; only a path the user picked, in full, is taken.
  if (!path.is_absolute()) return fail("the path is not absolute");
  auto st = fs.stat(path, files::Follow::kLinks);
  if (!st) return fail(st.error().message);
  // A pipe or device would hold the main thread for ever.
  if (st->kind != files::FileKind::kRegular) return fail(kNotARegularFile);
  auto fd = fs.open(path, files::OpenMode{});
  if (!fd) return fail(fd.error().message);
  files::FdGuard guard(fs, *fd);
  auto bytes = files::read_all(fs, guard.get(), static_cast<std::size_t>(st->size));
  if (!bytes) return fail(bytes.error().message);
  // Granted only now: a path that could not be read stays closed to the interface.
  allow_path_in_scopes(app, path);
  return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

}  // namespace tessmarch::document_io
