#include "fontsetup.h"

#include "qtext.h"

#include <QString>
#include <QStringList>

namespace varnesk {

void installFontSubstitutions() {
    // 宋体 is a serif Chinese face.
    QFont::insertSubstitutions(QStringLiteral("宋体"),
                               {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    // The sans captions take their Latin letters from DejaVu Sans and their Chinese ones from a
    // CJK face. Droid Sans Fallback comes first: its TrueType outlines load a few pages per
    // glyph, while the CFF outlines of Noto Sans CJK pull in about 8 MB more at start-up
    // (regular and bold faces, each with its subroutines).
    const QStringList sans{QStringLiteral("DejaVu Sans"), QStringLiteral("Droid Sans Fallback"),
                           QStringLiteral("Noto Sans CJK SC")};
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), sans);
}

QFont toQFont(const FontSpec& desc) {
    const QString family = qs(desc.family);
    QFont font(family);
    font.setStyleHint(family == QStringLiteral("宋体") ? QFont::Serif : QFont::SansSerif);
    font.setPixelSize(desc.pixelSize);
    font.setBold(desc.bold);
    return font;
}

} // namespace varnesk
