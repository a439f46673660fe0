// Dialogs of the WebKitGTK back end. None waits: each answers through its
// response. A dialog with an owner joins the owner's window group and is
// modal there alone, so every other window keeps working; one without an
// owner gets a group of its own.

#include <gtk/gtkunixprint.h>

#include <utility>

#include "framework/gtk/handles.h"
#include "framework/gtk/native_window.h"

namespace kov::framework::gtk {

namespace {

// Modal to its owner's group alone, or to nothing.
void place(GtkWindow* dialog, GtkWindow* owner) {
  // With an owner, the dialog sits above it and is modal within the owner's group only.
  if (owner) {
    gtk_window_set_transient_for(dialog, owner);
    gtk_window_group_add_window(gtk_window_get_group(owner), dialog);
    gtk_window_set_modal(dialog, TRUE);
  } else {
    give_own_group(dialog);
  }
  // Set in both cases, so the dialog is destroyed together with its owner when it has one.
  gtk_window_set_destroy_with_parent(dialog, TRUE);
}

// The answer is given exactly once: on a response, or with `none` when the
// dialog goes away otherwise (its owner closed).
template <class Answer, class Value>
void answer_once(GtkWidget* dialog, Answer answer, Value none) {
  // The answer and the value for a dismissal live on the heap and are attached to the dialog as
  // object data; its destroy notify answers with `none` unless the answer was already taken.
  auto* pending = new std::pair<Answer, Value>(std::move(answer), std::move(none));
  g_object_set_data_full(G_OBJECT(dialog), "kov-answer", pending, [](gpointer data) {
    auto* pending = static_cast<std::pair<Answer, Value>*>(data);
    if (pending->first) pending->first(std::move(pending->second));
    delete pending;
  });
}

// Reads back the pair that answer_once attached; `Answer` and `Value` must be the same types used
// there.
template <class Answer, class Value>
void give_answer(GtkWidget* dialog, Value value) {
  auto* pending = static_cast<std::pair<Answer, Value>*>(g_object_get_data(G_OBJECT(dialog), "kov-answer"));
  // The answer is taken out before the destroy, so the data's destroy notify finds it empty and
  // cannot give a second answer.
  auto give = std::exchange(pending->first, nullptr);
  gtk_widget_destroy(dialog);
  // The answer is given after the dialog is destroyed.
  if (give) give(std::move(value));
}

const char* icon_name(DialogKind kind) {
  switch (kind) {
    case DialogKind::Warning:
      return "dialog-warning-symbolic";
    case DialogKind::Error:
      return "dialog-error-symbolic";
    // Info, like any other value, gets the information icon.
    case DialogKind::Info:
      break;
  }
  return "dialog-information-symbolic";
}

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const auto& filter : filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const auto& extension : filter.extensions) {
      // "*" stays a match-all pattern; any other extension, as "png", becomes "*.png".
      auto pattern = extension == "*" ? std::string("*") : "*." + extension;
      gtk_file_filter_add_pattern(gtk_filter, pattern.c_str());
    }
    gtk_file_chooser_add_filter(chooser, gtk_filter);
  }
}

void start_at(GtkFileChooser* chooser, const FileDialog& dialog) {
  // An empty default path leaves the chooser where GTK puts it.
  if (dialog.default_path.empty()) return;
  if (g_file_test(dialog.default_path.c_str(), G_FILE_TEST_IS_DIR)) {
    gtk_file_chooser_set_current_folder(chooser, dialog.default_path.c_str());
  } else if (dialog.mode == FileDialog::Mode::Save) {
    Handle<gchar, g_free> folder(g_path_get_dirname(dialog.default_path.c_str()));
    Handle<gchar, g_free> name(g_path_get_basename(dialog.default_path.c_str()));
    if (g_file_test(folder.get(), G_FILE_TEST_IS_DIR)) gtk_file_chooser_set_current_folder(chooser, folder.get());
    gtk_file_chooser_set_current_name(chooser, name.get());
  } else {
    // In open mode a path that is not a folder is selected as the file.
    gtk_file_chooser_set_filename(chooser, dialog.default_path.c_str());
  }
}

// Yes and Ok answer true; No, Cancel, closing the dialog and any other response answer false.
void on_message_response(GtkDialog* box, gint response, gpointer) {
  give_answer<std::function<void(bool)>, bool>(GTK_WIDGET(box),
                                               response == GTK_RESPONSE_YES || response == GTK_RESPONSE_OK);
}

void on_file_response(GtkDialog* chooser, gint response, gpointer) {
  std::vector<std::string> paths;
  // Only an accepted dialog gives paths; a cancel answers with an empty list.
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(chooser));
    for (GSList* name = names; name; name = name->next) {
      // Each name is copied into the vector before GTK's string is freed, and the list itself is
      // freed after the loop.
      paths.emplace_back(static_cast<char*>(name->data));
      g_free(name->data);
    }
    g_slist_free(names);
  }
  give_answer<FileDialogAnswer, std::vector<std::string>>(GTK_WIDGET(chooser), std::move(paths));
}

void on_print_response(GtkDialog* dialog, gint response, gpointer) {
  PrintChoice choice;
  if (response == GTK_RESPONSE_OK) {
    auto* print = GTK_PRINT_UNIX_DIALOG(dialog);
    // get_settings returns a new reference, which reset takes over; the page setup is referenced
    // first, because the dialog keeps its own.
    choice.settings.reset(gtk_print_unix_dialog_get_settings(print));
    choice.page_setup.reset(GTK_PAGE_SETUP(g_object_ref(gtk_print_unix_dialog_get_page_setup(print))));
  }
  give_answer<PrintAnswer, PrintChoice>(GTK_WIDGET(dialog), std::move(choice));
}

}  // namespace

// Shows a message box that does not block; `answer` gets the button's choice, or false if the box
// goes away without a response.
void show_message_dialog(const MessageDialog& dialog, GtkWindow* owner, std::function<void(bool)> answer) {
  GtkMessageType type = dialog.kind == DialogKind::Warning ? GTK_MESSAGE_WARNING
                        : dialog.kind == DialogKind::Error ? GTK_MESSAGE_ERROR
                                                           : GTK_MESSAGE_INFO;
  GtkButtonsType buttons = dialog.buttons == DialogButtons::YesNo      ? GTK_BUTTONS_YES_NO
                           : dialog.buttons == DialogButtons::OkCancel ? GTK_BUTTONS_OK_CANCEL
                                                                       : GTK_BUTTONS_OK;
  // Created without a parent; place below sets the owner and the window group.
  GtkWidget* box =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_DESTROY_WITH_PARENT, type, buttons, "%s", dialog.text.c_str());
  gtk_window_set_title(GTK_WINDOW(box), dialog.title.c_str());
  // GTK 3 shows no image in a message dialog unless it is given one.
  GtkWidget* image = gtk_image_new_from_icon_name(icon_name(dialog.kind), GTK_ICON_SIZE_DIALOG);
  // The image setter is deprecated in GTK 3, so the warning is silenced around this one call.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(box), image);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gtk_widget_show(image);
  place(GTK_WINDOW(box), owner);
  // The answer is attached before the response handler is connected and the box is shown, so it is
  // in place before any response can arrive.
  answer_once(box, std::move(answer), false);
  g_signal_connect(box, "response", G_CALLBACK(on_message_response), nullptr);
  gtk_widget_show(box);
}

namespace {

// Every chooser asks before overwriting a file; this matters only in save mode.
GtkWidget* new_chooser(const char* title, GtkFileChooserAction action, const char* accept) {
  GtkWidget* chooser = gtk_file_chooser_dialog_new(title, nullptr, action, "_Cancel", GTK_RESPONSE_CANCEL, accept,
                                                   GTK_RESPONSE_ACCEPT, nullptr);
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
  return chooser;
}

// Shared by the open and save dialogs: placement, a dismissal answered with an empty list, and the
// response handler.
void show_chooser(GtkWidget* chooser, GtkWindow* owner, FileDialogAnswer answer) {
  place(GTK_WINDOW(chooser), owner);
  answer_once(chooser, std::move(answer), std::vector<std::string>{});
  g_signal_connect(chooser, "response", G_CALLBACK(on_file_response), nullptr);
  gtk_widget_show(chooser);
}

}  // namespace

// Saving takes precedence over `directory`; folder selection applies only when opening.
void show_file_dialog(const FileDialog& dialog, GtkWindow* owner, FileDialogAnswer answer) {
  const bool save = dialog.mode == FileDialog::Mode::Save;
  auto action = save               ? GTK_FILE_CHOOSER_ACTION_SAVE
                : dialog.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                   : GTK_FILE_CHOOSER_ACTION_OPEN;
  // An empty title becomes "Save File" or "Open File" according to the mode.
  const char* title = !dialog.title.empty() ? dialog.title.c_str() : save ? "Save File" : "Open File";
  GtkWidget* chooser = new_chooser(title, action, save ? "_Save" : "_Open");
  auto* files = GTK_FILE_CHOOSER(chooser);
  // Multiple selection is never turned on for a save dialog.
  gtk_file_chooser_set_select_multiple(files, !save && dialog.multiple);
  add_filters(files, dialog.filters);
  start_at(files, dialog);
  show_chooser(chooser, owner, std::move(answer));
}

// Opens a save chooser in `folder` with `name` filled in; unlike start_at, it does not check that
// the folder exists.
void show_save_dialog(const std::string& title, const std::string& folder, const std::string& name, GtkWindow* owner,
                      FileDialogAnswer answer) {
  GtkWidget* chooser = new_chooser(title.c_str(), GTK_FILE_CHOOSER_ACTION_SAVE, "_Save");
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder.c_str());
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), name.c_str());
  show_chooser(chooser, owner, std::move(answer));
}

// The print dialog starts with no title and no parent; an answer other than OK, or a dismissal,
// gives an empty PrintChoice.
void show_print_dialog(GtkWindow* owner, PrintAnswer answer) {
  GtkWidget* dialog = gtk_print_unix_dialog_new(nullptr, nullptr);
  place(GTK_WINDOW(dialog), owner);
  answer_once(dialog, std::move(answer), PrintChoice{});
  g_signal_connect(dialog, "response", G_CALLBACK(on_print_response), nullptr);
  gtk_widget_show(dialog);
}

}  // namespace kov::framework::gtk
