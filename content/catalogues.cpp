#include "content/catalogues.hpp"

std::optional<std::string> EmbeddedLanguageFor(std::string_view code) {
  texts::Install(EmbeddedCatalogues());
  return texts::Closest(code);
}
