#pragma once

#include "form/formlayout.h"

#include <QFont>

namespace varnesk {

// The forms name Windows fonts ("宋体", "MS Sans Serif", "Tahoma"); these map them to faces
// that exist here, at the same pixel heights, with CJK glyphs available for the Chinese texts.
void installFontSubstitutions();

QFont toQFont(const FontSpec& desc);

} // namespace varnesk
