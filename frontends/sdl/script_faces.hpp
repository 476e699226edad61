#pragma once
// The faces of the scripts DejaVu Sans lacks, cut down at build time to the glyphs of the
// game's texts (scripts/subset_fonts.py) and compiled in, so that the game reads no font file
// for them. A face is opened only once a text needs it.
#include <cstddef>
#include <vector>

struct EmbeddedFace {
  const char* script;  // "arabic" or "japanese"
  bool bold;
  const unsigned char* bytes;
  size_t size;
};

const std::vector<EmbeddedFace>& EmbeddedScriptFaces();
