#pragma once

#include "model/bilingual.h"
#include "simulation/simulation.h"

#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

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
// checks, and the waveforms; or the sentence that says why it did not run.
class SimulationPanel : public QWidget {
    Q_OBJECT

  public:
    explicit SimulationPanel(Language language, QWidget* parent = nullptr);

    // The build the button simulates, or null; what an earlier build's simulation showed goes. An
    // empty box stands for the value `settings` hold, which it shows greyed.
    void setBuild(const BuildSheet* sheet, const BuildSettings& settings, DecimalSymbol symbol);
    // Simulates the build given and shows the outcome.
    void simulate();
    const std::optional<SimulationOutcome>& outcome() const { return outcome_; }

  signals:
    // Simulate read the settings typed: the build's settings with the simulation's in use.
    void settingsRead(const varnesk::BuildSettings& settings);

  private:
    QString text(const char* english, const char* chinese) const;
    void showOutcome();

    Language language_;
    const BuildSheet* sheet_ = nullptr;
    BuildSettings settings_;
    DecimalSymbol symbol_;
    std::optional<SimulationOutcome> outcome_;
    std::vector<QLineEdit*> parameters_; // one a simulation setting, empty for its default
    QPushButton* button_ = nullptr;
    QLabel* message_ = nullptr;
    QTableWidget* table_ = nullptr;
    WaveformView* views_[2] = {nullptr, nullptr};
};

} // namespace varnesk
