#include "fontsetup.h"

#include <QString>
#include <QStringList>

namespace varnesk {

void installFontSubstitutions() {
    // 宋体 is a serif Chinese face; the sans faces need a CJK face behind them for the captions.
    QFont::insertSubstitutions(QStringLiteral("宋体"),
                               {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    const QStringList sans{QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")};
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), sans);
}

QFont toQFont(const FontSpec& spec) {
    const QString family = QString::fromUtf8(spec.family.data(), static_cast<qsizetype>(spec.family.size()));
    QFont font(family);
    font.setStyleHint(family == QStringLiteral("宋体") ? QFont::Serif : QFont::SansSerif);
    font.setPixelSize(spec.pixelSize);
    font.setBold(spec.bold);
    return font;
}

} // namespace varnesk
