/*
 * Turns the table from checkParameters() into a grid of edit boxes, and the boxes' texts back into
 * a CheckOptions. One index ties the steps together: a parameter's place in the table is also its
 * grid row, its place in edits_ and the index given to value() and set(). The boxes hold what the
 * user is working on, while options_ changes only at the end of a successful accept(), so after
 * Cancel it still holds the values passed in.
 */
#include "checkparametersdialog.h"

#include "number/numbertext.h"
#include "qtext.h"
#include "windowtexts.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace varnesk {

namespace {

// What a parameter takes, in the window's language: "a number above 0 and at most 100".
QString valuesTakenIn(const CheckParameter& p, Language language) {
    if (language == Language::english)
        return qs(valuesWords(p));
    const QString lowest = qs(writeNumber(p.range.lowest, DecimalSymbol()));
    // The lower bound may be included or excluded, while an upper bound is always worded as
    // included. A range above 0 and up to 100 reads "大于 0 且不大于 100 的数"; with an infinite upper
    // bound the middle part is left out.
    QString range = (p.range.lowestIncluded ? QStringLiteral("不小于 ") : QStringLiteral("大于 ")) + lowest;
    if (!std::isinf(p.range.highest))
        range += QStringLiteral(" 且不大于 ") + qs(writeNumber(p.range.highest, DecimalSymbol()));
    return range + QStringLiteral(" 的数");
}

} // namespace

QString checkParametersEntry(Language language) {
    return textIn(texts::checkParametersEntry, language);
}

CheckParametersDialog::CheckParametersDialog(const CheckOptions& options, DecimalSymbol symbol,
                                             Language language, QWidget* parent)
    : QDialog(parent), options_(options), symbol_(symbol), language_(language) {
    setObjectName(QStringLiteral("checkParametersDialog"));
    setWindowTitle(textIn(texts::checkParametersTitle, language));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(textIn(texts::checkParametersIntro, language), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* grid = new QGridLayout;
    const auto parameters = checkParameters();
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const CheckParameter& p = parameters[i];
        const int row = static_cast<int>(i);
        const QString basis = qs(p.basis);
        auto* meaning = new QLabel(qs(p.label.in(language)), this);
        // Plain text keeps a "<" in a label from being taken for markup.
        meaning->setTextFormat(Qt::PlainText);
        meaning->setToolTip(basis);
        auto* edit = new QLineEdit(qs(writeNumber(options.value(i), symbol)), this);
        edit->setObjectName(qs(p.name));
        edit->setToolTip(basis);
        edit->setAccessibleName(meaning->text());
        meaning->setBuddy(edit);
        grid->addWidget(meaning, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(new QLabel(qs(p.unit), this), row, 2);
        // Must stay in table order, since edit(), restoreDefaults() and accept() index edits_ by
        // parameter.
        edits_.push_back(edit);
    }
    layout->addLayout(grid);

    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("checkParametersProblem"));
    problem_->setTextFormat(Qt::PlainText);
    problem_->setWordWrap(true);
    problem_->hide();
    layout->addWidget(problem_);

    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults, this);
    buttons->button(QDialogButtonBox::Ok)->setText(textIn(texts::ok, language));
    buttons->button(QDialogButtonBox::Cancel)->setText(textIn(texts::cancel, language));
    QPushButton* defaults = buttons->button(QDialogButtonBox::RestoreDefaults);
    defaults->setText(textIn(texts::restoreDefaults, language));
    defaults->setObjectName(QStringLiteral("restoreDefaults"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CheckParametersDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CheckParametersDialog::reject);
    // The reset button emits neither accepted nor rejected, so it needs its own connection, and
    // pressing it leaves the dialog open.
    connect(defaults, &QPushButton::clicked, this, &CheckParametersDialog::restoreDefaults);
    layout->addWidget(buttons);
}

// Null for a name that the table doesn't have.
QLineEdit* CheckParametersDialog::edit(std::string_view name) const {
    const auto i = findCheckParameter(name);
    return i ? edits_[*i] : nullptr;
}

// Changes only the boxes: options_ keeps its values until OK, so Cancel still drops the restored
// defaults. The message goes too, as it spoke of a text now replaced.
void CheckParametersDialog::restoreDefaults() {
    const auto parameters = checkParameters();
    for (std::size_t i = 0; i < parameters.size(); ++i)
        edits_[i]->setText(qs(writeNumber(parameters[i].defaultValue, symbol_)));
    problem_->hide();
}

void CheckParametersDialog::accept() {
    const auto parameters = checkParameters();
    // Values collect in a copy, so if the first box reads well and the second doesn't, options_
    // keeps both old values.
    CheckOptions entered = options_;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const CheckParameter& p = parameters[i];
        const std::optional<double> value = readParameter(p, edits_[i]->text().toStdString(), symbol_);
        if (!value) {
            const QString name = qs(p.label.in(language_));
            problem_->setText(language_ == Language::english
                                  ? name + QStringLiteral(": give ") + qs(p.ask) + QStringLiteral(", ") +
                                        valuesTakenIn(p, language_)
                                  : name + QStringLiteral("：请输入") + valuesTakenIn(p, language_));
            problem_->show();
            // With the whole text selected, the user's next typing replaces it.
            edits_[i]->setFocus();
            edits_[i]->selectAll();
            return;
        }
        entered.set(i, *value);
    }
    // Set before QDialog::accept(), which emits accepted, so that a slot on that signal already
    // sees the new values.
    options_ = entered;
    QDialog::accept();
}

} // namespace varnesk
