/*
 * Checks how ArgReader takes one named argument out of a command's payload, giving a C++ value or
 * throwing an ArgError. A table pairs a JSON payload with a lambda that does one read, and one
 * parameterised test runs each row and compares the error text in full. Rows that should succeed
 * check the value inside their own lambda, because the shared test sees only the error. Two
 * separate tests cover a payload of raw bytes, which the table's JSON field cannot hold, and a
 * record decoded through its own from_json.
 */
#include "app/command_args.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace tessmarch::app {
namespace {

using nlohmann::json;

struct ArgCase {
  const char* name;
  json payload;
  // The rows pass generic lambdas taking `auto&`, which deduces a const ArgReader here, so a row
  // can only call const members of the reader.
  std::function<void(const ArgReader&)> read;
  const char* expected_error;  // "" when the value is read
};

// Braces become a JSON object only when each element is itself a two-item list starting with a
// string. So {"a", 2} is the array ["a", 2], while {{"channel", 12}} is an object. The number rows
// mark the edges: 0 passes as u64 but -1 and 1.5 do not, the integer 210 passes as f64, and 256 is
// one past the largest byte.
std::vector<ArgCase> cases() {
  return {
      {"TextMissing", json::object(), [](auto& r) { r.text("owner"); }, "command cmd missing required key owner"},
      {"TextGotInteger", {{"owner", 5}}, [](auto& r) { r.text("owner"); },
       "invalid args `owner` for command `cmd`: invalid type: integer `5`, expected a string"},
      {"TextGotNull", {{"owner", nullptr}}, [](auto& r) { r.text("owner"); },
       "invalid args `owner` for command `cmd`: invalid type: null, expected a string"},
      {"BoolGotString", {{"expanded", "yes"}}, [](auto& r) { r.boolean("expanded"); },
       "invalid args `expanded` for command `cmd`: invalid type: string \"yes\", expected a boolean"},
      {"U64GotNegative", {{"fadeOutMs", -1}}, [](auto& r) { r.u64("fadeOutMs"); },
       "invalid args `fadeOutMs` for command `cmd`: invalid type: integer `-1`, expected u64"},
      {"U64GotFloat", {{"fadeOutMs", 1.5}}, [](auto& r) { r.u64("fadeOutMs"); },
       "invalid args `fadeOutMs` for command `cmd`: invalid type: floating point `1.5`, expected u64"},
      {"F64GotString", {{"timestampMs", "now"}}, [](auto& r) { r.f64("timestampMs"); },
       "invalid args `timestampMs` for command `cmd`: invalid type: string \"now\", expected f64"},
      {"F32GotBool", {{"volume", true}}, [](auto& r) { r.f32("volume"); },
       "invalid args `volume` for command `cmd`: invalid type: boolean `true`, expected f32"},
      {"OptionalUnsignedGotString", {{"backupRetention", "3"}}, [](auto& r) { r.optional_unsigned("backupRetention"); },
       "invalid args `backupRetention` for command `cmd`: invalid type: string \"3\", expected usize"},
      {"TextsGotMap", {{"paths", json::object()}}, [](auto& r) { r.texts("paths"); },
       "invalid args `paths` for command `cmd`: invalid type: map, expected a sequence"},
      {"TextsWithANumber", {{"paths", {"a", 2}}}, [](auto& r) { r.texts("paths"); },
       "invalid args `paths` for command `cmd`: invalid type: integer `2`, expected a string"},
      {"BytesOutOfRange", {{"data", {1, 256}}}, [](auto& r) { r.bytes("data"); },
       "invalid args `data` for command `cmd`: invalid type: integer `256`, expected u8"},
      {"ChannelNotAReference", {{"onEvent", 7}}, [](auto& r) { r.channel("onEvent"); },
       "invalid args `onEvent` for command `cmd`: invalid type: integer `7`, expected a channel reference"},
      {"OptionalAbsent", json::object(), [](auto& r) { EXPECT_EQ(r.optional_text("expected"), std::nullopt); }, ""},
      {"OptionalNull", {{"skipBackup", nullptr}}, [](auto& r) { EXPECT_EQ(r.optional_bool("skipBackup"), std::nullopt); },
       ""},
      {"OptionalGiven", {{"backupRetention", 7}}, [](auto& r) { EXPECT_EQ(r.optional_unsigned("backupRetention"), 7u); },
       ""},
      {"U64Zero", {{"positionMs", 0}}, [](auto& r) { EXPECT_EQ(r.u64("positionMs"), 0u); }, ""},
      {"F64FromInteger", {{"pageWidthMm", 210}}, [](auto& r) { EXPECT_EQ(r.f64("pageWidthMm"), 210.0); }, ""},
      {"NonAsciiText", {{"owner", "fenêtre-😀"}}, [](auto& r) { EXPECT_EQ(r.text("owner"), "fenêtre-😀"); }, ""},
      {"ChannelReference", {{"onEvent", {{"channel", 12}}}},
       [](auto& r) { EXPECT_EQ(r.channel("onEvent").id, 12u); }, ""},
  };
}

// GoogleTest finds this by argument-dependent lookup and prints the row's name on failure; without
// it a struct like this is shown as raw bytes.
void PrintTo(const ArgCase& c, std::ostream* os) { *os << c.name; }

class ArgReading : public ::testing::TestWithParam<ArgCase> {};

TEST_P(ArgReading, GivesTheExpectedVerdict) {
  const auto& c = GetParam();
  shell::InvokePayload payload = c.payload;
  // The name is fixed to `cmd` because the expected texts spell it out.
  ArgReader reader("cmd", payload);
  std::string error;
  // `error` stays empty when nothing is thrown, so a row that expects a refusal also fails if the
  // read goes through. An exception of another type is not caught here and fails the test by
  // itself.
  try {
    c.read(reader);
  } catch (const ArgError& e) {
    error = e.error.message;
  }
  EXPECT_EQ(error, c.expected_error);
}

// GoogleTest needs these names to be unique and made of letters, digits and underscores, so a new
// row's name must keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, ArgReading, ::testing::ValuesIn(cases()),
                         [](const auto& p) { return std::string(p.param.name); });

// An absent key reads as nullopt in a JSON payload, but raw bytes have no keys at all, so even an
// optional read throws.
TEST(ArgReading, OptionalKeyOfABytesPayloadIsRefused) {
  shell::InvokePayload payload = shell::Bytes{1, 2, 3};
  ArgReader reader("write_file_with_scope", payload);
  try {
    (void)reader.optional_bool("skipBackup");
    FAIL() << "read an optional argument out of a bytes payload";
  } catch (const ArgError& e) {
    EXPECT_EQ(e.error.message,
              "command write_file_with_scope expected a value for key skipBackup but the IPC call used a bytes "
              "payload");
  }
}

struct Point {
  int x = 0;
};
// at() throws when `x` is absent, which is how the test below gets a library exception out of the
// decoding.
void from_json(const json& j, Point& p) { j.at("x").get_to(p.x); }

// The library starts its own texts with a bracketed exception name and id. Only the part after it,
// here "key 'x' not found", may reach the caller.
TEST(ArgReading, RecordReaderMessageHasNoLibraryPrefix) {
  shell::InvokePayload payload = json{{"point", {{"y", 1}}}};
  ArgReader reader("cmd", payload);
  try {
    (void)reader.record<Point>("point");
    FAIL();
  } catch (const ArgError& e) {
    EXPECT_EQ(e.error.message, "invalid args `point` for command `cmd`: key 'x' not found");
  }
}

}  // namespace
}  // namespace tessmarch::app
