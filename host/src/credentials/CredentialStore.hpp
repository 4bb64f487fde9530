#pragma once

#include <gio/gio.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace ferrovo::host {

// The access token in the desktop's Secret Service (libsecret), one item keyed
// by the program's identifier. Every call is asynchronous and gives up after a
// time-out, because a locked keyring may prompt and wait forever. When no Secret
// Service answers, the token lives in memory for this run only: it is never
// written to disk in clear. Results arrive on the thread's GLib main context.
class CredentialStore {
 public:
  // value: the token (get) or nothing; error: empty on success.
  using Done = std::function<void(std::optional<std::string> value, std::string error)>;

  explicit CredentialStore(std::string identifier,
                           std::chrono::milliseconds timeout = std::chrono::seconds(5));
  ~CredentialStore();
  CredentialStore(const CredentialStore&) = delete;
  CredentialStore& operator=(const CredentialStore&) = delete;

  void get(Done done);
  void set(std::string token, Done done);
  void remove(Done done);

  bool memoryOnly() const { return memoryOnly_; }

 private:
  struct Operation;
  void fallBackToMemory(const char* why);
  static void finishLookup(GObject* source, GAsyncResult* result, gpointer data);
  static void finishStore(GObject* source, GAsyncResult* result, gpointer data);
  static void finishClear(GObject* source, GAsyncResult* result, gpointer data);
  Operation* start(Done done, std::optional<std::string> value);

  std::string identifier_;
  std::chrono::milliseconds timeout_;
  void* schema_;  // SecretSchema, opaque to spare users the libsecret header
  bool memoryOnly_ = false;
  std::optional<std::string> memory_;
};

}  // namespace ferrovo::host
