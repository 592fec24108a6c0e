#include "textlimit.h"

#include "design/designfile.h"

#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace varnesk {

namespace {

constexpr int maxBytes = static_cast<int>(designTextMaxBytes);

// UTF-16 holds at most three bytes of UTF-8 a unit, so a text of a third of the bytes needs no
// count.
class DesignTextValidator final : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override {
        if (input.size() <= maxBytes / 3)
            return Acceptable;
        qsizetype bytes = 0;
        qsizetype kept = 0;
        while (kept < input.size()) {
            const bool pair =
                input[kept].isHighSurrogate() && kept + 1 < input.size() && input[kept + 1].isLowSurrogate();
            const char16_t unit = input[kept].unicode();
            const int length = pair ? 4 : unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3; // a lone surrogate: U+FFFD
            if (bytes + length > maxBytes)
                break;
            bytes += length;
            kept += pair ? 2 : 1;
        }
        if (kept < input.size()) {
            input.truncate(kept);
            position = std::min(position, static_cast<int>(kept));
        }
        return Acceptable;
    }
};

} // namespace

void limitToDesignText(QLineEdit* edit) {
    edit->setMaxLength(maxBytes);
    edit->setValidator(new DesignTextValidator(edit));
}

} // namespace varnesk
