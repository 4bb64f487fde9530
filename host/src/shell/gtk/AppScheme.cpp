/*
 * Answers requests on the ferrovo scheme from the compiled-in asset bundle. registerAppScheme
 * installs onRequest with the bundle as its user data and marks the scheme secure and
 * CORS-enabled. onRequest maps each request path through serveAsset into a WebKit response.
 */
#include "AppScheme.hpp"

#include <string>
#include <vector>

namespace ferrovo::host::gtk {
namespace {

void onRequest(WebKitURISchemeRequest* request, gpointer data) {
  const auto* bundle = static_cast<const assets::AssetBundle*>(data);
  const std::string_view uri = webkit_uri_scheme_request_get_uri(request);
  if (!uri.starts_with(std::string(kAppOrigin) + "/")) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "unknown host");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  assets::AssetResponse response =
      assets::serveAsset(*bundle, webkit_uri_scheme_request_get_path(request));

  // The body moves to the heap, and the GBytes frees it once the stream and the response drop
  // their references, so the handles released below leave the data alive until WebKit has read it.
  auto* body = new std::vector<std::uint8_t>(std::move(response.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(),
      [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* answer =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(answer, static_cast<guint>(response.status), nullptr);
  const std::string contentType(response.contentType);
  webkit_uri_scheme_response_set_content_type(answer, contentType.c_str());
  // Also as a header, so the page's own fetches see the type like any http answer.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", contentType.c_str());
  webkit_uri_scheme_response_set_http_headers(answer, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, answer);
  g_object_unref(answer);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

void registerAppScheme(WebKitWebContext* context, const assets::AssetBundle& bundle) {
  // No destroy notify is given, so the bundle must outlive the web context.
  webkit_web_context_register_uri_scheme(context, kAppScheme, onRequest,
                                         const_cast<assets::AssetBundle*>(&bundle), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
}

}  // namespace ferrovo::host::gtk
