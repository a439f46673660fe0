/* What the engine keeps, apart from the program: a bare WebKitGTK view makes
 * N JavaScript calls, each carrying a string of SIZE bytes, in one of several
 * ways, or N windows are built and destroyed as the back end builds them;
 * prints what the process's heap holds (glibc's in-use bytes) and what its
 * web processes hold (USS) per operation afterwards, against a warm-up round
 * made the same way.
 *
 *   engine_residue MODE [N [SIZE]]
 *
 * MODE: call-null    call_async_javascript_function, floating a{sv}, no callback
 *       call-finish  the same with a callback that finishes the call
 *       call-sunk    no callback, the a{sv} sunk by the caller and let go after
 *       eval-null    evaluate_javascript of a script holding the string, no callback
 *       eval-finish  the same with a callback that finishes the call
 *       window       a window whose view has a web context, website data and
 *                    content manager of its own, loaded, then destroyed
 *       window-shared-context  the same, its view on the engine's default web
 *                    context: tells what the engine keeps per context from
 *                    what it keeps per view
 *       window-toolkit  a shown GTK window with a label in place of the view,
 *                    then destroyed: what the toolkit keeps per window */
#include <malloc.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

static WebKitWebView *view;
static const char *mode;
static char *payload;
static int pending;

static void finished(GObject *source, GAsyncResult *result, gpointer unused) {
  (void)unused;
  GError *error = NULL;
  JSCValue *value = g_str_has_prefix(mode, "call")
                        ? webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error)
                        : webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (value) g_object_unref(value);
  if (error) g_error_free(error);
  pending--;
}

static void call_once(void) {
  gboolean with_callback = g_str_has_suffix(mode, "finish");
  GAsyncReadyCallback callback = with_callback ? finished : NULL;
  if (with_callback) pending++;
  if (g_str_has_prefix(mode, "call")) {
    GVariantDict arguments;
    g_variant_dict_init(&arguments, NULL);
    g_variant_dict_insert_value(&arguments, "text", g_variant_new_string(payload));
    GVariant *packed = g_variant_dict_end(&arguments);
    gboolean sunk = strcmp(mode, "call-sunk") == 0;
    if (sunk) g_variant_ref_sink(packed);
    webkit_web_view_call_async_javascript_function(view, "void text.length;", -1, packed, "bench", NULL, NULL, callback,
                                                   NULL);
    if (sunk) g_variant_unref(packed);
  } else {
    gchar *script = g_strdup_printf("void '%s'.length;", payload);
    webkit_web_view_evaluate_javascript(view, script, -1, "bench", NULL, NULL, callback, NULL);
    g_free(script);
  }
}

/* Every call before this one has run once this one's answer is back. */
static gboolean barrier_done;
static void barrier_finished(GObject *source, GAsyncResult *result, gpointer unused) {
  (void)unused;
  JSCValue *value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, NULL);
  if (value) g_object_unref(value);
  barrier_done = TRUE;
}
static void settle(void) {
  barrier_done = FALSE;
  webkit_web_view_evaluate_javascript(view, "1", -1, "bench", NULL, NULL, barrier_finished, NULL);
  while (!barrier_done || pending > 0) g_main_context_iteration(NULL, TRUE);
  /* Let the idle work that follows the answers run too. */
  for (int i = 0; i < 100; i++) g_main_context_iteration(NULL, FALSE);
}

/* The private memory (USS) of the web processes this process started. */
static size_t web_processes_uss(void) {
  size_t total = 0;
  GDir *proc = g_dir_open("/proc", 0, NULL);
  for (const char *entry; proc && (entry = g_dir_read_name(proc));) {
    gchar *path = g_strdup_printf("/proc/%s/stat", entry);
    gchar *stat = NULL;
    if (g_file_get_contents(path, &stat, NULL, NULL) && strstr(stat, "(WebKitWebProces)")) {
      const char *after = strrchr(stat, ')');
      int parent = 0;
      if (after && sscanf(after + 2, "%*c %d", &parent) == 1 && parent == getpid()) {
        gchar *rollup_path = g_strdup_printf("/proc/%s/smaps_rollup", entry);
        gchar *rollup = NULL;
        if (g_file_get_contents(rollup_path, &rollup, NULL, NULL)) {
          for (char *line = rollup; line && *line; line = strchr(line, '\n') ? strchr(line, '\n') + 1 : NULL) {
            unsigned long kib;
            if (sscanf(line, "Private_Clean: %lu kB", &kib) == 1 || sscanf(line, "Private_Dirty: %lu kB", &kib) == 1)
              total += kib * 1024;
          }
        }
        g_free(rollup);
        g_free(rollup_path);
      }
    }
    g_free(stat);
    g_free(path);
  }
  if (proc) g_dir_close(proc);
  return total;
}

static size_t in_use(void) {
  malloc_trim(0);
  return mallinfo2().uordblks;
}

static void run_calls(int n) {
  for (int i = 0; i < n; i++) {
    call_once();
    if (i % 100 == 99) settle();
  }
  settle();
}

static gboolean loaded;
static void on_load(WebKitWebView *unused, WebKitLoadEvent event, gpointer data) {
  (void)unused;
  (void)data;
  if (event == WEBKIT_LOAD_FINISHED) loaded = TRUE;
}

/* A shown window with a loaded view, built as the back end builds one. */
static GtkWidget *window_with_view(WebKitWebView **made) {
  WebKitWebContext *context = g_object_ref(webkit_web_context_get_default());
  if (strcmp(mode, "window-shared-context") != 0) {
    gchar *folder = g_dir_make_tmp("engine-residue-XXXXXX", NULL);
    WebKitWebsiteDataManager *data =
        webkit_website_data_manager_new("base-data-directory", folder, "base-cache-directory", folder, NULL);
    g_object_unref(context);
    context = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    g_free(folder);
  }
  WebKitUserContentManager *content = webkit_user_content_manager_new();
  WebKitWebView *made_view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, NULL));
  g_object_unref(content);
  g_object_unref(context);
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  g_signal_connect(made_view, "load-changed", G_CALLBACK(on_load), NULL);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(made_view));
  gtk_widget_show_all(window);
  loaded = FALSE;
  webkit_web_view_load_html(made_view, "<title>leak</title>", "about:blank");
  while (!loaded) g_main_context_iteration(NULL, TRUE);
  *made = made_view;
  return window;
}

static GtkWidget *window_with_label(void) {
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(window), gtk_label_new("leak"));
  gtk_widget_show_all(window);
  while (g_main_context_iteration(NULL, FALSE)) {
  }
  return window;
}

static void run_windows(int n) {
  for (int i = 0; i < n; i++) {
    WebKitWebView *unused;
    gtk_widget_destroy(strcmp(mode, "window-toolkit") == 0 ? window_with_label() : window_with_view(&unused));
    while (g_main_context_iteration(NULL, FALSE)) {
    }
  }
}

static void run(int n) {
  if (g_str_has_prefix(mode, "window")) run_windows(n);
  else run_calls(n);
}

int main(int argc, char **argv) {
  if (argc < 2) return 2;
  mode = argv[1];
  int n = argc > 2 ? atoi(argv[2]) : 2000;
  int size = argc > 3 ? atoi(argv[3]) : 10240;
  gtk_init(&argc, &argv);
  payload = g_malloc(size + 1);
  memset(payload, 'x', size);
  payload[size] = 0;
  window_with_view(&view);

  run(n / 4); /* warm-up: the engine's caches and pools fill here */
  size_t before = in_use(), web_before = web_processes_uss();
  run(n);
  size_t after = in_use(), web_after = web_processes_uss();
  printf("%-12s times %d payload %d: heap %+.1f KiB in all, %+.0f bytes each; web processes %+.0f bytes each\n", mode,
         n, size, ((double)after - (double)before) / 1024, ((double)after - (double)before) / n,
         ((double)web_after - (double)web_before) / n);
  return 0;
}
