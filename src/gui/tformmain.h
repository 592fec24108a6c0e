#pragma once

#include "form/formlayout.h"

#include <QMargins>
#include <QWidget>

#include <exception>
#include <vector>

class QScrollArea;
class QTabWidget;

namespace varnesk {

class CalculatorForm;
class TformPSR;
class TformSSR;

// The main window: a tab control with a tab for each page of the program ("PSR", then "SSR"),
// each holding its calculator once the window has first been shown.
class TformMain : public QWidget {
    Q_OBJECT

  public:
    static constexpr int clientWidth = 772;
    static constexpr int clientHeight = 749;
    static constexpr int maxWindowHeight = 900; // frame included

    explicit TformMain(QWidget* parent = nullptr, Language language = Language::chinese);

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    TformPSR* psrForm = nullptr;
    TformSSR* ssrForm = nullptr;

    // Each page's tab and, once shown, its calculator, in tab order.
    const std::vector<QWidget*>& sheets() const { return sheets_; }
    const std::vector<CalculatorForm*>& forms() const { return forms_; }

    // What FormShow raised, if anything; start-up reports it once show() has returned, so no
    // exception has to unwind through Qt's event delivery.
    std::exception_ptr startupError() const { return startupError_; }

    void FormShow(QObject* sender);

    // On a screen whose free area cannot hold the window at its described size, each page's
    // calculator sits in a scroll area (null otherwise), and the window opens to that area.
    QScrollArea* scrollArea(int page) const {
        return scrollAreas_.empty() ? nullptr : scrollAreas_.at(static_cast<std::size_t>(page));
    }

  protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Asks about each page's unsaved changes first: Save, Discard or Cancel (the window stays).
    void closeEvent(QCloseEvent* event) override;

    // The caption, then the shown page's design file where it has one, with a mark ("*") while
    // that design has unsaved changes.
    void updateTitle();

  private:
    void updateHeightLimit();
    void fitToScreen();
    QMargins frameMargins() const;
    void scrollPages();

    Language language_;
    bool shown_ = false;
    std::vector<QWidget*> sheets_;
    std::vector<CalculatorForm*> forms_;
    std::vector<QScrollArea*> scrollAreas_;
    int frameHeight_ = -1;
    std::exception_ptr startupError_;
};

} // namespace varnesk
