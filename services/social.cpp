/*
 * Init raises a flag that initialised() reads; nothing here lowers it again.
 */
#include "services/social.hpp"

void LocalSocialSdk::Init() { initialised_ = true; }

bool LocalSocialSdk::initialised() const { return initialised_; }
