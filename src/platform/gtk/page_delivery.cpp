// Messages into pages: every delivery is one call of the page's receive function
// with the JSON text as its argument, so no JSON is ever spliced into script source.
// A window's page gets its next delivery once it answered the last one (see
// PageOutbox), so a fast channel cannot flood it with calls.
#include "platform/gtk/gtk_app.hpp"

namespace tessmarch::gtk {

namespace {

constexpr char kReceive[] =
    "return typeof window.__tessmarchReceive === 'function' && window.__tessmarchReceive(message) === true;";

struct PendingCall {
  GtkApp* app;
  std::uint64_t window_id;
  std::uint64_t ticket;
  PageOutbox::Done done;
};

void call_page(WebKitWebView* webview, const std::string& message, PendingCall* pending) {
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert_value(&arguments, "message", g_variant_new_string(message.c_str()));
  webkit_web_view_call_async_javascript_function(
      webview, kReceive, -1, g_variant_dict_end(&arguments), nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<PendingCall> call(static_cast<PendingCall*>(data));
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
        bool taken = value && jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
        if (value) g_object_unref(value);
        if (error) g_error_free(error);
        if (call->done) call->done(taken);
        // The window may have gone while the page was busy with the call.
        if (auto* window = call->app->find_window(call->window_id))
          call->app->start_delivery(*window, window->outbox.finished(call->ticket));
      },
      pending);
}

}  // namespace

void GtkApp::start_delivery(AppWindow& window, std::optional<PageOutbox::Delivery> delivery) {
  if (!delivery) return;
  call_page(window.webview, delivery->text,
            new PendingCall{this, window.id, delivery->ticket, std::move(delivery->done)});
}

void GtkApp::deliver(AppWindow& window, const std::string& message) {
  start_delivery(window, window.outbox.add_event(message));
}

void GtkApp::deliver_to_all(const std::string& message) {
  for (auto* window : window_list()) deliver(*window, message);
}

void GtkApp::call_receive(AppWindow& window, const std::string& message, std::function<void(bool)> done) {
  start_delivery(window, window.outbox.add_event(message, std::move(done)));
}

void GtkApp::deliver_channel_message(AppWindow& window, std::string message) {
  start_delivery(window, window.outbox.add_channel_message(std::move(message)));
}

}  // namespace tessmarch::gtk
