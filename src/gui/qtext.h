#pragma once

#include <QString>

#include <string_view>

namespace varnesk {

// The window's one conversion of the core's UTF-8 texts into Qt's strings.
inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace varnesk
