/*
 * Connects the page's "ferrovo" script messages to a CredentialStore. attachCredentialBridge
 * registers the handler and heap-allocates a Bridge, which is freed when the signal handler is
 * disconnected. onMessage checks the view's current URI, reads the op field and starts the
 * matching store call. The store's callback answers the page later through a shared PendingReply.
 */
#include "CredentialBridge.hpp"

#include <memory>
#include <optional>

namespace ferrovo::host::gtk {
namespace {

struct Bridge {
  WebKitWebView* view;
  CredentialStore* store;
  std::string trustedOrigin;  // e.g. "ferrovo://localhost"
};

// Keeps the reply and its script context alive until the store answers.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;

  PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
  ~PendingReply() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }

  void answer(const std::optional<std::string>& value) {
    JSCValue* result =
        value ? jsc_value_new_string(context, value->c_str()) : jsc_value_new_null(context);
    webkit_script_message_reply_return_value(reply, result);
    g_object_unref(result);
  }
  void fail(const std::string& message) {
    webkit_script_message_reply_return_error_message(reply, message.c_str());
  }
};

// Yields nullopt when the message is not an object or the member is missing or not a string, so
// callers need only one check.
std::optional<std::string> stringMember(JSCValue* object, const char* name) {
  if (!jsc_value_is_object(object)) return std::nullopt;
  JSCValue* member = jsc_value_object_get_property(object, name);
  std::optional<std::string> text;
  if (jsc_value_is_string(member)) {
    gchar* raw = jsc_value_to_string(member);
    text = raw;
    g_free(raw);
  }
  g_object_unref(member);
  return text;
}

bool fromTrustedOrigin(const Bridge& bridge) {
  const gchar* uri = webkit_web_view_get_uri(bridge.view);
  if (uri == nullptr) return false;
  const std::string_view shown(uri);
  return shown.starts_with(bridge.trustedOrigin) && shown.size() > bridge.trustedOrigin.size() &&
         shown[bridge.trustedOrigin.size()] == '/';
}

gboolean onMessage(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                   gpointer data) {
  auto* bridge = static_cast<Bridge*>(data);
  // Shared with the callback, so the reply and its context stay referenced until the asynchronous
  // store call answers, even after this handler has returned.
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(message));
  if (!fromTrustedOrigin(*bridge)) {
    pending->fail("not allowed");
    return TRUE;
  }
  const std::optional<std::string> op = stringMember(message, "op");
  auto done = [pending](std::optional<std::string> value, const std::string& error) {
    if (!error.empty()) return pending->fail(error);
    pending->answer(value);
  };
  // A missing op is nullopt, which compares unequal to every string, so it falls through to
  // "unknown operation".
  if (op == "credential.get") {
    bridge->store->get(done);
  } else if (op == "credential.set") {
    std::optional<std::string> token = stringMember(message, "value");
    if (!token) {
      pending->fail("credential.set needs a text value");
    } else {
      bridge->store->set(std::move(*token), done);
    }
  } else if (op == "credential.delete") {
    bridge->store->remove(done);
  } else {
    pending->fail("unknown operation");
  }
  // TRUE tells WebKit the reply has been taken over, whether it was answered here or will be
  // answered later.
  return TRUE;
}

}  // namespace

void attachCredentialBridge(WebKitUserContentManager* contentManager, WebKitWebView* view,
                            CredentialStore& store, std::string trustedOrigin) {
  auto* bridge = new Bridge{view, &store, std::move(trustedOrigin)};
  webkit_user_content_manager_register_script_message_handler_with_reply(contentManager, "ferrovo",
                                                                         nullptr);
  g_signal_connect_data(
      contentManager, "script-message-with-reply-received::ferrovo", G_CALLBACK(onMessage), bridge,
      [](gpointer data, GClosure*) { delete static_cast<Bridge*>(data); }, GConnectFlags{});
}

}  // namespace ferrovo::host::gtk
