#pragma once

#include "model/bilingual.h"
#include "simulation/simulation.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QThread;
class QTimer;

namespace varnesk {

// An operating point's simulated waveforms over the last three periods: the primary and secondary
// current and the drain voltage, each in a band of its own, the calculated peaks dashed.
class WaveformView : public QWidget {
  public:
    explicit WaveformView(QWidget* parent = nullptr);
    void show(const PointSimulation* point, DecimalSymbol symbol);
    QSize sizeHint() const override { return {480, 300}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const PointSimulation* point_ = nullptr;
    DecimalSymbol symbol_;
};

// The build dialog's "Simulation" tab: "Simulate" runs the build in the circuit simulator and shows
// the simulated and calculated figures of each operating point side by side, the simulator's
// checks, and the waveforms; or the sentence that says why it did not run. The run goes on a
// thread of its own, with a progress line and a Cancel button, so the window answers meanwhile;
// the process holds one simulator, so one run at a time, whichever window started it.
class SimulationPanel : public QWidget {
    Q_OBJECT

  public:
    explicit SimulationPanel(Language language, QWidget* parent = nullptr);
    // Cancels a run under way and waits for its thread.
    ~SimulationPanel() override;

    // The build the button simulates, or null; what an earlier build's simulation showed goes, and
    // a run under way is cancelled. An empty box stands for the value `settings` hold, which it
    // shows greyed.
    void setBuild(const BuildSheet* sheet, const BuildSettings& settings, DecimalSymbol symbol);
    // Starts simulating a copy of the build given; finished() follows when the outcome is shown.
    void simulate();
    // Halts the run under way; its sentence says it was cancelled.
    void cancel();
    bool running() const { return worker_ != nullptr; }
    const std::optional<SimulationOutcome>& outcome() const { return outcome_; }

  signals:
    // Simulate read the settings typed: the build's settings with the simulation's in use.
    void settingsRead(const varnesk::BuildSettings& settings);
    // A run ended, and what it gave is shown (nothing for a run of a build no longer shown).
    void finished();

  private:
    QString text(const char* english, const char* chinese) const;
    void showOutcome();
    void showProgress();
    void runEnded();
    void updateButtons();

    Language language_;
    const BuildSheet* sheet_ = nullptr;
    BuildSettings settings_;
    DecimalSymbol symbol_;
    std::optional<SimulationOutcome> outcome_;
    std::vector<QLineEdit*> parameters_; // one a simulation setting, empty for its default
    QPushButton* button_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* progress_ = nullptr;
    QTimer* progressTimer_ = nullptr;
    QThread* worker_ = nullptr;
    std::shared_ptr<SimulationControl> control_;
    std::shared_ptr<std::optional<SimulationOutcome>> result_; // the worker's, read once it ended
    bool stale_ = false; // the run under way is of a build no longer shown
    QLabel* message_ = nullptr;
    QTableWidget* table_ = nullptr;
    WaveformView* views_[2] = {nullptr, nullptr};
};

} // namespace varnesk
