#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "credentials/CredentialStore.hpp"

namespace ferrovo::host::gtk {

// Answers the page's `ferrovo` script messages (credential.get/set/delete) from
// the credential store, only while the view shows the program's own origin.
void attachCredentialBridge(WebKitUserContentManager* contentManager, WebKitWebView* view,
                            CredentialStore& store, std::string trustedOrigin);

}  // namespace ferrovo::host::gtk
