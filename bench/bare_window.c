// The floor for start-up and memory: the least a GTK window with a WebKitGTK
// view needs to show the built interface, read from its files on disk.
//
//   bench-bare-window DIST_DIR REPORT_SCRIPT [never|always]
//
// The optional last argument sets the hardware acceleration policy
// (compositing off or on); without it WebKitGTK's default applies.
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>
#include <webkit2/webkit2.h>

// Set once from argv[1] before the main loop, and every request is resolved under it.
static const char* dist_dir;

// Keys on the text after the last dot in the whole path. So "/index.html" gives text/html, and a
// path with no dot gives application/octet-stream.
static const char* content_type(const char* path) {
  const char* dot = strrchr(path, '.');
  if (dot == NULL) return "application/octet-stream";
  if (strcmp(dot, ".html") == 0) return "text/html";
  if (strcmp(dot, ".js") == 0) return "text/javascript";
  if (strcmp(dot, ".css") == 0) return "text/css";
  if (strcmp(dot, ".svg") == 0) return "image/svg+xml";
  return "application/octet-stream";
}

static void on_request(WebKitURISchemeRequest* request, gpointer unused) {
  (void)unused;
  const char* path = webkit_uri_scheme_request_get_path(request);
  // The root and any path containing ".." both get the entry page, so a request never names a file
  // above dist_dir.
  if (strcmp(path, "/") == 0) path = "/index.html";
  if (strstr(path, "..") != NULL) path = "/index.html";  // stay inside the dist folder
  char* file_name = g_build_filename(dist_dir, path, NULL);
  GFile* file = g_file_new_for_path(file_name);
  GError* error = NULL;
  // A missing or unreadable file fails the request with the GError from g_file_read. That error is
  // freed here after finish_error has used it.
  GFileInputStream* stream = g_file_read(file, NULL, &error);
  if (stream == NULL) {
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
  } else {
    // A length of -1 lets WebKit read the stream to its end without knowing its size in advance.
    webkit_uri_scheme_request_finish(request, G_INPUT_STREAM(stream), -1, content_type(path));
    g_object_unref(stream);
  }
  g_object_unref(file);
  g_free(file_name);
}

static void on_first_paint(WebKitUserContentManager* manager, WebKitJavascriptResult* result,
                           gpointer unused) {
  (void)manager;
  (void)unused;
  // The posted value is read as an array: index 0 is the first-paint time and index 1 the
  // navigation start. Both are printed on one line to stdout.
  JSCValue* times = webkit_javascript_result_get_js_value(result);
  JSCValue* paint = jsc_value_object_get_property_at_index(times, 0);
  JSCValue* navigation = jsc_value_object_get_property_at_index(times, 1);
  printf("first-paint %.3f navigation-start %.3f\n", jsc_value_to_double(paint),
         jsc_value_to_double(navigation));
  // Flushed at once so a reader sees the line while the window is still open.
  fflush(stdout);
  g_object_unref(paint);
  g_object_unref(navigation);
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s DIST_DIR REPORT_SCRIPT [never|always]\n", argv[0]);
    // Exits with status 2 on a usage or input error, before GTK is started.
    return 2;
  }
  dist_dir = argv[1];
  char* report_script = NULL;
  if (!g_file_get_contents(argv[2], &report_script, NULL, NULL)) {
    fprintf(stderr, "cannot read %s\n", argv[2]);
    return 2;
  }
  gtk_init(&argc, &argv);

  WebKitWebContext* context = webkit_web_context_get_default();
  // The page's module script is marked crossorigin: the scheme must allow CORS.
  webkit_web_context_register_uri_scheme(context, "bench", on_request, NULL, NULL);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "bench");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "bench");

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-received::firstPaint", G_CALLBACK(on_first_paint),
                   NULL);
  // The handler name must match the detail in the signal connected above, or posted messages never
  // reach on_first_paint.
  webkit_user_content_manager_register_script_message_handler(content, "firstPaint");
  // Injected at document start in the top frame, so the report script is in place before the
  // page's own scripts run.
  WebKitUserScript* script =
      webkit_user_script_new(report_script, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, NULL, NULL);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  g_free(report_script);

  WebKitWebView* view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content, NULL));
  // Any third argument other than "always" turns acceleration off.
  if (argc > 3) {
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_hardware_acceleration_policy(
        settings, strcmp(argv[3], "always") == 0 ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                                                 : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Bare WebKitGTK");
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  // Loads through the bench scheme, so the first request reaches on_request with path "/".
  webkit_web_view_load_uri(view, "bench://localhost/");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
