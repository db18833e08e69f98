// The window registry of the GTK shell: creating windows with their webviews,
// close requests, destruction and the window events the core hears of.
#include <algorithm>

#include <fmt/format.h>

#include "platform/gtk/bridge_messages.hpp"
#include "platform/gtk/file_watches.hpp"
#include "platform/gtk/gtk_app.hpp"
#include "platform/gtk/menu_bar.hpp"
#include "platform/gtk/monitors.hpp"
#include "platform/gtk/render_nodes.hpp"
#include "platform/gtk/webview_signals.hpp"
#include "platform/logging/logging.hpp"

namespace tessmarch::gtk {

namespace {

constexpr char kWindowDestroyedEvent[] = "window:destroyed";
constexpr char kCloseRequestedEvent[] = "window:close-requested";

// Scrolled boxes of the page (a board's columns) scroll on the page's own thread, with scrollbars
// that stay put. Scrolled on the compositor, each tall column became a layer of its own, and
// overlay scrollbars fading in and out had it painted again on every frame: with a few hundred
// cards drawn, a frame took several times its budget for seconds after each scroll or keystroke.
void scroll_boxes_on_page_thread(WebKitSettings* settings) {
  g_object_set(gtk_settings_get_default(), "gtk-overlay-scrolling", FALSE, nullptr);
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    if (g_strcmp0(webkit_feature_get_identifier(feature), "AsyncOverflowScrolling") == 0)
      webkit_settings_set_feature_enabled(settings, feature, FALSE);
  }
  webkit_feature_list_unref(features);
}

// Without a graphics device to draw with (a virtual machine, a remote or headless display), the
// graphics library is emulated on the processor, and compositing the page through it made every
// frame of a board take several times its budget: typing and dragging lagged even on small boards.
// The page is drawn on the processor directly there, until it asks for composited drawing
// (`window.set_composited`): a page that moves its whole view each frame repaints all of it
// when drawn directly.
void draw_on_processor_without_render_node(WebKitSettings* settings) {
  if (draws_on_processor()) webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

WebKitSettings* page_settings(bool automation) {
  auto* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_javascript_can_access_clipboard(settings, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  // Test runs read the pages' console in the program's output.
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, automation);
  scroll_boxes_on_page_thread(settings);
  draw_on_processor_without_render_node(settings);
  return settings;
}

// `extra_height` is what the menu bar takes above the webview: the window's configured size is
// the viewport's.
void place(GtkWindow* window, const WindowSpec& spec, int extra_height) {
  double width = spec.width;
  double height = spec.height;
  std::optional<Rect> area;
  if (spec.prevent_overflow) area = work_area_near(spec.x.value_or(0), spec.y.value_or(0));
  if (spec.x && spec.y) {
    Rect wanted{*spec.x, *spec.y, width, height};
    if (area) wanted = keep_inside(wanted, *area);
    width = wanted.width;
    height = wanted.height;
    gtk_window_move(window, static_cast<int>(wanted.x), static_cast<int>(wanted.y));
  } else {
    if (area) {
      width = std::min(width, area->width);
      height = std::min(height, area->height);
    }
    gtk_window_set_position(window, spec.center ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
  }
  gtk_window_set_default_size(window, static_cast<int>(width), static_cast<int>(height) + extra_height);
}

}  // namespace

std::string window_label_script(const std::string& label) {
  return fmt::format(
      "Object.defineProperty(window, '__tessmarchWindowLabel', "
      "{{value: {}, writable: false, configurable: false, enumerable: false}});",
      to_page_json(nlohmann::ordered_json(label)));
}

Result<AppWindow*> GtkApp::create_window(const WindowSpec& spec) {
  if (shutting_down_) return Error("The application is quitting");
  if (find_window(spec.label)) return Error(fmt::format("a window with label `{}` already exists", spec.label));

  auto owned = std::make_unique<AppWindow>();
  auto* w = owned.get();
  w->app = this;
  w->id = next_window_id_++;
  w->label = spec.label;
  w->title = spec.title;
  w->resizable = spec.resizable;

  w->content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(w->content, "ipc", nullptr);
  auto* label_script = webkit_user_script_new(window_label_script(spec.label).c_str(),
                                              WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                              WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(w->content, label_script);
  webkit_user_script_unref(label_script);

  bool controlled = options_.automation && automation_session_ != nullptr;
  auto* settings = page_settings(options_.automation);
  w->webview = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_, "user-content-manager",
                                            w->content, "settings", settings, "is-controlled-by-automation",
                                            controlled ? TRUE : FALSE, nullptr));
  // Our own reference keeps the webview valid until its signals are disconnected.
  g_object_ref_sink(w->webview);
  g_object_unref(settings);

  w->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  auto* window = GTK_WINDOW(w->window);
  gtk_window_set_title(window, spec.title.c_str());
  w->layout = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(w->window), w->layout);
  // The webview's own size request keeps the viewport at or above the minimum,
  // whatever a menu bar above it takes.
  gtk_box_pack_end(GTK_BOX(w->layout), GTK_WIDGET(w->webview), TRUE, TRUE, 0);
  if (!spec.resizable) {
    gtk_widget_set_size_request(GTK_WIDGET(w->webview), static_cast<int>(spec.width), static_cast<int>(spec.height));
  } else if (spec.min_width || spec.min_height) {
    gtk_widget_set_size_request(GTK_WIDGET(w->webview), static_cast<int>(spec.min_width.value_or(-1)),
                                static_cast<int>(spec.min_height.value_or(-1)));
  }
  gtk_window_set_resizable(window, spec.resizable);
  gtk_window_set_decorated(window, spec.decorations);
  gtk_window_set_keep_above(window, spec.always_on_top);
  int menu_height = menu_ ? attach_menu_bar(*this, *w, *menu_) : 0;
  place(window, spec, menu_height);

  connect_window_signals(*w);
  windows_.push_back(std::move(owned));
  refresh_window_infos();

  webkit_web_view_load_uri(w->webview, spec.url.c_str());
  if (spec.visible) {
    gtk_widget_show_all(w->window);
    gtk_window_present(window);
  } else {
    gtk_widget_show_all(w->layout);
  }
  return w;
}

AppWindow* GtkApp::find_window(std::string_view label) const {
  for (const auto& window : windows_)
    if (window->label == label) return window.get();
  return nullptr;
}

AppWindow* GtkApp::find_window(std::uint64_t id) const {
  for (const auto& window : windows_)
    if (window->id == id) return window.get();
  return nullptr;
}

AppWindow* GtkApp::find_window(WebKitWebView* webview) const {
  for (const auto& window : windows_)
    if (window->webview == webview) return window.get();
  return nullptr;
}

std::vector<AppWindow*> GtkApp::window_list() const {
  std::vector<AppWindow*> list;
  for (const auto& window : windows_) list.push_back(window.get());
  return list;
}

void GtkApp::request_close(AppWindow& window) {
  window_event(window, shell::WindowEvent::Kind::kCloseRequested);
  auto message = event_message(kCloseRequestedEvent, {{"label", window.label}}, "");
  // The page answers true when one of its handlers took the request over; then it
  // closes the window itself once it is ready to.
  call_receive(window, message, [this, id = window.id](bool taken) {
    auto* target = find_window(id);
    if (target && !taken) schedule_destroy(*target);
  });
}

void GtkApp::schedule_destroy(AppWindow& window) {
  post([this, id = window.id] {
    if (auto* target = find_window(id)) gtk_widget_destroy(target->window);
  });
}

void GtkApp::window_destroyed(AppWindow& window) {
  disconnect_window_signals(window);
  g_object_unref(window.webview);
  g_object_unref(window.content);
  std::string label = window.label;
  auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.get() == &window; });
  if (it != windows_.end()) windows_.erase(it);
  channels_.reset(label);
  file_watches_->forget_window(label);
  refresh_window_infos();
  if (shutting_down_) return;

  deliver_to_all(event_message(kWindowDestroyedEvent, {{"label", label}}, ""));
  if (on_window_event) on_window_event(handle_, {label, shell::WindowEvent::Kind::kDestroyed});
  // The last window gone is the desktop's way of asking the program to end.
  if (windows_.empty()) request_exit();
}

void GtkApp::window_event(AppWindow& window, shell::WindowEvent::Kind kind) {
  if (shutting_down_) return;
  if (kind == shell::WindowEvent::Kind::kFocused || kind == shell::WindowEvent::Kind::kBlurred)
    refresh_window_infos();
  if (on_window_event) on_window_event(handle_, {window.label, kind});
}

void GtkApp::window_title_changed(AppWindow& window) {
  gtk_window_set_title(GTK_WINDOW(window.window), window.title.c_str());
  refresh_window_infos();
}

void GtkApp::page_committed(AppWindow& window) {
  // A new page knows nothing of the old page's channels and watches.
  channels_.reset(window.label);
  file_watches_->forget_window(window.label);
  start_delivery(window, window.outbox.page_changed());
}

WebKitWebView* GtkApp::automation_web_view() {
  auto log = logging::logger("tessmarch::platform::gtk");
  if (context_.windows.empty()) return nullptr;
  // The session gets the configured main window; the interface opens the others.
  const auto& definition = context_.windows.front();
  if (find_window(definition.label)) {
    log->warn("the automation session asked for a second web view");
    return nullptr;
  }
  auto spec = window_spec_from_definition(definition);
  auto created = spec ? create_window(*spec) : Result<AppWindow*>(spec.error());
  if (!created) {
    log->error("cannot create the window for automation: {}", created.error().message);
    return nullptr;
  }
  return (*created)->webview;
}

void GtkApp::automation_started(WebKitAutomationSession* session) { automation_session_ = session; }

}  // namespace tessmarch::gtk
