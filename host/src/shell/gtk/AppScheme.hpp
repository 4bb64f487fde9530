#pragma once

#include <webkit2/webkit2.h>

#include "AssetBundle.hpp"

namespace ferrovo::host::gtk {

inline constexpr const char* kAppScheme = "ferrovo";
inline constexpr const char* kAppOrigin = "ferrovo://localhost";

// Serves the compiled-in interface on ferrovo://localhost/. Must run before
// anything loads. The scheme is secure and CORS-enabled, never local: a local
// scheme breaks the crossorigin module script.
void registerAppScheme(WebKitWebContext* context, const assets::AssetBundle& bundle);

}  // namespace ferrovo::host::gtk
