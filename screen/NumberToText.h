#pragma once

#include <string>

namespace battle {

// The game's one rule for showing a number: a leading blank (or "-" when
// negative), 7 significant digits with trailing zeros dropped, plain decimal
// for moderate exponents and E notation otherwise. 132 gives " 132", 0.5 gives
// " .5", 12345678 gives " 1.234568E+07".
std::string NumberToText(float value);

}  // namespace battle
