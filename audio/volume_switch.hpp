#pragma once
// The stored on/off switch of the music and of the sound effects: 1 (on) until the player turns it off.
#include <string>

#include "platform/store.hpp"

inline int LoadVolumeSwitch(KeyValueStore& store, const std::string& key) {
  if (!store.HasKey(key)) store.SetInt(key, 1);
  return store.GetInt(key);
}
