#pragma once
#include <string>
#include <string_view>

namespace ui {

// Upper case by the invariant rules for the scripts the translations use (Latin with
// its accents, Greek, Cyrillic); other characters, and bytes that are not UTF-8, stay.
std::string UpperInvariant(std::string_view utf8);

}  // namespace ui
