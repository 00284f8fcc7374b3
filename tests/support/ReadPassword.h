#pragma once

#include "keyring/PasswordLookup.h"

// Asks the secret store (or takes the password tests gave) and waits for
// the answer, as the start-up does but without opening any file.
DatabasePassword::Lookup readPassword();
