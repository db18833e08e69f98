// Every record the backend answers or writes keeps its members in their documented
// order. Checked on the serialised text, since a parsed object may sort its keys.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "asset_access/assets_location.hpp"
#include "document_io/file_revision.hpp"
#include "document_io/recent_documents.hpp"
#include "document_io/saves.hpp"
#include "platform/shell/invoke.hpp"
#include "support/temp_dir.hpp"
#include "support/test_app.hpp"

namespace tessmarch::app {
namespace {

namespace fs = std::filesystem;
using document_io::DocumentHandle;
using document_io::FileRevision;
using document_io::SaveOutcome;
using nlohmann::json;
using nlohmann::ordered_json;
using testing_support::error_text;
using testing_support::TempDir;
using testing_support::TestApp;

// The members of every object in `text`, as dotted paths in the order they are
// written ("revision.size"; array elements by index).
class KeyPaths : public nlohmann::json_sax<json> {
 public:
  // The SAX parser reports members as it meets them, so their order is that of the text and no
  // parsed object can sort them. Each call starts with a new object. Malformed text is reported as
  // a failure, and the paths found until then are still returned.
  static std::vector<std::string> of(const std::string& text) {
    KeyPaths sax;
    EXPECT_TRUE(json::sax_parse(text, &sax)) << text;
    return sax.paths_;
  }

  // The values themselves do not matter. Each scalar goes through value() only so that it uses up
  // an index when it sits in an array. Returning true tells the parser to go on.
  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t) override { return value(); }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t&) override { return value(); }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override {
    open(false);
    return true;
  }
  bool key(string_t& name) override {
    // The name stays in the frame after this call, so that members of an object nested under it
    // can put it in front of their own.
    frames_.back().name = name;
    paths_.push_back(prefix() + name);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override {
    open(true);
    return true;
  }
  bool end_array() override { return close(); }
  // Returning false makes sax_parse return false, which fails the check in of().
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  // One open object or array; the innermost is at the back of frames_.
  struct Frame {
    bool array;
    std::string name;  // the current member's name, or the next element's index
    std::size_t next = 0;
  };

  void open(bool array) {
    // Must come before the push, because the new container is itself an element of the array
    // around it. In "handles":[{"kind":...}] this names the array's element 0, and the key then
    // comes out as handles.0.kind. After the push, the index would be given to the wrong frame.
    enter();
    frames_.push_back({array, "", 0});
  }
  bool close() {
    // The parent's name and next index are untouched, so the elements that follow continue its
    // count.
    frames_.pop_back();
    return true;
  }
  bool value() {
    enter();
    return true;
  }
  // An array element takes the next index as its name.
  void enter() {
    // At the top level there is no frame yet, hence the check for empty. The increment comes after
    // the use, so the first element is 0.
    if (!frames_.empty() && frames_.back().array) frames_.back().name = std::to_string(frames_.back().next++);
  }
  std::string prefix() const {
    std::string out;
    // Leaves out the innermost frame, whose name key() appends itself. With frames handles, 0 and
    // kind the result is "handles.0.". Writing i + 1 on the left avoids size() - 1, which would
    // wrap around on an empty vector.
    for (std::size_t i = 0; i + 1 < frames_.size(); ++i) out += frames_[i].name + ".";
    return out;
  }

  std::vector<Frame> frames_;
  std::vector<std::string> paths_;
};

// Defined above kCases on purpose: that table reads it while the file's constants are initialised,
// which happens in the order of their definitions.
const std::vector<std::string> kRevision = {"mtimeMs", "size", "hash"};

// The parent comes first, as key() records a name before its value is read: under("revision",
// kRevision) gives revision, revision.mtimeMs, revision.size, revision.hash.
std::vector<std::string> under(const std::string& parent, const std::vector<std::string>& keys) {
  std::vector<std::string> out{parent};
  for (const auto& k : keys) out.push_back(parent + "." + k);
  return out;
}

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

json path_handle(const fs::path& p) { return {{"kind", "path"}, {"path", p.string()}}; }

// A document next to its assets folder, and the program that answers for it.
struct Fixture {
  // Has to stay the first member: members are initialised in the order of declaration, and the
  // next two write their files through it.
  TempDir dir;
  fs::path doc = dir.write("Novel.md", "# One\n");
  // The image that the PrepareAssetReady row asks for as ./maps/city.png.
  fs::path image = dir.write("assets/doc-novel/maps/city.png", "png");
  TestApp app;

  std::string answer(const std::string& command, json args) {
    auto reply = app.call(command, std::move(args));
    // EXPECT and not ASSERT, which can only be used in a function returning void. After a failure
    // the text is still returned and compared.
    EXPECT_TRUE(reply.ok) << command << ": " << error_text(reply);
    return reply.value.dump();
  }
  // Asks the app for the revision, so that the write row sends one the app itself gave out.
  // Parsing the dumped text yields a plain json, which may sort its keys; that does no harm in an
  // argument.
  json revision() {
    auto read = app.call("read_file_snapshot_with_scope", {{"handle", path_handle(doc)}});
    return json::parse(read.value.dump())["revision"];
  }
};

struct RecordCase {
  const char* name;
  // Given the fixture so that rows can run commands on its files; rows that serialise a record
  // directly ignore it.
  std::function<std::string(Fixture&)> text;
  std::vector<std::string> keys;
};

void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

const FileRevision kSomeRevision{1, 4, "h"};

// The first rows serialise a record directly and the later ones take a command's reply. The two
// can differ: a FileSnapshot starts with its handle, while the reply to a plain read leaves the
// handle out.
const RecordCase kCases[] = {
    {"FileRevision", [](Fixture&) { return ordered_json(kSomeRevision).dump(); }, kRevision},
    {"PathHandle", [](Fixture&) { return ordered_json(DocumentHandle::from_path("/a.md")).dump(); },
     {"kind", "path"}},
    {"BookmarkHandle",
     [](Fixture&) {
       // Setting the kind is enough, as it decides which members are written: a bookmark has three
       // of its own and no `path`.
       DocumentHandle h;
       h.kind = DocumentHandle::Kind::kBookmark;
       return ordered_json(h).dump();
     },
     {"kind", "bookmarkData", "displayName", "lastKnownPath"}},
    {"FileSnapshot",
     [](Fixture&) {
       return ordered_json(document_io::FileSnapshot{DocumentHandle::from_path("/a.md"), "t", kSomeRevision}).dump();
     },
     join({{"handle", "handle.kind", "handle.path", "content"}, under("revision", kRevision)})},
    {"SaveOutcomeConflict",
     [](Fixture&) { return ordered_json(SaveOutcome{SaveOutcome::Status::kConflict, kSomeRevision, ""}).dump(); },
     join({{"status"}, under("revision", kRevision)})},
    {"SaveOutcomeBackupFailed",
     [](Fixture&) {
       // The same struct as in the conflict row, but this status also writes a message, placed
       // before the revision.
       return ordered_json(SaveOutcome{SaveOutcome::Status::kBackupFailed, kSomeRevision, "File exists"}).dump();
     },
     join({{"status", "message"}, under("revision", kRevision)})},
    {"ReadyAsset",
     [](Fixture& f) { return ordered_json(asset_access::ready_from_metadata(f.image, false)).dump(); },
     {"absolutePath", "size", "mtimeMs", "revision", "downloadRequired"}},
    {"ErrorWithCode", [](Fixture&) { return shell::error_to_json(Error("rate_limited", "slow down")).dump(); },
     {"code", "message"}},
    {"RecentFile",
     [](Fixture&) { return document_io::recent_file_text({DocumentHandle::from_path("/a.md")}); },
     {"handle", "handle.kind", "handle.path", "handles", "handles.0.kind", "handles.0.path"}},

    // As the commands answer them.
    {"ReadFileSnapshotWithScope",
     [](Fixture& f) { return f.answer("read_file_snapshot_with_scope", {{"handle", path_handle(f.doc)}}); },
     join({{"content"}, under("revision", kRevision)})},
    {"WriteFileIfUnmodifiedSaved",
     [](Fixture& f) {
       return f.answer("write_file_if_unmodified",
                       {{"handle", path_handle(f.doc)}, {"expectedRevision", f.revision()}, {"content", "# Two\n"}});
     },
     join({{"status"}, under("revision", kRevision)})},
    {"DuplicateFileNextToSource",
     [](Fixture& f) {
       return f.answer("duplicate_file_next_to_source", {{"handle", path_handle(f.doc)}, {"content", "# One\n"}});
     },
     join({{"handle", "handle.kind", "handle.path", "content"}, under("revision", kRevision)})},
    {"PrepareAssetReady",
     [](Fixture& f) {
       // The asset's members follow `status` in the same object instead of being nested under a
       // name.
       return f.answer("prepare_asset",
                       {{"handle", path_handle(f.doc)}, {"assetPath", "./maps/city.png"}, {"boardName", "Act"}});
     },
     {"status", "absolutePath", "size", "mtimeMs", "revision", "downloadRequired"}},
    {"PrepareAssetFailed",
     [](Fixture& f) {
       // A path that leads out of the assets folder still gets an ok reply, which answer() insists
       // on; the failure is told by `status` and `message`.
       return f.answer("prepare_asset", {{"handle", path_handle(f.doc)}, {"assetPath", "../x.png"}, {"boardName", "A"}});
     },
     {"status", "message"}},
    {"RequestProjectDirectoryAccess",
     [](Fixture& f) { return f.answer("request_project_directory_access", {{"handle", path_handle(f.doc)}}); },
     {"status", "lastKnownPath", "displayName"}},
};

class RecordKeyOrder : public testing::TestWithParam<RecordCase> {};

TEST_P(RecordKeyOrder, MembersAreWrittenInTheirOrder) {
  // Built anew for each row, so a row that writes the document cannot change what another one
  // reads.
  Fixture fixture;
  const auto text = GetParam().text(fixture);
  // Compares whole lists, so a missing, extra or swapped member fails alike, and the text is
  // printed to show which.
  EXPECT_EQ(KeyPaths::of(text), GetParam().keys) << text;
}

INSTANTIATE_TEST_SUITE_P(Records, RecordKeyOrder, testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tessmarch::app
