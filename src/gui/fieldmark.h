#pragma once

#include "model/checks.h"

#include <QIcon>
#include <QWidget>

class QPainter;

namespace varnesk {

// The colour of a check level's mark. Each level also has a shape of its own (a circle with
// "i", a triangle with "!", a square with "×"), so the marks differ without their colours.
QColor levelColour(CheckLevel level);

// Draws a level's badge into `box`.
void paintLevelBadge(QPainter& painter, const QRectF& box, CheckLevel level);

// The badge as an icon, for lists of checks.
QIcon levelIcon(CheckLevel level);

// A mark over a number field: a frame in the level's colour just inside the box's edge and the
// level's badge in its upper right corner. It lies on top of the field, takes no click and
// changes nothing of the field's place or size.
class FieldMark : public QWidget {
    Q_OBJECT

  public:
    explicit FieldMark(QWidget* field);

    CheckLevel level() const { return level_; }
    void setLevel(CheckLevel level);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    CheckLevel level_ = CheckLevel::note;
};

} // namespace varnesk
