/*
 * Runs a build's circuit simulation on a worker thread and draws its waveforms and figures beside
 * the calculated ones. setBuild() supplies the build, simulate() reads the boxes and starts the
 * worker on copies, a timer polls the shared control for progress, and runEnded() takes the result
 * back on the window's thread. showOutcome() then fills the table and lends the waveform views
 * pointers into outcome_, so a change of outcome_ must be followed by showOutcome() before control
 * returns to the event loop. A non-null worker_ means a run is under way, and the buttons, the
 * progress line and runningPanel follow it.
 */
#include "simulationpanel.h"

#include "number/numbertext.h"
#include "number/significant.h"
#include "qtext.h"
#include "textlimit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace varnesk {

namespace {

// The table, the band scales and the time caption share this rounding to four significant digits,
// so the same value reads alike in each.
QString shortFigure(double value, DecimalSymbol symbol) {
    return qs(writeNumber(significant(value, 4), symbol));
}

// The process holds one simulator: the panel whose run is under way, or null.
const SimulationPanel* runningPanel = nullptr;

} // namespace

WaveformView::WaveformView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(240, 200);
}

// Keeps the pointer, not a copy: the point must stay alive until the next call, and null blanks
// the view. The name hides QWidget::show() for calls made through a WaveformView.
void WaveformView::show(const PointSimulation* point, DecimalSymbol symbol) {
    point_ = point;
    symbol_ = symbol;
    setToolTip(point ? qs(std::string(point->netlist.point)) : QString());
    update();
}

void WaveformView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    // Past this test back() and the minimum and maximum below have samples to read. The three
    // value vectors are indexed by the time vector's positions, so each must be at least as long.
    if (!point_ || point_->lastPeriods.time.empty())
        return;
    const Waveforms& w = point_->lastPeriods;
    struct Band {
        const std::vector<double>* values;
        QString caption;
        QColor colour;
        double calculated;
    };
    // NAN marks a band without a calculated peak; the isfinite() tests below then leave out its
    // dashed line and its effect on the scale.
    const Band bands[] = {
        {&w.primary, QStringLiteral("primary A"), QColor(0xc8, 0x55, 0x3d), point_->calculated.Ipk},
        {&w.secondary, QStringLiteral("secondary A"), QColor(0x2f, 0x6f, 0xb0), NAN},
        {&w.drain, QStringLiteral("drain V"), QColor(0x22, 0x22, 0x22), point_->calculated.drainPeak}};
    const QFontMetrics metrics(font());
    const double left = metrics.horizontalAdvance(QStringLiteral("secondary A  ")), right = width() - 8.0;
    const double top = metrics.height(), foot = height() - 1.5 * metrics.height();
    // With a widget 200 pixels high and a font height of 16, top is 16, foot is 176 and each band
    // gets about 53 pixels, less 4 at either edge.
    const double bandHeight = (foot - top) / 3;
    // A record whose last time is 0 gets a span of 1, so the time scale never divides by zero.
    const double span = w.time.back() > 0 ? w.time.back() : 1;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawText(QPointF(left, metrics.ascent()), qs(std::string(point_->netlist.point)));
    for (int k = 0; k < 3; ++k) {
        const Band& b = bands[k];
        const double y0 = top + k * bandHeight + 4, y1 = top + (k + 1) * bandHeight - 4;
        // Zero is kept in the band's range, so the line at its foot is the zero line unless the
        // values go negative.
        double lo = std::min(0.0, *std::ranges::min_element(*b.values));
        double hi = *std::ranges::max_element(*b.values);
        // The calculated peak stretches the scale, so its dashed line stays inside the band even
        // where it exceeds the simulated maximum.
        if (std::isfinite(b.calculated))
            hi = std::max(hi, b.calculated);
        // Leaves 5 % of headroom: from 0 to a peak of 2, hi becomes 2.1. A flat curve at 0 gets
        // the range 0 to 1 instead of a division by zero.
        hi = hi > lo ? hi * 1.05 : lo + 1;
        // Widget coordinates grow downwards, so lo falls on y1, the band's foot, and hi on y0.
        const auto y = [&](double v) { return y1 - (v - lo) / (hi - lo) * (y1 - y0); };
        const auto x = [&](double t) { return left + t / span * (right - left); };
        painter.setPen(palette().mid().color());
        painter.drawLine(QPointF(left, y1), QPointF(right, y1));
        painter.drawLine(QPointF(left, y0), QPointF(left, y1));
        painter.setPen(palette().text().color());
        painter.drawText(QPointF(2, (y0 + y1) / 2), b.caption);
        // This is the top of the scale with its headroom, 2.1 for a peak of 2, not the peak
        // itself.
        painter.drawText(QPointF(2, y0 + metrics.ascent()), shortFigure(hi, symbol_));
        QPainterPath path;
        for (std::size_t i = 0; i < w.time.size(); ++i) {
            const QPointF p(x(w.time[i]), y((*b.values)[i]));
            if (i == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        painter.setPen(QPen(b.colour, 1.2));
        painter.drawPath(path);
        if (std::isfinite(b.calculated)) {
            painter.setPen(QPen(QColor(0x1e, 0x7a, 0x1e), 1.2, Qt::DashLine));
            painter.drawLine(QPointF(left, y(b.calculated)), QPointF(right, y(b.calculated)));
        }
    }
    painter.setPen(palette().text().color());
    // Times are in seconds: a span of 0.00003 is written as 30 µs.
    painter.drawText(QPointF(left, height() - 4.0),
                     QStringLiteral("0 … ") + shortFigure(span * 1e6, symbol_) + QStringLiteral(" µs"));
}

SimulationPanel::SimulationPanel(Language language, QWidget* parent) : QWidget(parent), language_(language) {
    setObjectName(QStringLiteral("simulationPanel"));
    // Everything in a scroll area, so that the build window keeps to a small screen.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(content);
    button_ = new QPushButton(text("Simulate", "仿真"), this);
    button_->setObjectName(QStringLiteral("simulate"));
    button_->setToolTip(qs(simulationBasis));
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("simulationMessage"));
    message_->setWordWrap(true);
    message_->setTextFormat(Qt::PlainText);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("simulationTable"));
    table_->setMinimumHeight(220);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* views = new QHBoxLayout;
    // The loop variable is a reference to the pointer, so the assignment fills views_ itself.
    for (WaveformView*& view : views_) {
        view = new WaveformView(this);
        views->addWidget(view);
    }
    // The simulation's settings, each empty for its default, read by the command line's rule.
    auto* row = new QHBoxLayout;
    const BuildSettings defaults;
    for (const BuildParameter& p : simulationParameters()) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("simulation_") + qs(p.name));
        limitToDesignText(edit);
        edit->setPlaceholderText(qs(writeNumber(defaults.*p.value, DecimalSymbol())));
        edit->setToolTip(qs(p.meaning) + QStringLiteral("\n") + qs(p.basis));
        edit->setMaximumWidth(90);
        row->addWidget(new QLabel(
            qs(p.label.in(language_)) + QStringLiteral(" (") + qs(p.unit) + QStringLiteral(")"), this));
        row->addWidget(edit);
        // Boxes are matched to settings by position alone: setBuild() and simulate() walk
        // simulationParameters() with the same index, so its order and length must stay constant.
        parameters_.push_back(edit);
    }
    cancel_ = new QPushButton(text("Cancel", "取消"), this);
    cancel_->setObjectName(QStringLiteral("cancelSimulation"));
    progress_ = new QLabel(this);
    progress_->setObjectName(QStringLiteral("simulationProgress"));
    progress_->setTextFormat(Qt::PlainText);
    progress_->hide();
    progressTimer_ = new QTimer(this);
    // The worker sends no progress signals; the panel asks the control ten times a second while a
    // run lasts.
    progressTimer_->setInterval(100);
    connect(progressTimer_, &QTimer::timeout, this, &SimulationPanel::showProgress);
    row->addStretch(1);
    row->addWidget(button_);
    row->addWidget(cancel_);
    // Adding to the content's layouts also reparents the widgets, created with the panel as
    // parent, into the scrolled content.
    layout->addLayout(row);
    layout->addWidget(progress_);
    layout->addWidget(message_);
    layout->addWidget(table_, 1);
    layout->addLayout(views, 1);
    connect(button_, &QPushButton::clicked, this, &SimulationPanel::simulate);
    connect(cancel_, &QPushButton::clicked, this, &SimulationPanel::cancel);
    // Comes last because it writes to the boxes, buttons, table and views created above.
    setBuild(nullptr, {}, {});
}

SimulationPanel::~SimulationPanel() {
    if (!worker_)
        return;
    // Cancel first, so that the wait is short of a full run. The thread must have ended before its
    // QThread is deleted, and the window's thread blocks here until it has.
    control_->cancel();
    worker_->wait();
    delete worker_;
    // Gives the simulator back; otherwise every other panel would keep refusing to start.
    if (runningPanel == this)
        runningPanel = nullptr;
}

QString SimulationPanel::text(const char* english, const char* chinese) const {
    // Bilingual takes the Chinese text first, the reverse of this method's parameters.
    return qs(Bilingual{chinese, english}.in(language_));
}

// Keeps the sheet by pointer, so the caller must keep it alive until the next call. The settings
// are copied.
void SimulationPanel::setBuild(const BuildSheet* sheet, const BuildSettings& settings, DecimalSymbol symbol) {
    sheet_ = sheet;
    settings_ = settings;
    symbol_ = symbol;
    const auto all = simulationParameters();
    for (std::size_t i = 0; i < all.size(); ++i)
        parameters_[i]->setPlaceholderText(qs(writeNumber(settings.*all[i].value, symbol)));
    outcome_.reset();
    // The old run cannot be replaced at once. It is marked stale so that runEnded() drops its
    // result, and Simulate stays disabled until then.
    if (worker_) {
        stale_ = true;
        control_->cancel();
    }
    updateButtons();
    showOutcome();
}

void SimulationPanel::updateButtons() {
    button_->setEnabled(sheet_ != nullptr && !worker_);
    // control_ is null before the first run, so worker_ has to be tested first.
    cancel_->setEnabled(worker_ != nullptr && !control_->cancelled());
}

// Only asks for the halt: worker_ stays set until runEnded(), so a new run cannot start in
// between. The progress line changes at once instead of at the next tick.
void SimulationPanel::cancel() {
    if (!worker_)
        return;
    control_->cancel();
    updateButtons();
    showProgress();
}

void SimulationPanel::simulate() {
    if (!sheet_ || worker_)
        return;
    // This panel's own run was ruled out above, so a non-null value is another panel. Only the
    // message changes; an outcome already shown stays.
    if (runningPanel) {
        message_->setText(text("Another build window is simulating: the program holds one simulator, so "
                               "one simulation runs at a time. Cancel it there, or wait for it to end.",
                               "另一个绕制窗口正在仿真：程序只有一个仿真器，一次只能运行一个仿真。"
                               "请在那里取消，或等它结束。"));
        return;
    }
    // Typed values go into a copy, so settings_ keeps what an empty box stands for in the next
    // run.
    BuildSettings settings = settings_;
    const auto all = simulationParameters();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string typed = parameters_[i]->text().trimmed().toStdString();
        if (typed.empty())
            continue;
        const std::optional<double> value = readBuildParameter(all[i], typed, symbol_);
        if (!value) {
            // The first unreadable box stops the start. showOutcome() writes its own message, so
            // the complaint must be set after it.
            outcome_.reset();
            showOutcome();
            message_->setText(qs(all[i].label.in(language_)) + QStringLiteral(" '") + qs(typed) +
                              QStringLiteral("': ") + text("give ", "请输入") +
                              qs(buildParameterValues(all[i])));
            return;
        }
        settings.*all[i].value = *value;
    }
    // Reached only when every filled box could be read. Directly connected slots run here, before
    // *sheet_ is copied, so they must leave a build set.
    emit settingsRead(settings);
    outcome_.reset();
    showOutcome();
    // The worker simulates copies: the dialog builds anew while it runs.
    control_ = std::make_shared<SimulationControl>();
    // Shared with the worker, which writes it once; the window reads it only after waiting for the
    // thread, so it needs no lock.
    result_ = std::make_shared<std::optional<SimulationOutcome>>();
    stale_ = false;
    BuildSettings forRun = settings;
    forRun.materials = {}; // the dialog's catalogue, which the run does not read
    // The closure holds copies and shared pointers, not the panel, so setBuild() can change the
    // members during the run.
    worker_ =
        QThread::create([sheet = *sheet_, forRun, symbol = symbol_, control = control_, result = result_] {
            *result = simulateBuild(sheet, forRun, symbol, control.get());
        });
    // The signal comes from the worker's thread while the panel lives in the window's, so Qt
    // queues the call and runEnded() runs where widgets may be touched.
    connect(worker_, &QThread::finished, this, &SimulationPanel::runEnded);
    runningPanel = this;
    worker_->start();
    updateButtons();
    showProgress();
    progressTimer_->start();
}

void SimulationPanel::showProgress() {
    if (!worker_) {
        progress_->hide();
        return;
    }
    const SimulationProgress p = control_->progress();
    QString shown;
    if (control_->cancelled())
        shown = text("Cancelling the simulation…", "正在取消仿真…");
    else if (p.count == 0)
        shown = text("Simulating…", "正在仿真…");
    else
        shown = text("Simulating ", "正在仿真 ") + qs(p.point) +
                text(", point %1 of %2: %3 % of its run…", "（第 %1 个工作点，共 %2 个）：已完成 %3 %…")
                    .arg(p.index + 1)
                    .arg(p.count)
                    .arg(qs(writeNumber(std::floor(p.percent), symbol_)));
    progress_->setText(shown);
    progress_->show();
}

void SimulationPanel::runEnded() {
    progressTimer_->stop();
    // finished() is emitted just before the thread ends, so this waits for the rest before the
    // object is handed over for deletion.
    worker_->wait();
    worker_->deleteLater();
    // Cleared before the updates below, which read worker_ to enable Simulate and hide the
    // progress line.
    worker_ = nullptr;
    runningPanel = nullptr;
    // For a stale run outcome_ stays empty, as setBuild() left it, and the panel shows its
    // introductory sentence.
    if (!stale_)
        outcome_ = std::move(*result_);
    result_.reset();
    updateButtons();
    showProgress();
    showOutcome();
    // Emitted last, with the panel idle again, so a slot may call simulate() straight away.
    emit finished();
}

void SimulationPanel::showOutcome() {
    table_->clear();
    table_->setRowCount(0);
    table_->setColumnCount(0);
    // Done before any early return, so no view keeps a point of an earlier outcome, and with a
    // single point the second view stays blank.
    for (WaveformView* view : views_)
        view->show(nullptr, symbol_);
    if (!outcome_) {
        message_->setText(
            text("Simulate runs the build in the circuit simulator ngspice at each operating point.",
                 "“仿真”在电路仿真器 ngspice 中按各工作点运行此绕制方案。"));
        return;
    }
    if (outcome_->failure) {
        QString shown = text("Not simulated: ", "未仿真：") + qs(*outcome_->failure);
        if (!outcome_->log.empty())
            shown += QStringLiteral("\n\n") + qs(outcome_->log);
        message_->setText(shown);
        return;
    }
    QString checks;
    // The three texts go to one arg() call, which replaces them in one pass, so a "%1" inside a
    // message is not filled in.
    for (const FiredCheck& c : outcome_->checks)
        checks += QStringLiteral("%1 %2: %3\n").arg(qs(levelName(c.level)), qs(c.id), qs(c.message));
    message_->setText(checks.isEmpty() ? text("The simulator finds each point in the calculation's mode.",
                                              "仿真器在各工作点得到的模式与计算相同。")
                                       : checks.trimmed());
    const auto& points = outcome_->points;
    QStringList header;
    for (const PointSimulation& p : points)
        header << qs(std::string(p.netlist.point)) + text(" simulated", " 仿真") << text("calculated", "计算")
               << text("difference %", "差值 %");
    table_->setColumnCount(static_cast<int>(header.size()));
    table_->setHorizontalHeaderLabels(header);
    QStringList labels{text("mode", "模式")};
    std::vector<std::vector<SimulationRow>> rows;
    for (const PointSimulation& p : points)
        rows.push_back(simulationRows(p.simulated, p.calculated));
    // The first point's labels serve all points. An outcome without failure must therefore hold at
    // least one point, and each point must give the same rows in the same order.
    for (const SimulationRow& r : rows.front())
        labels << qs(r.label);
    table_->setRowCount(static_cast<int>(labels.size()));
    table_->setVerticalHeaderLabels(labels);
    const auto put = [this](int row, int column, const QString& shown) {
        table_->setItem(row, column, new QTableWidgetItem(shown));
    };
    for (std::size_t k = 0; k < points.size(); ++k) {
        // Each point takes three columns: the second one has its simulated, calculated and
        // difference cells in columns 3, 4 and 5.
        const int column = static_cast<int>(3 * k);
        const PointSimulation& p = points[k];
        put(0, column, qs(modeName(p.simulated.continuous)));
        put(0, column + 1, qs(modeName(p.calculated.continuous)));
        put(0, column + 2,
            p.simulated.continuous == p.calculated.continuous ? text("same", "相同")
                                                              : text("differs", "不同"));
        for (std::size_t i = 0; i < rows[k].size(); ++i) {
            const SimulationRow& r = rows[k][i];
            // Row 0 holds the mode, so the figures start at row 1.
            const int row = static_cast<int>(i) + 1;
            put(row, column, shortFigure(r.simulated, symbol_));
            put(row, column + 1, shortFigure(r.calculated, symbol_));
            put(row, column + 2,
                r.difference ? qs(differenceText(*r.difference, symbol_)) : QStringLiteral("–"));
        }
        // There are two views; a third or later point appears in the table only. The pointer leads
        // into outcome_ itself, not into a local copy.
        if (k < 2)
            views_[k]->show(&p, symbol_);
    }
    table_->resizeColumnsToContents();
}

} // namespace varnesk
