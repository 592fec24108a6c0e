#pragma once

#include "page.h"

#include <QMargins>
#include <QWidget>

#include <exception>

class QScrollArea;
class QTabWidget;

namespace varnesk {

class TformPSR;
class TformSSR;

// The main window: a tab control with the pages "PSR" and "SSR", each holding its calculator
// once the window has first been shown.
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

    // What FormShow raised, if anything; start-up reports it once show() has returned, so no
    // exception has to unwind through Qt's event delivery.
    std::exception_ptr startupError() const { return startupError_; }

    void FormShow(QObject* sender);

    // On a screen whose free area cannot hold the window at its described size, each page's
    // calculator sits in a scroll area (null otherwise), and the window opens to that area.
    QScrollArea* scrollArea(int page) const { return scrollAreas_[page]; }

  protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void updateHeightLimit();
    void fitToScreen();
    QMargins frameMargins() const;
    void scrollPages();

    Language language_;
    bool shown_ = false;
    QScrollArea* scrollAreas_[2] = {nullptr, nullptr};
    int frameHeight_ = -1;
    std::exception_ptr startupError_;
};

} // namespace varnesk
