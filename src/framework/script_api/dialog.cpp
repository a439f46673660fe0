// The Dialog module. No dialog holds the event loop or another window: the
// answer settles the page's call once the dialog has ended.
//
// Wire form: "messageDialog", "askDialog", "confirmDialog" {text, title?,
// kind?}; "openDialog" {title?, defaultPath?, filters?, multiple?,
// directory?}; "saveDialog" {title?, defaultPath?, filters?}, where a filter
// is {name, extensions}.

#include <memory>

#include "framework/script_api/args.h"
#include "framework/script_api/script_api.h"

namespace kov::framework::script_api {

namespace {

// Bounds of a file dialog's filters.
constexpr std::size_t max_filters = 64;
// Bounds each filter's extension list; together with max_filters a call can name at most 64 × 64 =
// 4096 extensions.
constexpr std::size_t max_extensions = 64;
// A folder or file name to start in: a path, so PATH_MAX.
constexpr std::size_t max_path_bytes = 4096;

// An absent kind reads as "info"; any other text than the three names fails with InvalidArgs
// quoting what was sent, so "notice" is rejected rather than shown as info.
Result<DialogKind, Error> read_kind(const Args& args) {
  auto kind = KOV_TRY(args.text("kind", "info"));
  if (kind == "warning") return DialogKind::Warning;
  if (kind == "error") return DialogKind::Error;
  if (kind != "info")
    return fail(args.invalid("kind", "unknown variant `" + kind + "`, expected one of `info`, `warning`, `error`"));
  return DialogKind::Info;
}

// Reads text, then title, then kind, so the first bad argument is the one reported; an absent
// title falls back to the app's product name, and the dialog is parented to the calling window.
Result<MessageDialog, Error> read_message_dialog(const Invoke& call, DialogButtons buttons) {
  const Args args(call);
  MessageDialog dialog;
  dialog.parent = call.window();
  dialog.text = KOV_TRY(args.text("text"));
  dialog.title = KOV_TRY(args.text("title", call.app().settings().product_name));
  dialog.kind = KOV_TRY(read_kind(args));
  dialog.buttons = buttons;
  return dialog;
}

// The Invoke is moved into a shared_ptr so the completion callback can hold it after this function
// returns and settle the call then; an Ok dialog resolves null, the other two resolve the boolean
// answer.
void message_dialog(Invoke call, DialogButtons buttons) {
  auto dialog = read_message_dialog(call, buttons);
  if (!dialog) return call.reject(dialog.error().text);
  auto pending = std::make_shared<Invoke>(std::move(call));
  pending->app().message_dialog(std::move(dialog).value(), [pending, buttons](bool yes) {
    if (buttons == DialogButtons::Ok) pending->resolve_null();
    else resolve_value(*pending, yes);
  });
}

// Each filter object is read with its own Args under the name "filters", so an error inside a
// filter reports that name. multiple and directory are read only for Open; a Save dialog keeps
// FileDialog's defaults for them even if the page sends them.
Result<FileDialog, Error> read_file_dialog(const Invoke& call, FileDialog::Mode mode) {
  const Args args(call);
  FileDialog dialog;
  dialog.mode = mode;
  dialog.parent = call.window();
  dialog.title = KOV_TRY(args.text("title", ""));
  dialog.default_path = KOV_TRY(args.text("defaultPath", "", max_path_bytes));
  for (const auto* filter : KOV_TRY(args.objects("filters", max_filters))) {
    const Args read("filters", *filter);
    auto name = KOV_TRY(read.text("name"));
    auto extensions = KOV_TRY(read.texts("extensions", max_extensions));
    dialog.filters.push_back({std::move(name), std::move(extensions)});
  }
  if (mode == FileDialog::Mode::Open) {
    dialog.multiple = KOV_TRY(args.flag("multiple", false));
    dialog.directory = KOV_TRY(args.flag("directory", false));
  }
  return dialog;
}

void file_dialog(Invoke call, FileDialog::Mode mode) {
  auto dialog = read_file_dialog(call, mode);
  if (!dialog) return call.reject(dialog.error().text);
  // Copied out before the dialog is moved into the app, because the callback still needs it
  // afterwards.
  const bool multiple = dialog->multiple;
  auto pending = std::make_shared<Invoke>(std::move(call));
  pending->app().file_dialog(std::move(dialog).value(), [pending, multiple](std::vector<std::string> paths) {
    // An empty list resolves null; with multiple the whole list is answered, otherwise only the
    // first path.
    if (paths.empty()) pending->resolve_null();
    else if (multiple) pending->resolve_texts(paths);
    else pending->resolve_text(paths.front());
  });
}

}  // namespace

// The three message commands differ only in their buttons, the two file commands only in their
// mode.
void dialog_module(Invoke call) {
  const auto command = call.command();
  if (command == "messageDialog") message_dialog(std::move(call), DialogButtons::Ok);
  else if (command == "askDialog") message_dialog(std::move(call), DialogButtons::YesNo);
  else if (command == "confirmDialog") message_dialog(std::move(call), DialogButtons::OkCancel);
  else if (command == "openDialog") file_dialog(std::move(call), FileDialog::Mode::Open);
  else if (command == "saveDialog") file_dialog(std::move(call), FileDialog::Mode::Save);
  else call.reject(unsupported("Dialog", command));
}

}  // namespace kov::framework::script_api
