// The `ipc` script message handler: one call from a page, routed to the command
// handler or to a shell facility, answered through the reply WebKit handed over.
#include <fmt/format.h>

#include "platform/gtk/bridge_messages.hpp"
#include "platform/gtk/facilities.hpp"
#include "platform/gtk/gtk_app.hpp"
#include "platform/logging/logging.hpp"

namespace tessmarch::gtk {

void GtkApp::handle_ipc(AppWindow& window, JSCValue* value, WebKitScriptMessageReply* reply) {
  // The reply object stays on the main thread; answers from other threads find it
  // by id once they are posted here.
  auto id = next_pending_id_++;
  pending_replies_.emplace(id, PendingReply{webkit_script_message_reply_ref(reply),
                                            JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)))});

  char* text = jsc_value_to_json(value, 0);
  auto message = parse_ipc_message(text ? text : "");
  g_free(text);
  std::string command = message ? message->cmd : std::string("ipc");
  shell::Responder responder(command, [this, id](shell::InvokeReply answer) {
    post([this, id, answer = std::move(answer)]() mutable { finish_reply(id, std::move(answer)); });
  });
  if (!message) return responder.reject(message.error());

  // The caller is the webview the message arrived on, whatever the message says.
  const char* page = webkit_web_view_get_uri(window.webview);
  FacilityCaller caller{window.label, window.id, page && is_app_origin_url(page)};
  if (!caller.app_page)
    return responder.reject(Error(fmt::format("Command {} not allowed by ACL", message->cmd)));

  channels_.bind(window.label, channel_ids_in(message->args));
  if (is_facility_call(message->cmd)) {
    facilities_->call(caller, message->cmd, message->args, std::move(responder));
    return;
  }
  // Commands read their arguments by name, so member order no longer matters here.
  shell::Invoke call{message->cmd, nlohmann::json(message->args), window.label, std::move(responder)};
  if (!invoke_handler || !invoke_handler(handle_, call))
    call.responder.reject(Error(fmt::format("Command {} not found", call.command)));
}

void GtkApp::finish_reply(std::uint64_t id, shell::InvokeReply answer) {
  auto it = pending_replies_.find(id);
  if (it == pending_replies_.end()) return;
  auto [reply, context] = it->second;
  pending_replies_.erase(it);
  if (answer.ok) {
    // The answer crosses to the page as its JSON text: a value handed to WebKit reaches the
    // page with its members in no fixed order, and records keep theirs.
    auto text = to_page_json(answer.value);
    auto* value = jsc_value_new_string(context, text.c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
  } else {
    webkit_script_message_reply_return_error_message(reply, rejection_text(answer.value).c_str());
  }
  webkit_script_message_reply_unref(reply);
  g_object_unref(context);
}

}  // namespace tessmarch::gtk
