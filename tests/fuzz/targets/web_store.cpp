// The browser store's document on any text; a document it accepts must encode back to one that
// decodes to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frontends/web/local_storage_store.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto values = DecodeProgress(std::string(reinterpret_cast<const char*>(data), size));
  if (!values) return 0;
  auto again = DecodeProgress(EncodeProgress(*values));
  if (!again || *again != *values) std::abort();
  return 0;
}
