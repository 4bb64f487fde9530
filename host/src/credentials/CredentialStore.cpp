/*
 * Keeps one access token in the Secret Service through libsecret's asynchronous password calls,
 * and falls back to an in-memory copy for this run once the service fails. Each libsecret call
 * gets an Operation carrying the callback, the token and a cancellable armed by a time-out. The
 * matching static finish handler takes ownership of the Operation, reads the result and calls the
 * callback. After a failure memoryOnly_ stays set, so later calls answer at once from memory_
 * without reaching libsecret.
 */
#include "CredentialStore.hpp"

#include <libsecret/secret.h>

#include <iostream>
#include <memory>

namespace ferrovo::host {

namespace {
constexpr const char* kAccountAttribute = "account";
constexpr const char* kAccountValue = "accessToken";
}  // namespace

// Nobody owns it until a finish handler wraps it in unique_ptr; it must outlive the libsecret call
// because the finish handler reads its fields.
struct CredentialStore::Operation {
  CredentialStore* store;
  Done done;
  std::optional<std::string> value;  // the token being stored
  GCancellable* cancellable;
  guint timer;

  // Removing a still-pending timer keeps it from firing into a freed Operation; the timer callback
  // zeroes timer, so a spent source is never removed twice.
  ~Operation() {
    if (timer != 0) g_source_remove(timer);
    g_object_unref(cancellable);
  }
};

// The schema name is the identifier and its one string attribute is "account"; the null-named
// second entry ends libsecret's attribute list.
CredentialStore::CredentialStore(std::string identifier, std::chrono::milliseconds timeout)
    : identifier_(std::move(identifier)), timeout_(timeout) {
  auto* schema = g_new0(SecretSchema, 1);
  schema->name = g_strdup(identifier_.c_str());
  schema->flags = SECRET_SCHEMA_NONE;
  schema->attributes[0] = {kAccountAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
  schema->attributes[1] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
  schema_ = schema;
}

CredentialStore::~CredentialStore() {
  auto* schema = static_cast<SecretSchema*>(schema_);
  g_free(const_cast<gchar*>(schema->name));
  g_free(schema);
}

void CredentialStore::fallBackToMemory(const char* why) {
  // Returning early makes the warning print only on the first fallback.
  if (memoryOnly_) return;
  memoryOnly_ = true;
  // One warning, never with the token.
  std::cerr << "ferrovo: warning: the Secret Service is not available (" << why
            << "); the sign-in is kept in memory until the window closes" << std::endl;
}

CredentialStore::Operation* CredentialStore::start(Done done, std::optional<std::string> value) {
  auto* op = new Operation{this, std::move(done), std::move(value), g_cancellable_new(), 0};
  // With the default 5 s time-out, a call still pending after 5000 ms is cancelled, so it finishes
  // with an error that the finish handlers treat as an unavailable service.
  op->timer = g_timeout_add(
      static_cast<guint>(timeout_.count()),
      [](gpointer data) -> gboolean {
        auto* op = static_cast<Operation*>(data);
        op->timer = 0;
        g_cancellable_cancel(op->cancellable);
        return G_SOURCE_REMOVE;
      },
      op);
  return op;
}

void CredentialStore::get(Done done) {
  if (memoryOnly_) return done(memory_, {});
  Operation* op = start(std::move(done), std::nullopt);
  secret_password_lookup(static_cast<SecretSchema*>(schema_), op->cancellable, finishLookup, op,
                         kAccountAttribute, kAccountValue, nullptr);
}

void CredentialStore::set(std::string token, Done done) {
  if (memoryOnly_) {
    memory_ = std::move(token);
    return done(std::nullopt, {});
  }
  Operation* op = start(std::move(done), std::move(token));
  const std::string label = identifier_ + " access token";
  secret_password_store(static_cast<SecretSchema*>(schema_), SECRET_COLLECTION_DEFAULT,
                        label.c_str(), op->value->c_str(), op->cancellable, finishStore, op,
                        kAccountAttribute, kAccountValue, nullptr);
}

void CredentialStore::remove(Done done) {
  // Cleared before the branch, so both paths drop any in-memory token.
  memory_.reset();
  if (memoryOnly_) return done(std::nullopt, {});
  Operation* op = start(std::move(done), std::nullopt);
  secret_password_clear(static_cast<SecretSchema*>(schema_), op->cancellable, finishClear, op,
                        kAccountAttribute, kAccountValue, nullptr);
}

void CredentialStore::finishLookup(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Operation> op(static_cast<Operation*>(data));
  GError* error = nullptr;
  gchar* secret = secret_password_lookup_finish(result, &error);
  if (error != nullptr) {
    op->store->fallBackToMemory(error->message);
    g_error_free(error);
    // A failed lookup answers from memory_ instead of reporting an error.
    return op->done(op->store->memory_, {});
  }
  std::optional<std::string> token;
  // No error and a null secret means nothing is stored, which reaches the callback as nullopt.
  if (secret != nullptr) token = std::string(secret);
  secret_password_free(secret);
  op->done(std::move(token), {});
}

void CredentialStore::finishStore(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Operation> op(static_cast<Operation*>(data));
  GError* error = nullptr;
  if (!secret_password_store_finish(result, &error)) {
    op->store->fallBackToMemory(error != nullptr ? error->message : "store refused");
    if (error != nullptr) g_error_free(error);
    // The token is kept in memory instead, so the set still reports success to the caller.
    op->store->memory_ = std::move(op->value);
  }
  op->done(std::nullopt, {});
}

void CredentialStore::finishClear(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Operation> op(static_cast<Operation*>(data));
  GError* error = nullptr;
  secret_password_clear_finish(result, &error);  // FALSE with no error: nothing was stored
  if (error != nullptr) {
    op->store->fallBackToMemory(error->message);
    g_error_free(error);
    // The stored item may still be there: say so rather than report a clean sign-out.
    return op->done(std::nullopt, "the stored sign-in could not be removed");
  }
  op->done(std::nullopt, {});
}

}  // namespace ferrovo::host
