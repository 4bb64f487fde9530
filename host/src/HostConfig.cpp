/*
 * Fills in the program's one fixed configuration: a single 800 by 600 main window opening at "/",
 * the compiled-in icon and asset bundle, and the origin the bundle is served on.
 */
#include "HostConfig.hpp"

#include "WindowIconData.hpp"

namespace ferrovo::host {

HostConfig buildHostConfig() {
  WindowSettings main;
  main.label = "main";
  main.title = "Ferrovo";
  main.startPath = "/";
  main.innerWidth = 800.0;
  main.innerHeight = 600.0;

  HostConfig config;
  config.productName = "Ferrovo";
  config.version = "0.1.0";
  config.identifier = FERROVO_IDENTIFIER;
  config.windows.push_back(std::move(main));
  config.windowIcon = {kWindowIconSize, kWindowIconSize, kWindowIconRgba};
  config.frontendDist = "../dist";
  config.devServerUrl = "http://localhost:3001/";
#ifdef FERROVO_DEV_SERVER
  // Only builds that define FERROVO_DEV_SERVER load from devServerUrl; all others keep the default
  // false and serve the bundle.
  config.useDevServer = true;
#endif
  config.packagingIcons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                           "icons/icon.icns", "icons/icon.ico"};
  config.appOrigin = "ferrovo://localhost";
  config.bundle = &assets::compiledBundle();
  return config;
}

}  // namespace ferrovo::host
