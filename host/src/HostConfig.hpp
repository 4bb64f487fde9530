#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "AssetBundle.hpp"

namespace ferrovo::host {

struct WindowSettings {
  std::string label;
  std::string title;
  std::string startPath;  // on the app origin
  double innerWidth = 0;  // logical pixels
  double innerHeight = 0;
  std::optional<std::pair<int, int>> position;  // none: the window manager places it
  std::optional<std::pair<double, double>> minSize;
  std::optional<std::pair<double, double>> maxSize;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool shadow = true;
  bool fullscreen = false;
  bool maximized = false;
  bool visible = true;
  bool focusAtStart = true;
  bool focusable = true;
  bool alwaysOnTop = false;
  bool alwaysOnBottom = false;
  bool visibleOnAllWorkspaces = false;
  bool skipTaskbar = false;
  bool contentProtected = false;
  bool transparent = false;
  std::optional<std::string> backgroundColor;
  std::optional<std::string> theme;  // none: follow the system
  bool zoomHotkeysEnabled = false;
  bool incognito = false;  // the profile persists from run to run
  bool useHttpsScheme = false;
};

struct WindowIcon {
  int width = 0;
  int height = 0;
  std::span<const std::uint8_t> rgba;  // width * height * 4 bytes, not premultiplied
};

struct HostConfig {
  std::string productName;
  std::string version;
  std::string identifier;  // keys the profile folder; must never change
  std::vector<WindowSettings> windows;
  WindowIcon windowIcon;
  std::optional<std::string> contentSecurityPolicy;  // none: no page gets a policy
  std::string frontendDist;
  std::string devServerUrl;
  bool useDevServer = false;
  std::vector<std::string> packagingIcons;
  std::string appOrigin;  // where the bundle is served
  const assets::AssetBundle* bundle = nullptr;
};

// Builds the fixed configuration. No input or output; runs on the start-up thread.
HostConfig buildHostConfig();

}  // namespace ferrovo::host
