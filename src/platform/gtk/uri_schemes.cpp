/*
 * Carries a custom-scheme request from WebKit to its handler and the answer back.
 * handle_uri_request keeps the WebKit request under a fresh id and gives the handler a plain copy
 * of its data with a responder that knows only that id. The responder may be called on a worker,
 * so it posts finish_uri_request, which looks the id up and hands WebKit the response.
 * app_origin_handler is one such handler, answering from the embedded files.
 */
#include "platform/gtk/uri_schemes.hpp"

#include <libsoup/soup.h>

#include "embedded_files/serving.hpp"
#include "platform/gtk/gtk_app.hpp"

namespace tessmarch::gtk {

namespace {

shell::UriResponse text_response(int status, std::string_view text) {
  return {status, {{"content-type", "text/plain; charset=utf-8"}}, {text.begin(), text.end()}};
}

}  // namespace

SplitUri split_uri(std::string_view uri) {
  auto scheme_end = uri.find("://");
  if (scheme_end == std::string_view::npos) return {};
  auto rest = uri.substr(scheme_end + 3);
  auto host_end = rest.find_first_of("/?#");
  if (host_end == std::string_view::npos) return {rest, {}};
  return {rest.substr(0, host_end), rest.substr(host_end)};
}

shell::UriSchemeHandler app_origin_handler(const shell::AppContext& context) {
  // `context` is held by reference, here and in the posted work, so it must outlive both the
  // handler and any request still queued.
  return [&context](shell::AppHandle& app, shell::UriRequest incoming, shell::UriResponder answer) {
    // The pool takes copyable work; the call is moved in behind a shared pointer.
    auto call = std::make_shared<std::pair<shell::UriRequest, shell::UriResponder>>(std::move(incoming),
                                                                                   std::move(answer));
    app.runtime().workers().post([&context, call] {
      auto& [request, responder] = *call;
      auto uri = split_uri(request.uri);
      if (uri.host != "localhost") return responder.respond(text_response(404, "Not found"));
      if (request.method != "GET" && request.method != "HEAD")
        return responder.respond(text_response(405, "Method not allowed"));
      auto served = embedded_files::serve_embedded(context.embedded.lookup, uri.path_and_query);
      if (!served) return responder.respond(text_response(404, "Not found"));
      shell::UriResponse response;
      response.headers["content-type"] = std::string(embedded_files::mime_type_for(served->path));
      response.headers["content-security-policy"] = context.content_security_policy;
      response.headers["x-content-type-options"] = "nosniff";
      response.headers["cache-control"] = "no-cache";
      // A HEAD request gets the same status and headers with an empty body.
      if (request.method == "GET") response.body.assign(served->content.begin(), served->content.end());
      responder.respond(std::move(response));
    });
  };
}

void GtkApp::handle_uri_request(std::size_t scheme_index, WebKitURISchemeRequest* request) {
  auto id = next_pending_id_++;
  // The added reference keeps the request alive until its answer comes, however late;
  // finish_uri_request releases it.
  pending_requests_.emplace(id, WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)));

  shell::UriRequest call;
  if (const char* method = webkit_uri_scheme_request_get_http_method(request)) call.method = method;
  call.uri = webkit_uri_scheme_request_get_uri(request);
  if (auto* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    soup_message_headers_foreach(
        headers,
        [](const char* name, const char* value, gpointer data) {
          std::string key(name);
          // Header names are lowered so that handlers can look them up in one spelling. As emplace
          // does not overwrite, the first value of a repeated name stays.
          for (auto& c : key) c = static_cast<char>(g_ascii_tolower(c));
          static_cast<std::map<std::string, std::string>*>(data)->emplace(std::move(key), value);
        },
        &call.headers);
  }
  if (auto* window = find_window(webkit_uri_scheme_request_get_web_view(request))) call.window_label = window->label;

  shell::UriResponder responder([this, id](shell::UriResponse response) {
    post([this, id, response = std::move(response)]() mutable { finish_uri_request(id, std::move(response)); });
  });
  uri_schemes[scheme_index].second(handle_, std::move(call), std::move(responder));
}

void GtkApp::finish_uri_request(std::uint64_t id, shell::UriResponse response) {
  auto it = pending_requests_.find(id);
  // The entry is removed with the first answer, so a second one for the same id ends here instead
  // of finishing the request twice.
  if (it == pending_requests_.end()) return;
  auto* request = it->second;
  pending_requests_.erase(it);

  // Read before the move below empties the body.
  auto size = static_cast<gint64>(response.body.size());
  // The bytes are not copied: the GBytes points into this heap object and deletes it when its last
  // reference goes, which may be after this method returns.
  auto* body = new shell::UriBody(std::move(response.body));
  auto* bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                           [](gpointer owned) { delete static_cast<shell::UriBody*>(owned); },
                                           body);
  auto* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  auto* answer = webkit_uri_scheme_response_new(stream, size);
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(answer, static_cast<guint>(response.status), nullptr);
  auto* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : response.headers) {
    if (name == "content-type") webkit_uri_scheme_response_set_content_type(answer, value.c_str());
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  // The response takes over `headers`, so they are not released here.
  webkit_uri_scheme_response_set_http_headers(answer, headers);
  webkit_uri_scheme_request_finish_with_response(request, answer);
  g_object_unref(answer);
  g_object_unref(request);
}

}  // namespace tessmarch::gtk
