// The dialog facility: open and save dialogs (GtkFileChooserNative) and message
// dialogs, also for the pages' window.alert and window.confirm. With
// TESSMARCH_DIALOG_SCRIPT set, the script answers in place of the user.
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/facilities/dialog_script.hpp"
#include "platform/gtk/facilities.hpp"
#include "platform/gtk/gtk_app.hpp"
#include "platform/gtk/script_dialogs.hpp"
#include "platform/logging/logging.hpp"
#include "platform/shell/access_scopes.hpp"

namespace tessmarch::gtk {

namespace {

using json = nlohmann::ordered_json;
using facilities::DialogScript;

auto log() { return logging::logger("tessmarch::platform::gtk"); }

// Extensions are kept as the page gave them, without "*."; show_chooser adds that.
struct Filter {
  std::string name;
  std::vector<std::string> extensions;
};

// A missing or null list means no filters. One malformed entry rejects the whole list, so a dialog
// never opens with part of its filters. An entry may leave out `extensions` and then has no
// patterns.
Result<std::vector<Filter>> read_filters(const FacilityArgs& args) {
  std::vector<Filter> filters;
  auto value = args.value("filters");
  if (value.is_null()) return filters;
  auto invalid = Error("invalid args `filters`: expected a list of {name, extensions}");
  if (!value.is_array()) return invalid;
  for (const auto& entry : value) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) return invalid;
    Filter filter{entry["name"].get<std::string>(), {}};
    if (entry.contains("extensions")) {
      if (!entry["extensions"].is_array()) return invalid;
      for (const auto& ext : entry["extensions"]) {
        if (!ext.is_string()) return invalid;
        filter.extensions.push_back(ext.get<std::string>());
      }
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

// Null when the calling window can't be found; the dialog then opens without a parent.
GtkWindow* parent_of(GtkApp& app, const FacilityCaller& caller) {
  auto* window = app.find_window(caller.window_id);
  return window ? GTK_WINDOW(window->window) : nullptr;
}

struct ChooserOptions {
  std::optional<std::string> title;
  std::optional<std::string> default_path;
  std::vector<Filter> filters;
  bool directory = false;
  bool multiple = false;
};

// Stops at the first invalid argument. For a save dialog `directory` and `multiple` aren't read at
// all and stay false, so its answer is at most one path.
Result<ChooserOptions> read_chooser_options(const FacilityArgs& args, bool save) {
  ChooserOptions options;
  auto title = args.optional_text("title");
  if (!title) return title.error();
  // The outer layer held the argument error, already handled; the inner one is empty when the page
  // gave no title.
  options.title = std::move(*title);
  auto default_path = args.optional_text("defaultPath");
  if (!default_path) return default_path.error();
  options.default_path = std::move(*default_path);
  auto filters = read_filters(args);
  if (!filters) return filters.error();
  options.filters = std::move(*filters);
  if (!save) {
    auto directory = args.optional_flag("directory");
    if (!directory) return directory.error();
    options.directory = directory->value_or(false);
    auto multiple = args.optional_flag("multiple");
    if (!multiple) return multiple.error();
    options.multiple = multiple->value_or(false);
  }
  return options;
}

// What the response handler needs once show_chooser has returned. It is allocated there and freed
// by on_chooser_response.
struct PendingChooser {
  shell::Responder responder;
  bool multiple = false;
  // Set for a save dialog: the file the user chose may then be written through the
  // file facility, and nothing beside it.
  shell::AccessScope* grant_to = nullptr;
};

// A null scope means there is nothing to grant, as for open dialogs. The result of the grant is
// dropped, so a failure does not change the answer to the page.
void grant_chosen(shell::AccessScope* scope, const std::string& path) {
  if (scope) (void)scope->allow_exact(path);
}

// Ends a chooser: turns the response into the page's answer and releases both the pending state
// and the dialog. Anything but Accept resolves to null, so a cancelled dialog is no error for the
// page.
void on_chooser_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<PendingChooser> pending(static_cast<PendingChooser*>(data));
  json answer = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    json paths = json::array();
    // The caller owns the list and each name in it, so the names are freed one by one after
    // copying and then the list.
    GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    for (GSList* name = names; name; name = name->next) {
      paths.push_back(static_cast<const char*>(name->data));
      g_free(name->data);
    }
    g_slist_free(names);
    // With `multiple` even a single file comes as a list: ["/a/b.txt"] instead of "/a/b.txt".
    if (!paths.empty()) answer = pending->multiple ? paths : paths.front();
    // The grant is made before the answer goes out, so the page can write the file as soon as it
    // learns the path.
    if (answer.is_string()) grant_chosen(pending->grant_to, answer.get<std::string>());
  }
  pending->responder.resolve(std::move(answer));
  // Drops the reference that gtk_file_chooser_native_new gave to show_chooser, which kept the
  // dialog alive until now.
  g_object_unref(dialog);
}

// Shared by open and save. It returns while the dialog is still up; the answer follows in
// on_chooser_response. A script answers here directly and no dialog is created.
void show_chooser(GtkApp& app, const FacilityCaller& caller, const ChooserOptions& options,
                  GtkFileChooserAction action, shell::Responder responder) {
  auto* grant_to = action == GTK_FILE_CHOOSER_ACTION_SAVE ? app.access_scopes().file_access() : nullptr;
  if (auto* script = dialog_script()) {
    // Three outcomes: an error rejects the call, an empty answer stands for a cancelled dialog,
    // and a path is treated as if the user had chosen it, with the same grant and the same list
    // form under `multiple`.
    auto answer = script->next_path_answer();
    if (!answer) return responder.reject(answer.error());
    if (!*answer) return responder.resolve(nullptr);
    grant_chosen(grant_to, **answer);
    return responder.resolve(options.multiple ? json::array({**answer}) : json(**answer));
  }
  const char* accept = action == GTK_FILE_CHOOSER_ACTION_SAVE ? "_Save" : "_Open";
  auto* chooser = gtk_file_chooser_native_new(options.title ? options.title->c_str() : nullptr,
                                              parent_of(app, caller), action, accept, "_Cancel");
  auto* as_chooser = GTK_FILE_CHOOSER(chooser);
  gtk_file_chooser_set_select_multiple(as_chooser, options.multiple);
  if (action == GTK_FILE_CHOOSER_ACTION_SAVE) gtk_file_chooser_set_do_overwrite_confirmation(as_chooser, TRUE);
  for (const auto& filter : options.filters) {
    auto* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    // The extension "png" becomes the pattern "*.png".
    for (const auto& ext : filter.extensions) gtk_file_filter_add_pattern(gtk_filter, fmt::format("*.{}", ext).c_str());
    gtk_file_chooser_add_filter(as_chooser, gtk_filter);  // takes the floating reference
  }
  // An existing directory is only opened. Otherwise an absolute path is split:
  // "/data/out/plan.txt" opens "/data/out" and, when saving, suggests "plan.txt". A relative path
  // that is no directory serves as the suggested name of a save dialog and is ignored when
  // opening.
  if (options.default_path && !options.default_path->empty()) {
    const auto& path = *options.default_path;
    if (g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)) {
      gtk_file_chooser_set_current_folder(as_chooser, path.c_str());
    } else if (g_path_is_absolute(path.c_str())) {
      auto folder = std::unique_ptr<char, decltype(&g_free)>(g_path_get_dirname(path.c_str()), g_free);
      auto name = std::unique_ptr<char, decltype(&g_free)>(g_path_get_basename(path.c_str()), g_free);
      gtk_file_chooser_set_current_folder(as_chooser, folder.get());
      if (action == GTK_FILE_CHOOSER_ACTION_SAVE) gtk_file_chooser_set_current_name(as_chooser, name.get());
    } else if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
      gtk_file_chooser_set_current_name(as_chooser, path.c_str());
    }
  }
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  // Everything the handler needs is moved or copied, because `options` belongs to the caller and
  // is gone by the time the user answers.
  auto* pending = new PendingChooser{std::move(responder), options.multiple, grant_to};
  g_signal_connect(chooser, "response", G_CALLBACK(on_chooser_response), pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

// `directory` selects the folder chooser, which can be combined with `multiple`.
void open_dialog(GtkApp& app, const FacilityCaller& caller, const FacilityArgs& args, shell::Responder responder) {
  auto options = read_chooser_options(args, false);
  if (!options) return responder.reject(options.error());
  auto action = options->directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
  show_chooser(app, caller, *options, action, std::move(responder));
}

void save_dialog(GtkApp& app, const FacilityCaller& caller, const FacilityArgs& args, shell::Responder responder) {
  auto options = read_chooser_options(args, true);
  if (!options) return responder.reject(options.error());
  show_chooser(app, caller, *options, GTK_FILE_CHOOSER_ACTION_SAVE, std::move(responder));
}

// An unknown kind shows as info instead of being refused.
GtkMessageType message_type(std::string_view kind) {
  if (kind == "warning") return GTK_MESSAGE_WARNING;
  if (kind == "error") return GTK_MESSAGE_ERROR;
  return GTK_MESSAGE_INFO;
}

// Shows a message dialog with these buttons and calls `done` with the pressed
// button's index, or nothing when it was dismissed.
template <class Done>
void show_message(GtkWindow* parent, const std::optional<std::string>& title, const std::string& message,
                  GtkMessageType type, const std::vector<std::string>& buttons, Done done) {
  // The message is passed as an argument of "%s", so a percent sign in it is shown as it is and
  // not read as a format.
  auto* dialog = gtk_message_dialog_new(parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type,
                                        GTK_BUTTONS_NONE, "%s", message.c_str());
  if (title) gtk_window_set_title(GTK_WINDOW(dialog), title->c_str());
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    // A plain label: an underscore in it is text, not a mnemonic.
    auto* button = gtk_button_new_with_label(buttons[i].c_str());
    gtk_widget_show(button);
    // The button's index is its response id. GTK's own responses are negative, so the two can't be
    // confused.
    gtk_dialog_add_action_widget(GTK_DIALOG(dialog), button, static_cast<gint>(i));
  }
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), 0);
  // The callback outlives this function, so it is moved to the heap; the response handler takes it
  // over together with the state.
  auto* callback = new Done(std::move(done));
  auto count = static_cast<gint>(buttons.size());
  struct State {
    Done* done;
    gint count;
  };
  auto* state = new State{callback, count};
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
                     std::unique_ptr<State> s(static_cast<State*>(data));
                     std::unique_ptr<Done> finish(s->done);
                     std::optional<std::size_t> pressed;
                     // With two buttons, 0 and 1 are presses. Closing the window gives a negative
                     // response and leaves `pressed` empty.
                     if (response >= 0 && response < s->count) pressed = static_cast<std::size_t>(response);
                     // The dialog goes before the callback runs, so whatever the callback sets off
                     // does not find it still open.
                     gtk_widget_destroy(GTK_WIDGET(d));
                     (*finish)(pressed);
                   }),
                   state);
  gtk_widget_show(dialog);
}

// Checks all arguments before showing anything, then answers with the label of the pressed button,
// not its index, or null when the dialog was dismissed.
void message_dialog(GtkApp& app, const FacilityCaller& caller, const FacilityArgs& args, shell::Responder responder) {
  auto message = args.text("message");
  if (!message) return responder.reject(message.error());
  auto title = args.optional_text("title");
  if (!title) return responder.reject(title.error());
  auto kind = args.optional_text("kind");
  if (!kind) return responder.reject(kind.error());
  std::vector<std::string> buttons;
  auto value = args.value("buttons");
  if (!value.is_null()) {
    auto invalid = Error("invalid args `buttons` for command `dialog.message`: expected a list of strings");
    if (!value.is_array()) return responder.reject(invalid);
    for (const auto& b : value) {
      if (!b.is_string()) return responder.reject(invalid);
      buttons.push_back(b.get<std::string>());
    }
  }
  // Both a missing and an empty list lead here, so the dialog always has a button to press.
  if (buttons.empty()) buttons.emplace_back("OK");
  if (auto* script = dialog_script()) {
    auto answer = script->next_button_answer(buttons);
    if (!answer) return responder.reject(answer.error());
    return responder.resolve(*answer ? json(**answer) : json(nullptr));
  }
  // The lambda keeps its own copy of the labels, as the local list is gone when the user answers.
  show_message(parent_of(app, caller), *title, *message, message_type(kind->value_or("info")), buttons,
               [responder = std::make_shared<shell::Responder>(std::move(responder)),
                buttons](std::optional<std::size_t> pressed) {
                 responder->resolve(pressed ? json(buttons[*pressed]) : json(nullptr));
               });
}

}  // namespace

// The environment is read once, on the first call, and the result is kept for the life of the
// process. All dialogs share that one script, so each answer taken moves it on for the next
// dialog, whichever kind it is.
DialogScript* dialog_script() {
  static auto script = DialogScript::from_environment();
  return script ? &*script : nullptr;
}

const std::map<std::string, AsyncFacilityOperation, std::less<>>& dialog_operations() {
  static const std::map<std::string, AsyncFacilityOperation, std::less<>> operations{
      {"dialog.message", message_dialog},
      {"dialog.open", open_dialog},
      {"dialog.save", save_dialog},
  };
  return operations;
}

// Handles the alert and confirm boxes of a page. FALSE leaves other kinds, such as prompt, to
// WebKit's default handling; TRUE tells it that the dialog is dealt with here.
gboolean answer_script_dialog(AppWindow& window, WebKitScriptDialog* dialog) {
  auto type = webkit_script_dialog_get_dialog_type(dialog);
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT && type != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;
  bool confirm = type == WEBKIT_SCRIPT_DIALOG_CONFIRM;
  std::vector<std::string> buttons{"OK"};
  // The order matters: "OK" has index 0, which the callback below takes as consent.
  if (confirm) buttons.emplace_back("Cancel");
  if (auto* script = dialog_script()) {
    auto answer = script->next_button_answer(buttons);
    // A missing script answer can't be reported to the page through window.alert or
    // window.confirm, so it is logged, and a confirm then counts as declined.
    if (!answer) log()->warn("window.{} in {}: {}", confirm ? "confirm" : "alert", window.label, answer.error().message);
    if (confirm) webkit_script_dialog_confirm_set_confirmed(dialog, answer && *answer && **answer == "OK");
    return TRUE;
  }
  // The extra reference lets the dialog be answered after this handler has returned; the page's
  // script waits until it is closed.
  webkit_script_dialog_ref(dialog);
  show_message(GTK_WINDOW(window.window), std::nullopt, webkit_script_dialog_get_message(dialog),
               confirm ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO, buttons,
               [dialog, confirm](std::optional<std::size_t> pressed) {
                 // The result must be set before the close, which lets the page go on with it.
                 // Dismissing the box counts as Cancel. The unref comes last, matching the
                 // reference taken above.
                 if (confirm) webkit_script_dialog_confirm_set_confirmed(dialog, pressed && *pressed == 0);
                 webkit_script_dialog_close(dialog);
                 webkit_script_dialog_unref(dialog);
               });
  return TRUE;
}

}  // namespace tessmarch::gtk
