#pragma once
// The stored on/off switch of the music and of the sound effects: 1 (on) until the player turns it off.
// Any stored value but 0 counts as on: the switch indexes its button's two text colours. A stray
// value stays in the store until the player next flips the switch.
#include <string>

#include "platform/store.hpp"

inline int LoadVolumeSwitch(KeyValueStore& store, const std::string& key) {
  if (!store.HasKey(key)) store.SetInt(key, 1);
  return store.GetInt(key) != 0 ? 1 : 0;
}
