// The Linux window shell: a GTK 3 window holding a WebKitGTK web view.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "AppScheme.hpp"
#include "CredentialBridge.hpp"
#include "GObjectPtr.hpp"
#include "credentials/CredentialStore.hpp"
#include "shell/WindowShell.hpp"

namespace ferrovo::host {
namespace {

using gtk::GObjectPtr;

// Handed to onDecidePolicy by pointer, so it has to live as long as the view can make decisions.
struct Navigation {
  std::string allowedPrefix;  // the only origin the view may show
};

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
  const auto* navigation = static_cast<const Navigation*>(data);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const std::string_view uri =
          webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (uri.starts_with(navigation->allowedPrefix)) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    // Requests for new windows are always ignored; the program has a single window.
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    default:
      // FALSE leaves the other decisions, such as responses, to WebKit's default handling.
      return FALSE;
  }
}

// Only editing entries: the page is the whole program, not a browser tab.
gboolean onContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                       gpointer) {
  // Iterates over a copy because removing an item changes the menu's own list while it is being
  // walked.
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  for (GList* it = items; it != nullptr; it = it->next) {
    auto* item = static_cast<WebKitContextMenuItem*>(it->data);
    switch (webkit_context_menu_item_get_stock_action(item)) {
      case WEBKIT_CONTEXT_MENU_ACTION_CUT:
      case WEBKIT_CONTEXT_MENU_ACTION_COPY:
      case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
      case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
      case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
      case WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS:
      case WEBKIT_CONTEXT_MENU_ACTION_UNICODE:
      case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
      case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING:
      case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING:
        break;
      default:
        webkit_context_menu_remove(menu, item);
    }
  }
  g_list_free(items);
  return webkit_context_menu_get_n_items(menu) == 0;  // TRUE: show nothing
}

GdkPixbuf* makeIcon(const WindowIcon& icon) {
  // Static bytes are not copied, so icon.rgba must outlive the pixbuf; a rowstride of width * 4
  // gives 128 bytes per row for 32 pixels, which matches unpadded RGBA.
  GBytes* bytes = g_bytes_new_static(icon.rgba.data(), icon.rgba.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                                icon.height, icon.width * 4);
  // The pixbuf holds its own reference to the bytes.
  g_bytes_unref(bytes);
  return pixbuf;
}

void applyWindowSettings(GtkWindow* window, const WindowSettings& settings,
                         const HostConfig& config) {
  gtk_window_set_title(window, settings.title.c_str());
  // GTK sizes are logical pixels: the monitor's scale factor turns them into device pixels.
  gtk_window_set_default_size(window, static_cast<int>(std::lround(settings.innerWidth)),
                              static_cast<int>(std::lround(settings.innerHeight)));
  gtk_window_set_resizable(window, settings.resizable);
  gtk_window_set_decorated(window, settings.decorations);
  gtk_window_set_deletable(window, settings.closable);
  gtk_window_set_keep_above(window, settings.alwaysOnTop);
  gtk_window_set_keep_below(window, settings.alwaysOnBottom);
  gtk_window_set_skip_taskbar_hint(window, settings.skipTaskbar);
  gtk_window_set_accept_focus(window, settings.focusable);
  gtk_window_set_focus_on_map(window, settings.focusAtStart);
  // Sticking, maximizing and fullscreen are only requested when set; false leaves the window
  // manager's default in place and undoes nothing.
  if (settings.visibleOnAllWorkspaces) gtk_window_stick(window);
  if (settings.maximized) gtk_window_maximize(window);
  if (settings.fullscreen) gtk_window_fullscreen(window);
  // GObjectPtr drops our pixbuf reference at scope end; the window keeps its own.
  GObjectPtr<GdkPixbuf> icon(makeIcon(config.windowIcon));
  gtk_window_set_icon(window, icon.get());
}

#ifdef FERROVO_AUTOMATION
// Test builds only: WebKitWebDriver drives the program's own view.
void allowAutomation(WebKitWebContext* context, WebKitWebView* view) {
  // Without this, WebKit refuses automation sessions for this context.
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(
      context, "automation-started",
      G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
        // Returning the existing view makes WebDriver sessions drive the program's window instead
        // of opening a new one.
        g_signal_connect(session, "create-web-view",
                         G_CALLBACK(+[](WebKitAutomationSession*, gpointer view) {
                           return static_cast<WebKitWebView*>(view);
                         }),
                         view);
      }),
      view);
}
constexpr bool kControlledByAutomation = true;

// Test builds only: prints "first-paint <epoch ms> navigation-start <epoch ms>" on
// standard error two animation frames after the interface first puts an element
// into #root, for the start-up benchmark (bench/first-paint.js does the same in
// its anchors).
constexpr const char* kFirstPaintScript = R"js((() => {
  const observer = new MutationObserver(() => {
    if (document.getElementById("root")?.firstElementChild) {
      observer.disconnect();
      requestAnimationFrame(() => requestAnimationFrame(() =>
        window.webkit.messageHandlers.firstPaint.postMessage(
          [performance.timeOrigin + performance.now(), performance.timeOrigin])));
    }
  });
  observer.observe(document, { childList: true, subtree: true });
})();)js";

void reportFirstPaint(WebKitUserContentManager* contentManager) {
  g_signal_connect(
      contentManager, "script-message-received::firstPaint",
      G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
        JSCValue* times = webkit_javascript_result_get_js_value(result);
        JSCValue* paint = jsc_value_object_get_property_at_index(times, 0);
        JSCValue* navigation = jsc_value_object_get_property_at_index(times, 1);
        // Both values are milliseconds since the epoch: the paint time is timeOrigin plus now(),
        // and navigation start is timeOrigin itself.
        std::fprintf(stderr, "first-paint %.3f navigation-start %.3f\n", jsc_value_to_double(paint),
                     jsc_value_to_double(navigation));
        g_object_unref(paint);
        g_object_unref(navigation);
      }),
      nullptr);
  // The handler is connected before the script can post, and this name must match
  // messageHandlers.firstPaint in the script.
  webkit_user_content_manager_register_script_message_handler(contentManager, "firstPaint");
  // Injected at document start in the top frame, so the observer sees #root from the very first
  // mutation.
  WebKitUserScript* script =
      webkit_user_script_new(kFirstPaintScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(contentManager, script);
  webkit_user_script_unref(script);
}
#else
constexpr bool kControlledByAutomation = false;
#endif

}  // namespace

int runWindowShell(const HostConfig& config) {
  // The window class and application id are the identifier, so that the desktop
  // entry and the window manager recognise the window.
  g_set_prgname(config.identifier.c_str());
  // The error names the display argument GDK recorded, when there is one.
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = gdk_get_display_arg_name();
    throw ShellError(std::string("cannot open display") +
                     (display ? std::string(" ") + display : ""));
  }
  gdk_set_program_class(config.identifier.c_str());  // after init, which sets its own
  // Checked after GTK has started; only the first configured window is opened, and any others are
  // ignored.
  if (config.windows.empty() || config.bundle == nullptr) throw ShellError("no window configured");
  const WindowSettings& settings = config.windows.front();

  // A persistent (not private) profile keyed by the identifier keeps the page's storage.
  gchar* dataDir = g_build_filename(g_get_user_data_dir(), config.identifier.c_str(), nullptr);
  gchar* cacheDir = g_build_filename(g_get_user_cache_dir(), config.identifier.c_str(), nullptr);
  // Storage and cache live in a folder named by the identifier under the XDG data and cache
  // directories, so a changed identifier starts with an empty profile.
  GObjectPtr<WebKitWebsiteDataManager> dataManager(webkit_website_data_manager_new(
      "base-data-directory", dataDir, "base-cache-directory", cacheDir, nullptr));
  // The data manager keeps its own copies of the paths, so the strings can be freed now.
  g_free(dataDir);
  g_free(cacheDir);
  GObjectPtr<WebKitWebContext> context(
      webkit_web_context_new_with_website_data_manager(dataManager.get()));
  // One page, loaded once: no need for a browser's page cache.
  webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  // Registered before the view exists, so the first load of a ferrovo URI is served.
  gtk::registerAppScheme(context.get(), *config.bundle);

  GObjectPtr<WebKitUserContentManager> contentManager(webkit_user_content_manager_new());
  // Compositing off: forms paint the same without GL, sooner and in far less memory (bench/).
  WebKitSettings* webSettings = webkit_settings_new_with_settings(
      "enable-back-forward-navigation-gestures", FALSE, "javascript-can-open-windows-automatically",
      FALSE, "enable-developer-extras", FALSE, "hardware-acceleration-policy",
      WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER, nullptr);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  applyWindowSettings(GTK_WINDOW(window), settings, config);
  // Destroying the window ends gtk_main, which is how runWindowShell returns.
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(),
                                            "user-content-manager", contentManager.get(),
                                            "settings", webSettings, "is-controlled-by-automation",
                                            kControlledByAutomation, nullptr));
  // The view holds its own reference to the settings.
  g_object_unref(webSettings);
  if (view == nullptr) throw ShellError("cannot create the web view");
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));

  const std::string origin = config.useDevServer
                                 ? config.devServerUrl.substr(0, config.devServerUrl.size() - 1)
                                 : std::string(gtk::kAppOrigin);
  Navigation navigation{origin + "/"};  // outlives the event loop below
  g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), &navigation);
  g_signal_connect(view, "context-menu", G_CALLBACK(onContextMenu), nullptr);
  // window.close() from the page, or the end of an automation session, closes the window.
  g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), window);

  // The store lives in this stack frame, and the bridge keeps a pointer to it, so it must stay in
  // scope until gtk_main returns.
  CredentialStore credentials(config.identifier);
  // The trusted origin is the same one navigation is limited to, so the page's credential calls
  // work with either the dev server or the bundle.
  gtk::attachCredentialBridge(contentManager.get(), view, credentials, origin);
#ifdef FERROVO_AUTOMATION
  allowAutomation(context.get(), view);
  reportFirstPaint(contentManager.get());
#endif

  webkit_web_view_load_uri(view, (origin + settings.startPath).c_str());
  // With visible false the window is never shown, yet gtk_main still runs until something destroys
  // the window.
  if (settings.visible) gtk_widget_show_all(window);
  gtk_main();
  return 0;
}

}  // namespace ferrovo::host
