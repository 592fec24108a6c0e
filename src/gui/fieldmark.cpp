/*
 * Paints check levels as coloured badges and lays a frame with such a badge over a field.
 * paintLevelBadge is the one place that draws the badge, scaled to the box it gets, and both
 * levelIcon and FieldMark::paintEvent use it, so icons and fields show the same mark. A FieldMark
 * is a child of its field and watches the field's events to keep its own size equal to it.
 */
#include "fieldmark.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace varnesk {

QColor levelColour(CheckLevel level) {
    switch (level) {
    case CheckLevel::note:
        return {0, 94, 184};
    case CheckLevel::warning:
        return {214, 120, 0};
    case CheckLevel::error:
        break;
    }
    return {204, 0, 0};
}

void paintLevelBadge(QPainter& painter, const QRectF& box, CheckLevel level) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(levelColour(level));
    QPainterPath shape;
    switch (level) {
    case CheckLevel::note:
        shape.addEllipse(box);
        break;
    case CheckLevel::warning:
        shape.moveTo(box.center().x(), box.top());
        shape.lineTo(box.bottomRight());
        shape.lineTo(box.bottomLeft());
        shape.closeSubpath();
        break;
    case CheckLevel::error:
        shape.addRect(box);
        break;
    }
    painter.drawPath(shape);

    // The symbol in white, drawn as strokes so that it reads the same in every font.
    const qreal w = box.width();
    const qreal h = box.height();
    // The stroke grows with the badge but never falls below 1: a box 14 wide gives about 2.3.
    QPen pen(Qt::white, std::max(1.0, w / 6), Qt::SolidLine, Qt::FlatCap);
    painter.setPen(pen);
    const qreal x = box.center().x();
    switch (level) {
    case CheckLevel::note: // i
        painter.drawLine(QPointF(x, box.top() + 0.42 * h), QPointF(x, box.bottom() - 0.18 * h));
        painter.drawPoint(QPointF(x, box.top() + 0.25 * h));
        break;
    case CheckLevel::warning: // !
        // A triangle has little width near its apex, so the sign sits low: the stroke runs from
        // 0.35 to 0.65 of the height and the dot lies at 0.83.
        painter.drawLine(QPointF(x, box.top() + 0.35 * h), QPointF(x, box.bottom() - 0.35 * h));
        painter.drawPoint(QPointF(x, box.bottom() - 0.17 * h));
        break;
    case CheckLevel::error: // ×
        painter.drawLine(QPointF(box.left() + 0.25 * w, box.top() + 0.25 * h),
                         QPointF(box.right() - 0.25 * w, box.bottom() - 0.25 * h));
        painter.drawLine(QPointF(box.right() - 0.25 * w, box.top() + 0.25 * h),
                         QPointF(box.left() + 0.25 * w, box.bottom() - 0.25 * h));
        break;
    }
    painter.restore();
}

QIcon levelIcon(CheckLevel level) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintLevelBadge(painter, QRectF(1, 1, 14, 14), level);
    return QIcon(pixmap);
}

FieldMark::FieldMark(QWidget* field) : QWidget(field) {
    setObjectName(field->objectName() + QStringLiteral("_mark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(field->rect());
    // No layout sizes the mark, so it learns of a new field size only through this filter.
    field->installEventFilter(this);
}

void FieldMark::setLevel(CheckLevel level) {
    if (level_ == level)
        return;
    level_ = level;
    update();
}

bool FieldMark::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void FieldMark::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QColor colour = levelColour(level_);
    constexpr int frame = 2;
    painter.setPen(QPen(colour, frame, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the line, so insetting by half its width keeps the whole frame inside
    // the widget: with 2 pixels the line runs 1 pixel in and the stroke covers 0 to 2.
    painter.drawRect(QRectF(rect()).adjusted(frame / 2.0, frame / 2.0, -frame / 2.0, -frame / 2.0));
    // The badge fills the corner: a little over half the box's height, at least 11 pixels.
    const qreal side = std::max(11.0, height() * 0.55);
    // At a height of 20 the side is 11, at 30 it is 16.5.
    paintLevelBadge(painter, QRectF(width() - side, 0, side, side), level_);
}

} // namespace varnesk
