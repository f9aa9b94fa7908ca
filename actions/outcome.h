// What an installation action came to, as far as its caller must act on it.
// The actions never end the run themselves: a quit answer in one of their
// dialogs comes back as Outcome::Quit, and the engine then takes the fatal
// exit.
#pragma once

#include <cstdint>

namespace actions {

enum class Outcome : uint8_t {
  Done,      // carried out (after any retries the user asked for)
  Declined,  // the user answered N to "File already exists:": nothing written
  Quit,      // the user chose to quit in a dialog
};

}  // namespace actions
