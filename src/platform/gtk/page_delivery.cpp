// Messages into pages: every event and channel message is one call of the page's
// receive function with the message's JSON text as its argument, so no JSON is
// ever spliced into script source.
#include "platform/gtk/gtk_app.hpp"

namespace tessmarch::gtk {

namespace {

constexpr char kReceive[] =
    "return typeof window.__tessmarchReceive === 'function' && window.__tessmarchReceive(message) === true;";

struct PendingCall {
  std::function<void(bool)> done;
};

void call_page(WebKitWebView* webview, const std::string& message, PendingCall* pending) {
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert_value(&arguments, "message", g_variant_new_string(message.c_str()));
  webkit_web_view_call_async_javascript_function(
      webview, kReceive, -1, g_variant_dict_end(&arguments), nullptr, nullptr, nullptr,
      pending ? +[](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<PendingCall> call(static_cast<PendingCall*>(data));
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
        bool taken = value && jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
        if (value) g_object_unref(value);
        if (error) g_error_free(error);
        call->done(taken);
      }
              : nullptr,
      pending);
}

}  // namespace

void GtkApp::deliver(AppWindow& window, const std::string& message) { call_page(window.webview, message, nullptr); }

void GtkApp::deliver_to_all(const std::string& message) {
  for (auto* window : window_list()) deliver(*window, message);
}

void GtkApp::call_receive(AppWindow& window, const std::string& message, std::function<void(bool)> done) {
  call_page(window.webview, message, new PendingCall{std::move(done)});
}

}  // namespace tessmarch::gtk
