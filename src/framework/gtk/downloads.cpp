// Downloads of the WebKitGTK back end. The engine left to itself writes any
// download a page starts straight into the download folder, and on a
// failure deletes whatever file had the name. Here every download asks the
// user first, one question per window at a time, and is written to a file of
// our own beside the chosen one that takes the chosen name only once
// complete: a failure or a cancel removes that file and nothing else.

#include <fcntl.h>
#include <glib/gstdio.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/downloads/download_line.h"
#include "framework/downloads/download_name.h"
#include "framework/gtk/handles.h"
#include "framework/gtk/native_window.h"

namespace kov::framework::gtk {

// The downloads of one window: whether its question is open, and the
// downloads still running, which end with the window.
struct WindowDownloads {
  GtkWindow* window = nullptr;
  WebKitWebContext* context = nullptr;
  bool asking = false;
  bool closed = false;
  std::vector<GObjectPtr<WebKitDownload>> running;
};

namespace {

// One download from its start to its line on standard error; it lives as
// long as the engine's download object.
struct Download {
  std::string address;
  std::optional<std::string> target;
  std::string partial;   // our own file beside the target, once chosen
  bool replace = false;  // the user confirmed replacing the target
  std::optional<std::string> failure;
  bool ended = false;
};

Download& state_of(WebKitDownload* download) {
  return *static_cast<Download*>(g_object_get_data(G_OBJECT(download), "kov-download"));
}

// A signal handler's hold on the window's downloads: a download may outlive
// its window.
using Desk = std::shared_ptr<WindowDownloads>;
gpointer hold(const Desk& desk) { return new Desk(desk); }
void release(gpointer data, GClosure*) { delete static_cast<Desk*>(data); }
Desk& held(gpointer data) { return *static_cast<Desk*>(data); }

void remove_partial(Download& d) {
  if (!d.partial.empty()) g_unlink(d.partial.c_str());
  d.partial.clear();
}

// Ends the download's story: its one line, and no file of ours left behind.
void end(Download& d, std::string_view choice, std::string_view outcome) {
  remove_partial(d);
  if (d.ended) return;
  d.ended = true;
  std::cerr << download_line(d.address, choice, outcome) << std::endl;
}

void cancel(WebKitDownload* download, std::string_view choice, std::string_view outcome) {
  end(state_of(download), choice, outcome);
  webkit_download_cancel(download);
}

constexpr std::string_view window_closed = "the window closed; nothing written";

std::string error_text(int error) { return g_strerror(error); }

// Why a finished download does not reach its chosen name.
enum class LandingFailure {
  CutShort,  // the body ended before the length the server announced
  NotMoved,  // our file could not take the chosen name
};
using LandingError = kov::Error<LandingFailure>;

LandingError not_moved(int error) { return {LandingFailure::NotMoved, error_text(error)}; }

// Gives the complete file the chosen name. A name that was free when the
// user chose it is taken only while still free: no file that appeared since
// is replaced unasked.
Result<void, LandingError> move_into_place(const Download& d) {
  if (d.replace) {
    if (rename(d.partial.c_str(), d.target->c_str()) == 0) return {};
    return fail(not_moved(errno));
  }
  if (renameat2(AT_FDCWD, d.partial.c_str(), AT_FDCWD, d.target->c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return fail(not_moved(errno));
  // A file system that cannot rename without replacing may still link.
  if (link(d.partial.c_str(), d.target->c_str()) != 0) return fail(not_moved(errno));
  g_unlink(d.partial.c_str());
  return {};
}

// The engine counts a body cut short by the server as complete; the length
// the server announced says otherwise. An encoded body announces the length
// of its encoding, so only a plain one can be held to it.
Result<void, LandingError> check_length(WebKitDownload* download) {
  auto* response = webkit_download_get_response(download);
  if (!response) return {};
  auto announced = webkit_uri_response_get_content_length(response);
  auto* headers = webkit_uri_response_get_http_headers(response);
  const char* encoding = headers ? soup_message_headers_get_one(headers, "Content-Encoding") : nullptr;
  if (announced == 0 || (encoding && g_ascii_strcasecmp(encoding, "identity") != 0)) return {};
  auto received = webkit_download_get_received_data_length(download);
  if (received == announced) return {};
  return fail(LandingError{LandingFailure::CutShort, "the server sent " + std::to_string(received) + " of the " +
                                                         std::to_string(announced) + " bytes it announced"});
}

std::string download_folder() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (folder && g_file_test(folder, G_FILE_TEST_IS_DIR)) return folder;
  return g_get_home_dir();
}

// The user's answer: our own file beside the chosen one, which the engine
// writes.
void on_answer(WebKitDownload* download, std::vector<std::string> paths) {
  Download& d = state_of(download);
  if (d.ended) return;  // failed while the question was open
  if (paths.empty()) return cancel(download, download_cancelled, "nothing written");
  d.target = paths.front();
  d.replace = g_file_test(d.target->c_str(), G_FILE_TEST_EXISTS);
  Handle<gchar, g_free> folder(g_path_get_dirname(d.target->c_str()));
  Handle<gchar, g_free> partial(g_build_filename(folder.get(), ".kovdesk-download-XXXXXX", nullptr));
  int fd = g_mkstemp_full(partial.get(), O_RDWR | O_CLOEXEC, 0666);
  if (fd < 0) return cancel(download, *d.target, "failed: " + error_text(errno) + "; nothing written");
  close(fd);
  d.partial = partial.get();
  webkit_download_set_allow_overwrite(download, TRUE);  // the file is ours, and empty
  webkit_download_set_destination(download, d.partial.c_str());
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer data) {
  Desk& desk = held(data);
  if (state_of(download).ended) return TRUE;
  if (desk->closed) {
    cancel(download, download_cancelled, window_closed);
    return TRUE;
  }
  if (desk->asking) {
    cancel(download, download_refused, "another download question is open in this window; nothing written");
    return TRUE;
  }
  desk->asking = true;
  auto name = clean_download_name(suggested ? suggested : "");
  std::shared_ptr<WebKitDownload> answered(WEBKIT_DOWNLOAD(g_object_ref(download)), g_object_unref);
  show_save_dialog("Save download: " + name, download_folder(), name, desk->window,
                   [desk = desk, answered](std::vector<std::string> paths) {
                     desk->asking = false;
                     on_answer(answered.get(), std::move(paths));
                   });
  return TRUE;  // answered when the user has chosen
}

void on_failed(WebKitDownload* download, GError* error, gpointer) {
  Download& d = state_of(download);
  if (!d.failure) d.failure = error ? error->message : "unknown error";
}

void on_finished(WebKitDownload* download, gpointer data) {
  Desk& desk = held(data);
  std::erase_if(desk->running, [&](const auto& kept) { return kept.get() == download; });
  Download& d = state_of(download);
  if (d.ended) return remove_partial(d);
  std::string choice = d.target ? *d.target : std::string(download_unasked);
  if (d.failure) return end(d, choice, "failed: " + *d.failure + "; nothing written");
  auto landed = check_length(download);
  if (landed) landed = move_into_place(d);
  if (!landed) return end(d, choice, "failed: " + landed.error().text + "; nothing written");
  d.partial.clear();  // it has the chosen name now
  end(d, choice, "saved");
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  Desk& desk = held(data);
  auto* d = new Download;
  const char* address = webkit_uri_request_get_uri(webkit_download_get_request(download));
  d->address = address ? address : "";
  g_object_set_data_full(G_OBJECT(download), "kov-download", d, [](gpointer d) { delete static_cast<Download*>(d); });
  g_signal_connect_data(download, "decide-destination", G_CALLBACK(on_decide_destination), hold(desk), release,
                        GConnectFlags{});
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
  g_signal_connect_data(download, "finished", G_CALLBACK(on_finished), hold(desk), release, GConnectFlags{});
  desk->running.emplace_back(WEBKIT_DOWNLOAD(g_object_ref(download)));
}

// A response the view cannot show, or one sent as an attachment, becomes a
// download, which the handlers above decide; the rest is shown.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  auto* response = webkit_response_policy_decision_get_response(response_decision);
  bool attachment = false;
  if (auto* headers = webkit_uri_response_get_http_headers(response)) {
    char* disposition = nullptr;
    if (soup_message_headers_get_content_disposition(headers, &disposition, nullptr)) {
      attachment = g_ascii_strcasecmp(disposition, "attachment") == 0;
      g_free(disposition);
    }
  }
  if (attachment || !webkit_response_policy_decision_is_mime_type_supported(response_decision))
    webkit_policy_decision_download(decision);
  else webkit_policy_decision_use(decision);
  return TRUE;
}

}  // namespace

std::shared_ptr<WindowDownloads> watch_downloads(GtkWindow* window, WebKitWebView* view) {
  auto desk = std::make_shared<WindowDownloads>();
  desk->window = window;
  desk->context = webkit_web_view_get_context(view);
  g_signal_connect_data(desk->context, "download-started", G_CALLBACK(on_download_started), hold(desk), release,
                        GConnectFlags{});
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  return desk;
}

void end_downloads(WindowDownloads& desk) {
  desk.closed = true;
  g_signal_handlers_disconnect_matched(desk.context, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                       reinterpret_cast<gpointer>(on_download_started), nullptr);
  // Its question closes with the window; what still runs ends here, its
  // file removed and its line written, since the process may end with this
  // window before the engine would report anything.
  auto running = std::move(desk.running);
  for (auto& download : running) {
    const Download& d = state_of(download.get());
    if (!d.ended) cancel(download.get(), d.target.value_or(std::string(download_cancelled)), window_closed);
  }
}

}  // namespace kov::framework::gtk
