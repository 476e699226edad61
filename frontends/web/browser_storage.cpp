// window.localStorage for the store, through platform.js, which turns the browser's
// exceptions (blocked storage, a full quota) into results.
#include <emscripten.h>

#include <cstdlib>

#include "frontends/web/local_storage_store.hpp"

namespace {

// clang-format off
// -1: unreadable; 0: no such item; 1: `*out` is the item, malloc'ed UTF-8 for the caller to free.
EM_JS(int, js_storage_get, (const char* key, char** out), {
  const got = SumtrailWeb.storageGet(UTF8ToString(key));
  if (!got.ok) return -1;
  if (got.value === null) return 0;
  const size = lengthBytesUTF8(got.value) + 1;
  const text = _malloc(size);
  stringToUTF8(got.value, text, size);
  HEAP32[out >> 2] = text;
  return 1;
});
EM_JS(int, js_storage_write, (const char* backupKey, const char* backup, const char* key, const char* value), {
  return SumtrailWeb.storageWrite(UTF8ToString(backupKey), backup ? UTF8ToString(backup) : null,
                                  UTF8ToString(key), UTF8ToString(value)) ? 1 : 0;
});
// clang-format on

}  // namespace

bool BrowserStorage::Get(const std::string& key, std::optional<std::string>& value) {
  char* text = nullptr;
  int got = js_storage_get(key.c_str(), &text);
  value.reset();
  if (got == 1) {
    value = std::string(text);
    std::free(text);
  }
  return got >= 0;
}

bool BrowserStorage::Write(const std::string& backupKey, const std::optional<std::string>& backup,
                           const std::string& key, const std::string& value) {
  return js_storage_write(backupKey.c_str(), backup ? backup->c_str() : nullptr, key.c_str(), value.c_str()) != 0;
}
