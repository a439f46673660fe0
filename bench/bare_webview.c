/* The floor for the benchmarks: a bare WebKitGTK window showing a page from a
 * custom scheme, files read from a folder, with a message handler "bare" that
 * answers each message at once, and the page's title as its window title. */
#include <string.h>
#include <webkit2/webkit2.h>

/* Folder that request paths are joined under; main sets it from argv[1] before any page loads. */
static const char *root;

/* Chooses by suffix only, so any other file, such as "/data.json", is served as text/html. */
static const char *media_type(const char *path) {
  if (g_str_has_suffix(path, ".js")) return "text/javascript";
  if (g_str_has_suffix(path, ".css")) return "text/css";
  if (g_str_has_suffix(path, ".svg")) return "image/svg+xml";
  if (g_str_has_suffix(path, ".png")) return "image/png";
  return "text/html";
}

static void serve(WebKitURISchemeRequest *request, gpointer unused) {
  (void)unused;
  const char *path = webkit_uri_scheme_request_get_path(request);
  /* A request for the bare origin, with no path or "/", is served index.html. */
  if (!path || strcmp(path, "/") == 0) path = "/index.html";
  gchar *file = g_build_filename(root, path, NULL);
  gchar *data = NULL;
  gsize length = 0;
  /* A missing or unreadable file is answered with an empty body instead of a failed request. */
  if (!g_file_get_contents(file, &data, &length, NULL)) data = g_strdup("");
  /* The stream takes ownership of data and frees it with g_free, so data is not freed here. */
  GInputStream *stream = g_memory_input_stream_new_from_data(data, (gssize)length, g_free);
  webkit_uri_scheme_request_finish(request, stream, (gint64)length, media_type(path));
  g_object_unref(stream);
  g_free(file);
}

static void answer(WebKitUserContentManager *manager, WebKitJavascriptResult *message, gpointer view) {
  (void)manager;
  (void)message;
  /* Every message gets the same reply whatever it holds; the page must define window.__bareSettle. */
  webkit_web_view_evaluate_javascript(view, "window.__bareSettle('key')", -1, NULL, NULL, NULL, NULL, NULL);
}

static void retitle(WebKitWebView *view, GParamSpec *spec, gpointer window) {
  (void)spec;
  const char *title = webkit_web_view_get_title(view);
  /* The title is NULL until the page has one, and then the window keeps its earlier title. */
  if (title) gtk_window_set_title(GTK_WINDOW(window), title);
}

int main(int argc, char **argv) {
  /* Exactly one argument, the folder to serve, is required; otherwise exit with status 2. */
  if (argc != 2) return 2;
  root = argv[1];
  gtk_init(&argc, &argv);
  WebKitWebContext *context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "kov", serve, NULL, NULL);
  WebKitSecurityManager *security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "kov");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "kov");
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 900, 600);
  WebKitUserContentManager *content = webkit_user_content_manager_new();
  GtkWidget *view =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, NULL));
  /* The "::bare" detail matches the handler name registered on the next line. */
  g_signal_connect(content, "script-message-received::bare", G_CALLBACK(answer), view);
  webkit_user_content_manager_register_script_message_handler(content, "bare");
  g_signal_connect(view, "notify::title", G_CALLBACK(retitle), window);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  /* serve reads only the path, so the host part here has no effect on which file is served. */
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "kov://kovdesk.localhost/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
