/*
 * Builds the webview context and ties its signals to the app. The data and cache folders are made
 * first, so a failure returns before any WebKit object exists. Each entry of `uri_schemes` is then
 * registered with a binding of app and index, through which on_scheme_request reaches
 * GtkApp::handle_uri_request. The schemes must therefore be complete before make_web_context runs
 * and keep their order afterwards.
 */
#include "platform/gtk/web_context.hpp"

#include <cstdio>
#include <filesystem>

#include <fmt/format.h>

#include "app_config/content_security.hpp"
#include "platform/gtk/gtk_app.hpp"
#include "platform/paths.hpp"

namespace tessmarch::gtk {

namespace {

// Carries what the C callback needs to find its handler. One is allocated for each scheme; WebKit
// owns it and deletes it through the destroy function given at registration.
struct SchemeBinding {
  GtkApp* app;
  std::size_t index;
};

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* binding = static_cast<SchemeBinding*>(data);
  binding->app->handle_uri_request(binding->index, request);
}

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<GtkApp*>(data)->automation_web_view();
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* app = static_cast<GtkApp*>(data);
  auto* info = webkit_application_info_new();
  webkit_application_info_set_name(info, app->context().product_name.c_str());
  unsigned major = 0, minor = 0, micro = 0;
  // Parts that cannot be read stay 0: "2.4" is reported as 2.4.0.
  std::sscanf(app->context().version.c_str(), "%u.%u.%u", &major, &minor, &micro);
  webkit_application_info_set_version(info, static_cast<guint64>(major), static_cast<guint64>(minor),
                                      static_cast<guint64>(micro));
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // The session asks for a view through this signal, so it is connected before the app is told of
  // the session.
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), app);
  app->automation_started(session);
}

Result<std::filesystem::path> made_folder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return Error(fmt::format("cannot make the webview's data folder {}: {}", folder.string(), ec.message()));
  return folder;
}

}  // namespace

Result<WebKitWebContext*> make_web_context(GtkApp& app, bool automation) {
  auto root = paths::app_data_dir(app.context().identifier);
  if (!root) return root.error();
  auto data = made_folder(*root / "webview" / "data");
  if (!data) return data.error();
  auto cache = made_folder(*root / "webview" / "cache");
  if (!cache) return cache.error();

  // Local storage and IndexedDB live here, for every window and across restarts.
  auto* manager = webkit_website_data_manager_new("base-data-directory", data->c_str(), "base-cache-directory",
                                                  cache->c_str(), nullptr);
  auto* context = webkit_web_context_new_with_website_data_manager(manager);
  // The context holds its own reference to the manager.
  g_object_unref(manager);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

  auto* security = webkit_web_context_get_security_manager(context);
  for (std::size_t i = 0; i < app.uri_schemes.size(); ++i) {
    const auto& scheme = app.uri_schemes[i].first;
    webkit_web_context_register_uri_scheme(
        context, scheme.c_str(), on_scheme_request, new SchemeBinding{&app, i},
        [](gpointer binding) { delete static_cast<SchemeBinding*>(binding); });
    // Secure keeps the scheme's content from counting as mixed content on secure pages;
    // CORS-enabled lets pages send it cross-origin requests.
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  }

  if (automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &app);
  }
  // The caller receives the reference created above.
  return context;
}

}  // namespace tessmarch::gtk
