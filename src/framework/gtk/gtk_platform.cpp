// The WebKitGTK back end: GTK 3 windows, each holding a web view with its own
// web context and website data rooted at the window's user-data folder.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <iostream>
#include <thread>
#include <utility>

#include "framework/access/access.h"
#include "framework/assets/serve.h"
#include "framework/bridge/message.h"
#include "framework/core/app_core.h"
#include "framework/core/asset_origin.h"
#include "framework/core/error.h"
#include "framework/core/platform.h"
#include "framework/core/window_checks.h"
#include "framework/gtk/handles.h"
#include "framework/gtk/native_window.h"
#include "framework/gtk/rendering_policy.h"
#include "framework/script_api/script_api.h"

namespace kov::framework {

namespace {

using gtk::GObjectPtr;
using gtk::Handle;
using gtk::web_window;
using gtk::WebWindow;

// The origin that responses of the embedded-asset origin admit: that of the
// address the window was created with.
std::string allow_origin(const std::string& initial_url, const std::string& origin) {
  if (initial_url.starts_with(origin)) return origin;
  auto address = url::Url::parse(initial_url);
  return address ? address->origin() : "null";
}

void fail_request(WebKitURISchemeRequest* request, GIOErrorEnum code, const char* why) {
  Handle<GError, g_error_free> error(g_error_new_literal(G_IO_ERROR, code, why));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

// The scheme's handler is registered on the window's own web context, which
// may outlive the window: it holds the window weakly.
void serve_asset(WebKitURISchemeRequest* request, gpointer data) {
  auto window = static_cast<std::weak_ptr<WindowCore>*>(data)->lock();
  auto app = window ? window->app.lock() : nullptr;
  if (!app) return fail_request(request, G_IO_ERROR_CLOSED, "the window has closed");
  auto address = url::Url::parse(webkit_uri_scheme_request_get_uri(request));
  const auto origin_text = asset_origin(app->settings.asset_host);
  auto origin = url::Url::parse(origin_text);
  // The scheme serves its own origin alone: under any other host or port
  // there is no page, so that no address of the scheme but the origin's own
  // ever holds a document of the program. The engine shows its error page.
  if (!address || !origin || !access::is_local(*address, *origin))
    return fail_request(request, G_IO_ERROR_NOT_FOUND, "There is no page at this address.");
  std::optional<assets::Response> response;
  if (app->settings.assets)
    response = assets::serve(*app->settings.assets, app->settings.content_security_policy, *address,
                             allow_origin(window->initial_url, origin_text), std::cerr);
  if (!response) return fail_request(request, G_IO_ERROR_FAILED, "the asset cannot be read");
  auto size = response->body.size();
  GObjectPtr<GInputStream> body(
      g_memory_input_stream_new_from_data(g_memdup2(response->body.data(), size), static_cast<gssize>(size), g_free));
  GObjectPtr<WebKitURISchemeResponse> answer(webkit_uri_scheme_response_new(body.get(), static_cast<gint64>(size)));
  webkit_uri_scheme_response_set_content_type(answer.get(), response->media_type.c_str());
  // The response's own headers replace what the content type sets, so it
  // goes among them too.
  auto* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", response->media_type.c_str());
  for (const auto& header : response->headers)
    soup_message_headers_append(headers, header.name.c_str(), header.value.c_str());
  webkit_uri_scheme_response_set_http_headers(answer.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, answer.get());
}

// The engine's reply to one message of the relay: the answer settles the
// promise of that message's postMessage in the relay, with no script to
// evaluate. Let go on the event loop, whichever thread drops it.
class ScriptReply final : public Reply {
 public:
  ScriptReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : held_(new Held{ReplyHandle(webkit_script_message_reply_ref(reply)),
                       GObjectPtr<JSCContext>(JSC_CONTEXT(g_object_ref(context)))}) {}
  ~ScriptReply() override {
    // The last owner may be on any thread; the engine's objects go on the
    // event loop.
    g_main_context_invoke(
        nullptr,
        [](gpointer held) -> gboolean {
          delete static_cast<Held*>(held);
          return G_SOURCE_REMOVE;
        },
        held_.release());
  }

  void send(const std::string& text) override {
    GObjectPtr<JSCValue> value(jsc_value_new_string(held_->context.get(), text.c_str()));
    webkit_script_message_reply_return_value(held_->reply.get(), value.get());
  }

 private:
  using ReplyHandle = Handle<WebKitScriptMessageReply, webkit_script_message_reply_unref>;
  struct Held {
    ReplyHandle reply;
    GObjectPtr<JSCContext> context;
  };
  std::unique_ptr<Held> held_;
};

// Only the bridge's relay can post here: the handler exists in the bridge's
// own script world, whose scripts run in top-level documents alone.
gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto* w = static_cast<WebWindow*>(data);
  if (!jsc_value_is_string(value)) return TRUE;
  Handle<GBytes, g_bytes_unref> bytes(jsc_value_to_string_as_bytes(value));
  gsize size = 0;
  auto* text = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  auto core = w->core;  // the page may close its own window while handled
  w->app->on_page_message(core, std::string_view(text ? text : "", size),
                          std::make_shared<ScriptReply>(reply, jsc_value_get_context(value)));
  return TRUE;
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* w = static_cast<WebWindow*>(data);
  auto core = w->core;
  auto app = w->app;
  if (app->on_close_requested(core) && core->alive) gtk_widget_destroy(w->window);
  return TRUE;  // the window is destroyed here or not at all
}

void on_destroy(GtkWidget*, gpointer data) {
  auto* w = static_cast<WebWindow*>(data);
  // The window's children, the web view among them, go after this handler
  // and may still signal (focus, address, page messages): none may reach
  // the window state freed here.
  g_signal_handlers_disconnect_by_data(w->window, w);
  g_signal_handlers_disconnect_by_data(w->view, w);
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(w->view), w);
  gtk::end_downloads(*w->downloads);
  auto core = w->core;
  auto app = w->app;
  core->native.reset();  // `w` goes here
  app->on_destroyed(core);
}

gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer data) {
  auto* w = static_cast<WebWindow*>(data);
  w->app->on_focus_changed(w->core, true);
  return FALSE;
}

gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer data) {
  auto* w = static_cast<WebWindow*>(data);
  w->app->on_focus_changed(w->core, false);
  return FALSE;
}

// The engine's own record of the top-level document: its address when it
// commits, and the address's later moves.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto* w = static_cast<WebWindow*>(data);
  const char* uri = webkit_web_view_get_uri(view);
  w->app->on_document_committed(w->core, uri ? uri : "");
}

void on_uri_changed(WebKitWebView* view, GParamSpec*, gpointer data) {
  auto* w = static_cast<WebWindow*>(data);
  if (const char* uri = webkit_web_view_get_uri(view)) w->app->on_address_changed(w->core, uri);
}

void on_realize(GtkWidget*, gpointer data) { gtk::apply_functions(*static_cast<WebWindow*>(data)); }

// Runs in top-level documents only, in the page's world or in `world`.
void add_document_start_script(WebKitUserContentManager* content, std::string_view source,
                               const char* world = nullptr) {
  std::string text(source);
  const auto frames = WEBKIT_USER_CONTENT_INJECT_TOP_FRAME;
  const auto start = WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START;
  Handle<WebKitUserScript, webkit_user_script_unref> script(
      world ? webkit_user_script_new_for_world(text.c_str(), frames, start, world, nullptr, nullptr)
            : webkit_user_script_new(text.c_str(), frames, start, nullptr, nullptr));
  webkit_user_content_manager_add_script(content, script.get());
}

GObjectPtr<GdkPixbuf> icon_pixbuf(const Icon& icon) {
  if (icon.rgba.size() != static_cast<std::size_t>(icon.width) * icon.height * 4 || icon.width <= 0) return nullptr;
  Handle<GBytes, g_bytes_unref> bytes(g_bytes_new(icon.rgba.data(), icon.rgba.size()));
  return GObjectPtr<GdkPixbuf>(
      gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height, icon.width * 4));
}

class GtkPlatform final : public Platform {
 public:
  Result<void, Error> init() override {
    if (!gtk_init_check(nullptr, nullptr)) return fail(create_event_loop_error("no display"));
    gtk::trap_x_errors();
    loop_thread_ = std::this_thread::get_id();
    return {};
  }

  bool on_loop_thread() const override { return std::this_thread::get_id() == loop_thread_; }

  bool post(std::function<void()> work) override {
    if (ended_) return false;
    if (on_loop_thread()) {
      work();
      return true;
    }
    auto* boxed = new std::function<void()>(std::move(work));
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          (*static_cast<std::function<void()>*>(data))();
          return G_SOURCE_REMOVE;
        },
        boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    return true;
  }

  void run_loop() override {
    gtk_main();
    ended_ = true;
  }
  void quit_loop() override { gtk_main_quit(); }

  Result<void, Error> create_window(const std::shared_ptr<WindowCore>& core, const WindowConfig& config,
                                    const std::string& url, const std::string& user_data_folder) override {
    auto owned = std::make_unique<WebWindow>();
    auto* w = owned.get();
    w->core = core;
    w->app = core->app.lock();
    w->resizable = config.resizable;
    w->maximizable = config.maximizable;

    auto cache = std::string(user_data_folder) + "/cache";
    GObjectPtr<WebKitWebsiteDataManager> data(webkit_website_data_manager_new(
        "base-data-directory", user_data_folder.c_str(), "base-cache-directory", cache.c_str(), nullptr));
    GObjectPtr<WebKitWebContext> context(webkit_web_context_new_with_website_data_manager(data.get()));
    std::string scheme(asset_scheme);
    webkit_web_context_register_uri_scheme(context.get(), scheme.c_str(), serve_asset,
                                           new std::weak_ptr<WindowCore>(core),
                                           [](gpointer data) { delete static_cast<std::weak_ptr<WindowCore>*>(data); });
    auto* security = webkit_web_context_get_security_manager(context.get());
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());

    GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
    add_document_start_script(content.get(), relay_script, bridge_world);
    add_document_start_script(content.get(), page_script);
    add_document_start_script(content.get(), window_label_script(core->label));
    add_document_start_script(content.get(), page_api_script);
    for (const auto& script : config.init_scripts) add_document_start_script(content.get(), script);
    g_signal_connect(content.get(), (std::string("script-message-with-reply-received::") + bridge_world).c_str(),
                     G_CALLBACK(on_script_message), w);
    webkit_user_content_manager_register_script_message_handler_with_reply(content.get(), bridge_world, bridge_world);

    // A floating reference, which the window sinks when it takes the view.
    w->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), "user-content-manager",
                                           content.get(), nullptr));
    if (!w->view) return fail(create_webview_error("the web view could not be created"));
    apply_rendering_policy(w->view);
    g_signal_connect(w->view, "load-changed", G_CALLBACK(on_load_changed), w);
    g_signal_connect(w->view, "notify::uri", G_CALLBACK(on_uri_changed), w);

    w->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk::give_own_group(GTK_WINDOW(w->window));
    core->native = std::move(owned);
    gtk_window_set_title(GTK_WINDOW(w->window), config.title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(w->window), static_cast<int>(config.width), static_cast<int>(config.height));
    if (!config.resizable) {
      // A window that cannot be resized takes its content's size request.
      gtk_widget_set_size_request(GTK_WIDGET(w->view), static_cast<int>(config.width), static_cast<int>(config.height));
    }
    gtk_window_set_resizable(GTK_WINDOW(w->window), config.resizable);
    if (config.center) gtk_window_set_position(GTK_WINDOW(w->window), GTK_WIN_POS_CENTER);
    if (auto icon = icon_pixbuf(w->app->settings.window_icon)) gtk_window_set_icon(GTK_WINDOW(w->window), icon.get());
    gtk_container_add(GTK_CONTAINER(w->window), GTK_WIDGET(w->view));
    w->downloads = gtk::watch_downloads(GTK_WINDOW(w->window), w->view);
    g_signal_connect(w->window, "realize", G_CALLBACK(on_realize), w);
    g_signal_connect(w->window, "delete-event", G_CALLBACK(on_delete), w);
    g_signal_connect(w->window, "destroy", G_CALLBACK(on_destroy), w);
    g_signal_connect(w->window, "focus-in-event", G_CALLBACK(on_focus_in), w);
    g_signal_connect(w->window, "focus-out-event", G_CALLBACK(on_focus_out), w);

    webkit_web_view_load_uri(w->view, url.c_str());
    gtk_widget_show_all(w->window);
    return {};
  }

  void destroy(WindowCore& window) override {
    if (window.native) gtk_widget_destroy(web_window(window).window);
  }
  Result<void, Error> change(WindowCore& window, const WindowChange& change) override {
    return gtk::change_window(web_window(window), change);
  }
  WindowState state(WindowCore& window) override { return gtk::window_state(web_window(window)); }
  Monitors monitors() override { return gtk::all_monitors(); }
  void eval(WindowCore& window, const std::string& script) override {
    webkit_web_view_evaluate_javascript(web_window(window).view, script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  void deliver(WindowCore& window, const Delivery& delivery) override {
    // One function text for every delivery: the engine compiles it once.
    static constexpr std::string_view receive = "receive(document, kind, text);";
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert_value(&arguments, "document", g_variant_new_string(delivery.document.c_str()));
    g_variant_dict_insert_value(&arguments, "kind", g_variant_new_string(delivery.kind.c_str()));
    g_variant_dict_insert_value(&arguments, "text", g_variant_new_string(delivery.text.c_str()));
    // The engine borrows the arguments and never sinks a floating reference
    // (WebKitGTK 2.50): left floating, every delivery's arguments, payload
    // and all, would stay in memory for good. Sunk here, they go once the
    // call holds what it needs of them.
    Handle<GVariant, g_variant_unref> packed(g_variant_ref_sink(g_variant_dict_end(&arguments)));
    webkit_web_view_call_async_javascript_function(web_window(window).view, receive.data(),
                                                   static_cast<gssize>(receive.size()), packed.get(), bridge_world,
                                                   nullptr, nullptr, nullptr, nullptr);
  }

  void message_dialog(const MessageDialog& dialog, WindowCore* parent, std::function<void(bool)> answer) override {
    gtk::show_message_dialog(dialog, owner(parent), std::move(answer));
  }
  void file_dialog(const FileDialog& dialog, WindowCore* parent, FileDialogAnswer answer) override {
    gtk::show_file_dialog(dialog, owner(parent), std::move(answer));
  }

  // WebKitGTK runs from no copy shipped with the program: pointing the
  // children at one would only make the pre-flight check of every child
  // process (new instances, window processes) look for a runtime that is not
  // there and refuse to start.
  void use_bundled_runtime(const std::string&) override {}

  Result<void, Error> open_with_system(const std::string& url) override {
    if (url.find('\0') != std::string::npos) return fail(shell_io_error("path contains NUL byte(s)"));
    GError* failed = nullptr;
    if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &failed)) return {};
    Handle<GError, g_error_free> error(failed);
    return fail(shell_io_error(error->message));
  }

  std::optional<std::string> local_data_folder() override { return g_get_user_data_dir(); }

 private:
  static GtkWindow* owner(WindowCore* parent) {
    return parent && parent->native ? GTK_WINDOW(web_window(*parent).window) : nullptr;
  }

  std::thread::id loop_thread_;
  std::atomic<bool> ended_{false};
};

}  // namespace

std::unique_ptr<Platform> make_platform() { return std::make_unique<GtkPlatform>(); }

}  // namespace kov::framework
