/*
 * Checks batch requests in two layers. The first tests work on plain JSON: the body that
 * submit_body writes, and what parse_status and find_result make of a status document, built by
 * small helpers that nest a choice in an answer line and the line in a completed document. The
 * fixture tests then run submit, status and remove against a fake provider and compare the
 * recorded requests. A document that cannot be read is a failed result, while a batch that went
 * wrong is a readable status with its error field set.
 */
#include "ai/batch.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "generation_harness.hpp"
#include "support/personas.hpp"

namespace tessmarch::ai::batch {
namespace {

using namespace ai::testing;
using namespace testing_support;
using nlohmann::json;
using std::chrono::seconds;

TEST(SubmitBody, OneRequestWithTheBatchSuffixRemoved) {
  ChatRequest request{"openai/gpt-4o:batch", {{"system", "Be brief."}, {"user", "Hi"}}, 0.5, 800};
  // nlohmann keeps object keys sorted by default, so the dump is stable and can be compared as
  // text, with "max_tokens" before "messages".
  EXPECT_EQ(submit_body(request).dump(),
            R"({"endpoint":"/v1/chat/completions","model":"openai/gpt-4o","requests":[{"body":{"max_tokens":800,)"
            R"("messages":[{"content":"Be brief.","role":"system"},{"content":"Hi","role":"user"}],"temperature":0.5},)"
            R"("custom_id":"tessmarch-1"}]})");
  // Exactly one trailing ":batch" is removed, in lower case only: "m:batch:batch" keeps one,
  // "m:Batch" stays whole, and ":batch" alone leaves an empty model.
  const std::pair<const char*, const char*> models[] = {
      {"m:batch:batch", "m:batch"}, {"m:Batch", "m:Batch"}, {"m:BATCH", "m:BATCH"}, {":batch", ""}, {"m", "m"}};
  for (auto [model, sent] : models) EXPECT_EQ(submit_body({model, {}, {}, {}})["model"], sent) << model;
  // Unset options are left out of the body instead of being written as null.
  auto bare = submit_body({"m", {}, {}, {}})["requests"][0]["body"];
  EXPECT_EQ(bare.dump(), R"({"messages":[]})");
  // NaN counts as a set temperature, so its key stays, and nlohmann writes a non-finite number as
  // null.
  EXPECT_EQ(submit_body({"m", {}, std::nan(""), {}})["requests"][0]["body"].dump(),
            R"({"messages":[],"temperature":null})");
}

// A completed status document around one result line.
std::string completed_with(const json& line, json usage = nullptr) {
  // The counts report one completed request even when a test puts a failed line inside, so an
  // error must be found in the line itself. json::array is spelled out because braces around a
  // single json value can be taken as a copy of it instead of a one-element array.
  json doc{{"status", "completed"}, {"request_counts", {{"total", 1}, {"completed", 1}, {"failed", 0}}},
           {"results", json::array({line})}};
  // A null usage leaves the key out altogether, which keeps the line's own usage as the sole
  // source of token counts.
  if (!usage.is_null()) doc["usage"] = usage;
  return doc.dump();
}

json answer_line(json body, json status_code = 200, std::string id = kCustomId) {
  return {{"custom_id", id}, {"response", {{"status_code", status_code}, {"body", std::move(body)}}}};
}

// The token counts 30 and 12 sit in the result line's body; tests that expect them are reading
// from there and not from the batch's top-level usage.
json choice_body(json content, json finish = "stop") {
  return {{"choices", {{{"message", {{"content", std::move(content)}}}, {"finish_reason", std::move(finish)}}}},
          {"usage", {{"prompt_tokens", 30}, {"completion_tokens", 12}}}};
}

TEST(ParseStatus, EveryStatusAndResultLine) {
  // The members after the counts when nothing was read.
  const std::string none = R"("text":null,"finishReason":null,"inputTokens":null,"outputTokens":null,"cost":null,)";
  // Expected answer for a status that carries an error: the documents give no counts, so all three
  // are 0, and every result member is null.
  auto ended = [&](const char* status, const char* code, const char* message) {
    return std::string(R"({"status":")") + status + R"(","total":0,"completed":0,"failed":0,)" + none +
           R"("error":{"code":")" + code + R"(","message":")" + message + "\"}}";
  };
  // Counts are read leniently: a total of 1 is taken, while -1 and 0.5 are no unsigned integers
  // and become 0 without failing the document. "cancelling" is already reported as an error,
  // before the provider has finished cancelling. The completed case keeps the blanks around its
  // text.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"status":"validating"})",
       R"({"status":"validating","total":0,"completed":0,"failed":0,)" + none + R"("error":null})"},
      {R"({"status":"in_progress","request_counts":{"total":1,"completed":-1,"failed":0.5}})",
       R"({"status":"in_progress","total":1,"completed":0,"failed":0,)" + none + R"("error":null})"},
      {R"({"status":"failed"})", ended("failed", "batch_failed", "The batch failed at the provider.")},
      {R"({"status":"expired"})", ended("expired", "batch_expired", "The batch did not finish within 24 hours.")},
      {R"({"status":"cancelling"})", ended("cancelling", "batch_failed", "The batch was cancelled at the provider.")},
      {R"({"status":"cancelled"})", ended("cancelled", "batch_failed", "The batch was cancelled at the provider.")},
      {personas::batch_status("completed", "  The answer.  "),
       R"({"status":"completed","total":1,"completed":1,"failed":0,"text":"  The answer.  ","finishReason":"stop",)"
       R"("inputTokens":30,"outputTokens":12,"cost":0.0021,"error":null})"},
  };
  for (const auto& [document, answer] : cases) EXPECT_EQ(to_json(parse_status(json::parse(document)).value()).dump(), answer);
  // The cost is read from the batch's usage even when the status itself is an error.
  EXPECT_EQ(to_json(parse_status(json::parse(R"({"status":"cancelling","usage":{"cost":0.5}})")).value())["cost"], 0.5);
  // A status of the wrong type, a missing one and a document that is no object all fail the parse
  // as a whole, unlike an ended batch.
  for (const auto* unreadable : {R"({"status":7})", R"({"id":"b"})", R"([])"})
    EXPECT_EQ(parse_status(json::parse(unreadable)).error(), Error("bad_response", "The batch status could not be read."));
}

TEST(ParseStatus, ErrorsOfACompletedBatchsResult) {
  struct Case {
    const char* name;
    std::string document;
    Error error;
  };
  // The order of checks shows in these rows. A line's error comes before its response: "boom" wins
  // over status code 200, and having no type it is named "error". A bad status code comes before
  // the answer, so 429 and 500 hide the readable text "x". Codes 99 and 1000 lie outside the
  // three-digit range and get the message without a number. Only then do the finish reason and
  // blank text count.
  const Case cases[] = {
      {"NoResults", R"({"status":"completed"})", Error("incomplete_response", "The batch finished without a result.")},
      {"EmptyResults", R"({"status":"completed","results":[]})",
       Error("incomplete_response", "The batch finished without a result.")},
      {"LineError", completed_with({{"custom_id", kCustomId}, {"error", {{"type", "invalid_request"}}}}),
       Error("bad_response", "The batch request failed (invalid_request).")},
      {"LineErrorWithoutType", completed_with({{"custom_id", kCustomId}, {"error", "boom"}, {"response", {{"status_code", 200}}}}),
       Error("bad_response", "The batch request failed (error).")},
      {"NoResponse", completed_with({{"custom_id", kCustomId}, {"response", nullptr}}),
       Error("bad_response", "The batch request failed (error).")},
      {"StatusCodeMissing", completed_with({{"custom_id", kCustomId}, {"response", {{"body", {}}}}}),
       Error("bad_response", "The batch request failed.")},
      {"Status429", completed_with(answer_line(choice_body("x"), 429)),
       Error("rate_limited", "The provider is rate limiting this key.")},
      {"Status500", completed_with(answer_line(choice_body("x"), 500)),
       Error("bad_response", "The provider replied with status 500 Internal Server Error.")},
      {"Status1000", completed_with(answer_line(choice_body("x"), 1000)), Error("bad_response", "The batch request failed.")},
      {"Status99", completed_with(answer_line(choice_body("x"), 99)), Error("bad_response", "The batch request failed.")},
      {"Length", completed_with(answer_line(choice_body("cut", "length"))),
       Error("output_limit", "The model reached its output limit.")},
      {"Refusal", completed_with(answer_line(choice_body("no", "refusal"))),
       Error("incomplete_response", "The model did not finish a text response.")},
      {"BlankText", completed_with(answer_line(choice_body(" \n\t "))),
       Error("incomplete_response", "The model returned no text.")},
      {"NoChoices", completed_with(answer_line(json::object())), Error("incomplete_response", "The model returned no text.")},
  };
  for (const auto& c : cases) {
    // Parsing succeeds in every row; the batch's failure is data inside the status.
    auto status = parse_status(json::parse(c.document));
    ASSERT_TRUE(status.has_value()) << c.name;
    ASSERT_TRUE(status->error.has_value()) << c.name;
    EXPECT_EQ(*status->error, c.error) << c.name;
    // Partial text such as "cut" is withheld, so a caller cannot mistake it for a full answer.
    EXPECT_FALSE(status->text.has_value()) << c.name;
  }
  // What was read before the error is still answered.
  auto cut = parse_status(json::parse(completed_with(answer_line(choice_body("cut", "max_tokens")), {{"cost", 2}})));
  // Only the text is dropped: the finish reason, tokens and cost remain. "max_tokens" leads to the
  // same output_limit error as "length" does, and the integer cost 2 comes out as the float 2.0.
  EXPECT_EQ(to_json(cut.value()).dump(),
            R"({"status":"completed","total":1,"completed":1,"failed":0,"text":null,"finishReason":"max_tokens",)"
            R"("inputTokens":30,"outputTokens":12,"cost":2.0,"error":{"code":"output_limit",)"
            R"("message":"The model reached its output limit."}})");
}

TEST(FindResult, PrefersOurLineElseTheFirst) {
  auto other = answer_line(choice_body("other"), 200, "someone-else");
  auto ours = answer_line(choice_body("ours"));
  // Our line stands second here, so simply taking the first line would fail.
  EXPECT_EQ(*find_result(json::array({other, ours})), ours);
  // A sole line with a foreign id is still accepted, and the last check shows parse_status using
  // its text.
  EXPECT_EQ(*find_result(json::array({other})), other);
  EXPECT_EQ(find_result(json::array()), nullptr);
  EXPECT_EQ(parse_status(json::parse(completed_with(other))).value().text, "other");
}

TEST(ParseStatus, TokensFallBackToTheBatchsUsage) {
  // This body has neither usage nor a finish reason. The tokens must come from the batch's 5 and
  // 6, and the absent finish reason stays unset without making the answer an error.
  json body{{"choices", {{{"message", {{"content", "ok"}}}}}}};
  auto status = parse_status(json::parse(
      completed_with(answer_line(body), {{"prompt_tokens", 5}, {"completion_tokens", 6}, {"cost", 1e-4}})));
  EXPECT_EQ(status.value().input_tokens, 5u);
  EXPECT_EQ(status.value().output_tokens, 6u);
  EXPECT_EQ(status.value().finish_reason, std::nullopt);
}

class Batches : public ::testing::Test {
 protected:
  void SetUp() override {
    // Routing by method and target lets one test make several different calls without scripting
    // each answer; a test that needs one fixed answer calls serve instead.
    fake_.route([](const RecordedRequest& r) { return personas::for_request(r.method, r.target); });
  }
  // The trailing slash and blank are deliberate: the recorded targets show
  // "/openrouter/api/v1/batches", so both are trimmed before the path is joined.
  ConnectionRef openrouter() const { return {"or", ProviderKind::kOpenRouter, fake_.base_url() + "/openrouter/api/v1/ "}; }

  // The key is stored under "or", the id that openrouter() returns, so the calls find it.
  ScopedKeys keys_{{{"or", "sk-or"}}};
  runtime::Runtime runtime_;
  FakeProvider fake_;
};

TEST_F(Batches, SubmitCheckAndDeleteAtTheProvider) {
  auto receipt = submit(runtime_, openrouter(), {"openai/gpt-4o:batch", {{"user", "Hi"}}, {}, {}}, seconds(10));
  EXPECT_EQ(to_json(receipt.value()).dump(), R"({"batchId":"batch-validating","status":"validating"})");
  auto done = status(runtime_, openrouter(), "batch-completed", seconds(10));
  EXPECT_EQ(done.value().text, "The batch answer.");
  // True means the batch is gone. "gone-1" also answers true, while "busy-1" gives false as an
  // ordinary value, not an error.
  EXPECT_EQ(remove(runtime_, openrouter(), "batch-completed", seconds(10)).value(), true);
  EXPECT_EQ(remove(runtime_, openrouter(), "gone-1", seconds(10)).value(), true);
  EXPECT_EQ(remove(runtime_, openrouter(), "busy-1", seconds(10)).value(), false);

  auto requests = fake_.requests();
  // One submit, one status check and three removals, each a single request with no retry.
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_EQ(requests[0].method + " " + requests[0].target, "POST /openrouter/api/v1/batches");
  // The ":batch" suffix is gone from what was really sent, not just from submit_body's result.
  EXPECT_EQ(json::parse(requests[0].body)["model"], "openai/gpt-4o");
  EXPECT_EQ(requests[1].method + " " + requests[1].target, "GET /openrouter/api/v1/batches/batch-completed");
  EXPECT_EQ(requests[2].method + " " + requests[2].target, "DELETE /openrouter/api/v1/batches/batch-completed");
}

TEST_F(Batches, IdsStayOneSegmentAndOtherKindsAreRefused) {
  (void)status(runtime_, openrouter(), "batch-a/../b", seconds(10));
  (void)remove(runtime_, openrouter(), "..", seconds(10));
  auto requests = fake_.requests();
  ASSERT_EQ(requests.size(), 2u);
  // Slashes become %2f, so the id cannot add path segments; the dots between them are harmless
  // there and stay.
  EXPECT_EQ(requests[0].target, "/openrouter/api/v1/batches/batch-a%2f..%2fb");
  // An id that is nothing but ".." would be a parent segment and lead out of the batches path, so
  // here the dots are encoded too.
  EXPECT_EQ(requests[1].target, "/openrouter/api/v1/batches/%2e%2e");
  // An empty id would address every batch at once.
  EXPECT_EQ(remove(runtime_, openrouter(), "", seconds(10)).error(), Error("bad_response", "Invalid batch endpoint."));
  // A status check refuses the empty id with the same error as a removal.
  EXPECT_EQ(status(runtime_, openrouter(), "", seconds(10)).error(), Error("bad_response", "Invalid batch endpoint."));

  const Error unsupported("batch_unsupported", "Batch requests are available for OpenRouter connections only.");
  // The id is again "or", which has a key, so the refusal can only come from the kind.
  ConnectionRef cloud{"or", ProviderKind::kOpenAiCompatibleCloud, fake_.base_url()};
  EXPECT_EQ(submit(runtime_, cloud, {"m", {}, {}, {}}, seconds(5)).error(), unsupported);
  EXPECT_EQ(status(runtime_, cloud, "b", seconds(5)).error(), unsupported);
  EXPECT_EQ(remove(runtime_, cloud, "b", seconds(5)).error(), unsupported);
  // With the right kind but a blank base URL the error is about the endpoint, not about support
  // for batches.
  EXPECT_EQ(status(runtime_, {"or", ProviderKind::kOpenRouter, "  "}, "b", seconds(5)).error(),
            Error("bad_response", "Invalid batch endpoint."));
  // Still the two requests from above: none of the refused calls reached the provider.
  EXPECT_EQ(fake_.requests().size(), 2u);
}

TEST_F(Batches, AnswersThatAreNoReceiptOrStatus) {
  struct Case {
    const char* name;
    Persona persona;
    Error submit_error;
    Error status_error;
  };
  // Each answer is given to both a submit and a status check, hence two errors per row. The NoId
  // answer has an empty id and a "state" member instead of "status", so it fails both, but for
  // different reasons. In the Throttled row the HTTP status decides before the body is looked at,
  // so both errors agree.
  const Case cases[] = {
      {"Blank", personas::json_answer(""), Error("bad_response", "The batch receipt could not be read."),
       Error("bad_response", "The batch status could not be read.")},
      {"NoId", personas::json_answer(R"({"id":"","state":"validating"})"),
       Error("bad_response", "The provider did not return a batch id."),
       Error("bad_response", "The batch status could not be read.")},
      {"Throttled", personas::json_answer("{}", "429 Too Many Requests"),
       Error("rate_limited", "The provider is rate limiting this key."),
       Error("rate_limited", "The provider is rate limiting this key.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.serve(c.persona);
    EXPECT_EQ(submit(runtime_, openrouter(), {"m", {}, {}, {}}, seconds(10)).error(), c.submit_error);
    EXPECT_EQ(status(runtime_, openrouter(), "b", seconds(10)).error(), c.status_error);
  }
  fake_.serve(personas::json_answer(R"({"id":"b-1"})"));
  // A receipt without a status is taken as "validating"; only the id is required.
  EXPECT_EQ(submit(runtime_, openrouter(), {"m", {}, {}, {}}, seconds(10)).value().status, "validating");
  fake_.serve(personas::json_answer("{}", "500 Internal Server Error"));
  // A server error on removal is a real error, unlike the false that "busy-1" gives.
  EXPECT_EQ(remove(runtime_, openrouter(), "b", seconds(10)).error().code, "bad_response");
}

}  // namespace
}  // namespace tessmarch::ai::batch
