#pragma once
// The catalogues of po/, one a language, made into tables by the build (tools/po_tables.py), so
// that no game reads a file for its words.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/texts.hpp"

std::span<const texts::Catalogue> EmbeddedCatalogues();
// The code of the catalogue that a language asked for on a command line or in a script comes
// closest to (texts::Closest): English, an embedded catalogue, or none for a language that
// the game has no words in.
std::optional<std::string> EmbeddedLanguageFor(std::string_view code);
