/*
 * Draws a transformer's bobbin and runs the window in which a core and its winding settings are
 * picked, built, searched and exported for one calculator page. Most controls lead to rebuild(),
 * which reads the widgets through settings(), puts a new sheet into the page's session and has
 * showSheet() refresh the labels and panels. The dialog holds no sheet of its own: the view and
 * the panels get pointers into the session, so a replaced sheet has to be followed by showSheet().
 * showBuildChoice() goes the other way, from the session's stored choice to the widgets.
 */
#include "builddialog.h"

#include "atomicfile.h"
#include "calculatorform.h"
#include "design/designrun.h"
#include "designfiles.h"
#include "insulationpanel.h"
#include "model/checkparameters.h"
#include "model/choose.h"
#include "number/numbertext.h"
#include "number/significant.h"
#include "qtext.h"
#if VARNESK_WITH_SIMULATION
#include "simulationpanel.h"
#endif
#include "textlimit.h"
#include "transformer/bobbinpicture.h"
#include "transformer/inputrange.h"
#include "transformer/masdocument.h"
#include "transformer/windingview.h"
#include "windowtexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <set>

namespace varnesk {

namespace {

// The windings as the window names and colours them; a winding of another name goes by its own
// name, in grey.
struct WindingLook {
    // The name as the sheet has it, by which windingLook() finds the entry; it is the English
    // label too.
    std::string_view name;
    std::string_view chinese;
    QColor colour;
};
// The constructor lists these, in this order, as the table's rows until a build gives its own, so
// an entry added here adds a row there.
const WindingLook windingLooks[] = {{"primary", "初级", QColor(0xc8, 0x55, 0x3d)},
                                    {"secondary", "次级", QColor(0x2f, 0x6f, 0xb0)},
                                    {"auxiliary", "辅助", QColor(0x4f, 0x9a, 0x3a)}};

// Null for a name the table lacks, and both callers below have a fallback for that. The pointer
// goes into the static table, so it may be kept.
const WindingLook* windingLook(std::string_view name) {
    const auto it = std::ranges::find(windingLooks, name, &WindingLook::name);
    return it != std::end(windingLooks) ? &*it : nullptr;
}

QColor windingColour(std::string_view name) {
    const WindingLook* look = windingLook(name);
    return look ? look->colour : QColor(Qt::gray);
}

// An unlisted name serves for both languages: a winding called "bias" is labelled "bias" in
// Chinese too.
QString windingLabel(std::string_view name, Language language) {
    const WindingLook* look = windingLook(name);
    return textIn(Bilingual{look ? look->chinese : name, name}, language);
}

} // namespace

BobbinView::BobbinView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("bobbinView"));
    setMinimumSize(320, 180);
}

// Keeps the pointer without owning the sheet, so whoever replaces or drops the sheet has to call
// this again before the next paint. Null blanks the view. update() only queues the repaint, so
// several calls within one handler paint once.
void BobbinView::show(const BuildSheet* sheet) {
    sheet_ = sheet;
    update();
}

// Derives the picture anew at each paint, so a resize needs no stored geometry. Later drawing
// covers earlier: margins, tape and overflow lie at the bottom, then the strands, then the solid
// bands, and the window's outline comes last.
void BobbinView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!sheet_)
        return;
    const BobbinPicture picture = bobbinPicture(*sheet_);
    // A picture without breadth has nothing to draw and would make the scale below divide by zero.
    if (picture.breadth <= 0)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    const double margin = 12;
    // One scale for both directions keeps the strands round; the tighter direction decides. In a
    // view of 320 × 180 pixels, a picture of 20 × 5 gets min(296 / 20, 156 / 5) = min(14.8, 31.2)
    // = 14.8 pixels a unit.
    const double scale =
        std::min((width() - 2 * margin) / picture.breadth, (height() - 2 * margin) / picture.height);
    const double bottom = margin + picture.height * scale;
    // The picture's y grows upward and the widget's downward, so a box is placed by its upper
    // edge. With the numbers above, bottom is 12 + 5 × 14.8 = 86, and a box with y 0 and height 5
    // starts at 86 − 74 = 12.
    auto box = [&](const BobbinPicture::Box& b) {
        return QRectF(margin + b.x * scale, bottom - (b.y + b.height) * scale, b.width * scale,
                      b.height * scale);
    };
    for (const BobbinPicture::Box& b : picture.boxes) {
        switch (b.part) {
        case BobbinPicture::Part::margin:
            p.fillRect(box(b), QColor(0xc9, 0xc9, 0xc9));
            break;
        case BobbinPicture::Part::tape:
            p.fillRect(box(b), QColor(0xe9, 0xd2, 0x7a));
            break;
        case BobbinPicture::Part::overflow:
            p.fillRect(box(b), QColor(0xfb, 0xdc, 0xdc));
            break;
        // Left to the end of the function, where its outline is drawn over the windings.
        case BobbinPicture::Part::window:
            break;
        }
    }
    p.setPen(Qt::NoPen);
    for (const BobbinPicture::Strand& s : picture.strands) {
        p.setBrush(windingColour(sheet_->windings[s.winding].name));
        // Two strands that touch would run together on screen; at 92 % of a radius of 10 pixels,
        // each is drawn with 9.2 and a gap of 1.6 shows between them. The floor of half a pixel
        // keeps very thin wire visible.
        const double r = std::max(0.5, s.radius * scale * 0.92);
        p.drawEllipse(QPointF(margin + s.x * scale, bottom - s.y * scale), r, r);
    }
    // bands[k] belongs to windings[k]; like the strands' winding, k counts the sheet's windings.
    for (std::size_t k = 0; k < picture.bands.size(); ++k)
        for (const BobbinPicture::Box& b : picture.bands[k])
            p.fillRect(box(b), windingColour(sheet_->windings[k].name));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 1.2));
    for (const BobbinPicture::Box& b : picture.boxes)
        if (b.part == BobbinPicture::Part::window)
            p.drawRect(box(b));
}

// cores_ and wires_ are set from the member catalogues_, not from the parameter, which has been
// moved from by then. This needs catalogues_ to be declared before both in the class, as members
// are initialised in the order of their declaration.
BuildDialog::BuildDialog(CalculatorForm& form, BuildCatalogues catalogues)
    : QDialog(&form, Qt::Window), form_(form), catalogues_(std::move(catalogues)), cores_(catalogues_.cores),
      wires_(catalogues_.wires) {
    setObjectName(QStringLiteral("buildDialog"));
    shown() = ShownBuild{}; // a window opened starts from its defaults
    setWindowTitle(tr2("Transformer build", "变压器绕制") + QStringLiteral(" – ") + qs(form.page().title));
    auto* top = new QHBoxLayout(this);

    auto* leftPanel = new QWidget;
    auto* left = new QVBoxLayout(leftPanel);
    left->setContentsMargins(0, 0, 0, 0);
    auto* coreBox = new QGroupBox(tr2("Core", "磁芯"), this);
    auto* coreLayout = new QVBoxLayout(coreBox);
    filter_ = new QLineEdit(coreBox);
    filter_->setObjectName(QStringLiteral("coreFilter"));
    limitToDesignText(filter_);
    filter_->setPlaceholderText(tr2("Filter, e.g. ETD or 25", "筛选，如 ETD 或 25"));
    coreList_ = new QListWidget(coreBox);
    coreList_->setObjectName(QStringLiteral("coreList"));
    auto* smallest = new QPushButton(tr2("Smallest core that fits", "能绕下的最小磁芯"), coreBox);
    smallest->setObjectName(QStringLiteral("smallestCore"));
    auto* apply = new QPushButton(tr2("Type this core's Ae into the page", "把此磁芯的Ae填入页面"), coreBox);
    apply->setObjectName(QStringLiteral("applyAe"));
    searchResult_ = new QPlainTextEdit(coreBox);
    searchResult_->setObjectName(QStringLiteral("searchResult"));
    searchResult_->setReadOnly(true);
    searchResult_->setMaximumHeight(110);
    onCopy_ = new QCheckBox(tr2("Design, choose and verify on a copy of the page with this core's Ae",
                                "用此磁芯的Ae在页面副本上设计、选择并验证"),
                            coreBox);
    onCopy_->setObjectName(QStringLiteral("designOnCopy"));
    // Set before toggled is connected below, so it does not reach the session: the box's first
    // state has to agree with the onCopy of a fresh ShownBuild.
    onCopy_->setChecked(true);
    coreLayout->addWidget(filter_);
    coreLayout->addWidget(coreList_, 1);
    coreLayout->addWidget(onCopy_);
    coreLayout->addWidget(smallest);
    coreLayout->addWidget(apply);
    coreLayout->addWidget(searchResult_);
    left->addWidget(coreBox, 1);

    auto* settingsBox = new QGroupBox(tr2("Settings", "设置"), this);
    auto* form2 = new QFormLayout(settingsBox);
    insulation_ = new QComboBox(settingsBox);
    insulation_->setObjectName(QStringLiteral("insulation"));
    insulation_->addItem(tr2("margin tape, enamelled wire", "挡墙胶带，漆包线"), QStringLiteral("margin"));
    insulation_->addItem(tr2("triple-insulated secondary, no margins", "次级三层绝缘线，无挡墙"),
                         QStringLiteral("tiw"));
    form2->addRow(tr2("Insulation", "绝缘"), insulation_);
    arrangement_ = new QComboBox(settingsBox);
    arrangement_->setObjectName(QStringLiteral("arrangement"));
    arrangement_->addItem(tr2("ps: primary, secondary, auxiliary", "ps：初级、次级、辅助"),
                          QStringLiteral("ps"));
    arrangement_->addItem(tr2("psp: primary split around the secondary", "psp：初级分两段夹次级"),
                          QStringLiteral("psp"));
    form2->addRow(tr2("Arrangement", "绕制结构"), arrangement_);
    enamel_ = new QComboBox(settingsBox);
    enamel_->setObjectName(QStringLiteral("enamel"));
    // The set offers each class once and in alphabetical order. Triple-insulated wire is left out,
    // since it is asked for through the insulation box above.
    std::set<std::string> classes;
    for (const WireSize& w : wires_)
        if (w.insulation != tripleInsulated)
            classes.insert(w.insulation);
    for (const std::string& c : classes)
        enamel_->addItem(qs(c), qs(c));
    // findData gives −1 for a class the catalogue lacks, which would clear the selection and have
    // settings() read an empty class. The max falls back to the first entry.
    enamel_->setCurrentIndex(std::max(0, enamel_->findData(QStringLiteral("grade2"))));
    form2->addRow(tr2("Enamelled wire", "漆包线"), enamel_);
    const BuildSettings defaults;
    material_ = new QComboBox(settingsBox);
    material_->setObjectName(QStringLiteral("material"));
    // First the core's own, as the core catalogue names it: the default.
    material_->addItem(tr2("The core's own", "磁芯自带的材质"), QString());
    for (const losses::Material& m : catalogues_.materials) {
        // The text names the maker as well, but the item's data is the bare name: that is what
        // settings() reads and what showBuildChoice() looks up.
        material_->addItem(qs(m.name) + QStringLiteral(" (") + qs(m.maker) + QStringLiteral(")"), qs(m.name));
        material_->setItemData(material_->count() - 1, qs(m.basis), Qt::ToolTipRole);
    }
    material_->setCurrentIndex(std::max(0, material_->findData(qs(defaults.material))));
    form2->addRow(tr2("Core material", "磁芯材质"), material_);
    const DecimalSymbol symbol = form.decimalSymbol();
    // parameters_ is filled in the order of buildParameters(), and settings() and
    // showBuildChoice() pair the two by index. A field added out of that order would be read into
    // the wrong setting.
    for (const BuildParameter& p : buildParameters()) {
        auto* edit = new QLineEdit(qs(writeNumber(defaults.*p.value, symbol)), settingsBox);
        edit->setObjectName(QStringLiteral("parameter_") + qs(p.name));
        limitToDesignText(edit);
        // Labelled in words in the window's language; the name the command line and the sheet
        // use, the meaning and the basis in the tooltip.
        edit->setToolTip(qs(p.name) + QStringLiteral(" (") + qs(p.option) + QStringLiteral("): ") +
                         qs(p.meaning) + QStringLiteral("\n") + qs(p.basis));
        parameters_.push_back(edit);
        form2->addRow(
            textIn(p.label, form.language()) +
                (p.unit.empty() ? QString() : QStringLiteral(" (") + qs(p.unit) + QStringLiteral(")")),
            edit);
        // The text to go back to when an entry is refused. It starts as the default's;
        // acceptSetting() and showBuildChoice() renew it.
        edit->setProperty("accepted", edit->text());
        // The lambda keeps the parameter's address after this loop, so the table behind
        // buildParameters() has to outlive the dialog. editingFinished comes from the user leaving
        // the field or pressing Enter, not from setText(), so putting a text back does not start
        // acceptSetting() again.
        connect(edit, &QLineEdit::editingFinished, this,
                [this, edit, parameter = &p] { acceptSetting(edit, *parameter); });
    }
    settingsMessage_ = new QLabel(settingsBox);
    settingsMessage_->setObjectName(QStringLiteral("settingsMessage"));
    settingsMessage_->setWordWrap(true);
    settingsMessage_->setTextFormat(Qt::PlainText);
    settingsMessage_->setStyleSheet(QStringLiteral("color: #b00020"));
    settingsMessage_->hide();
    form2->addRow(settingsMessage_);
    auto* refresh = new QPushButton(tr2("Build from the page", "按页面重新计算"), settingsBox);
    refresh->setObjectName(QStringLiteral("rebuild"));
    form2->addRow(refresh);
    auto* exportButton = new QPushButton(tr2("Export MAS…", "导出 MAS…"), settingsBox);
    exportButton->setObjectName(QStringLiteral("exportMas"));
    exportButton->setToolTip(
        tr2("The built transformer as a MAS document, the open format of OpenMagnetics' tools",
            "将绕制好的变压器导出为 MAS 文档（OpenMagnetics 工具的开放格式）"));
    form2->addRow(exportButton);
    left->addWidget(settingsBox);
    // The core and the settings stand taller than a small screen: they scroll, and the dialog
    // opens within the screen.
    auto* leftScroll = new QScrollArea(this);
    leftScroll->setObjectName(QStringLiteral("buildSettingsScroll"));
    leftScroll->setWidgetResizable(true);
    leftScroll->setFrameShape(QFrame::NoFrame);
    leftScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    leftScroll->setWidget(leftPanel);
    // Sideways scrolling is switched off, so the area must never be narrower than the panel with
    // the vertical bar beside it; otherwise the right edge of the fields would be out of reach.
    leftScroll->setMinimumWidth(leftPanel->minimumSizeHint().width() +
                                leftScroll->verticalScrollBar()->sizeHint().width());
    top->addWidget(leftScroll, 2);

    auto* right = new QVBoxLayout;
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("buildSummary"));
    summary_->setWordWrap(true);
    summary_->setTextFormat(Qt::PlainText);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    right->addWidget(summary_);
    // The nine columns are matched by position with the labels below and with the two arrays in
    // showSheet(), which also picks out the layer columns by number. A column added or moved has
    // to be changed in all of these.
    windings_ = new QTableWidget(0, 9, this);
    windings_->setObjectName(QStringLiteral("windingTable"));
    windings_->setHorizontalHeaderLabels({tr2("Turns", "圈数"), tr2("Peak A", "峰值A"),
                                          tr2("RMS A", "有效值A"), tr2("Wire", "线材"), tr2("A/mm²", "A/mm²"),
                                          tr2("Turns/layer", "每层圈数"), tr2("Layers", "层数"),
                                          tr2("Height mm", "高度mm"), tr2("Bare/overall mm", "裸径/外径mm")});
    // Before a build, a row for each winding a build winds.
    QStringList windingLabels;
    for (const WindingLook& look : windingLooks)
        windingLabels << windingLabel(look.name, form.language());
    windings_->setRowCount(static_cast<int>(windingLabels.size()));
    windings_->setVerticalHeaderLabels(windingLabels);
    windings_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    windings_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    windings_->setMinimumHeight(130);
    // The input range beside the windings, in a tab of its own: the dialog keeps its height on a
    // small screen, and the table scrolls within the tab.
    auto* rangePage = new QWidget(this);
    auto* rangeLayout = new QVBoxLayout(rangePage);
    inputRange_ = new QTableWidget(rangePage);
    inputRange_->setObjectName(QStringLiteral("inputRangeTable"));
    inputRange_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    inputRange_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    worst_ = new QLabel(rangePage);
    worst_->setObjectName(QStringLiteral("inputRangeWorst"));
    gap_ = new QLabel(rangePage);
    gap_->setObjectName(QStringLiteral("inputRangeGap"));
    gap_->setWordWrap(true);
    for (QLabel* label : {worst_, gap_}) {
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    rangeLayout->addWidget(inputRange_, 1);
    rangeLayout->addWidget(worst_);
    rangeLayout->addWidget(gap_);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("buildTabs"));
    tabs_->addTab(windings_, textIn(texts::windings, form.language()));
    tabs_->addTab(rangePage, textIn(texts::inputRange, form.language()));
    leakage_ = new QLabel(this);
    leakage_->setObjectName(QStringLiteral("leakageAndClamp"));
    leakage_->setWordWrap(true);
    leakage_->setTextFormat(Qt::PlainText);
    leakage_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    leakage_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* leakageScroll = new QScrollArea(this);
    leakageScroll->setWidgetResizable(true);
    leakageScroll->setFrameShape(QFrame::NoFrame);
    leakageScroll->setWidget(leakage_);
    tabs_->addTab(leakageScroll, textIn(texts::leakageAndClamp, form.language()));
#if VARNESK_WITH_SIMULATION
    simulation_ = new SimulationPanel(form.language(), this);
    tabs_->addTab(simulation_, tr2("Simulation", "仿真"));
    // The simulation's settings, as typed for a run, are the design's.
    connect(simulation_, &SimulationPanel::settingsRead, this, [this](const BuildSettings& read) {
        // The session is where these values are kept: settings() reads them back from there for
        // the next build. Each is compared before it is overwritten, and the design is marked as
        // changed at most once, and not at all when the run used the stored values.
        BuildSettings& kept = form_.session().buildChoice().settings;
        bool changed = false;
        for (const BuildParameter& p : simulationParameters()) {
            changed = changed || kept.*p.value != read.*p.value;
            kept.*p.value = read.*p.value;
        }
        if (changed)
            form_.noteDesignChanged();
    });
    // What a run of the build shown gave is the session's, in figures.
    connect(simulation_, &SimulationPanel::finished, this, [this] {
        const std::optional<SimulationOutcome>& outcome = simulation_->outcome();
        if (!outcome)
            return;
        // Names and figures are copied into the record, so that it does not depend on the panel's
        // outcome. showSheet() drops the record each time it runs, which ties the figures to the
        // build they were simulated for.
        SimulationRecord record{.points = {}, .failure = outcome->failure, .checks = outcome->checks};
        for (const PointSimulation& p : outcome->points) {
            // The reference holds for the inner loop because points grows only at the next turn of
            // the outer one.
            SimulatedPoint& point =
                record.points.emplace_back(SimulatedPoint{std::string(p.netlist.point), {}});
            for (const SimulationRow& row : simulationRows(p.simulated, p.calculated))
                point.figures.push_back({std::string(row.key), row.simulated, row.calculated});
        }
        shown().simulated = std::move(record);
    });
#endif
    insulationPanel_ = new InsulationPanel(form.language(), form.decimalSymbol(), this);
    tabs_->addTab(insulationPanel_, tr2("Insulation (IEC 62368-1)", "绝缘配合 (IEC 62368-1)"));
    connect(insulationPanel_, &InsulationPanel::settingsChanged, this, &BuildDialog::rebuild);
    right->addWidget(tabs_);
    view_ = new BobbinView(this);
    right->addWidget(view_, 1);
    checks_ = new QLabel(this);
    checks_->setObjectName(QStringLiteral("buildChecks"));
    checks_->setWordWrap(true);
    checks_->setTextFormat(Qt::PlainText);
    checks_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    right->addWidget(checks_);
    top->addLayout(right, 5);

    // Has to come after the widgets that rebuild() and showSheet() use, because it ends in a
    // rebuild, and before the connections, so that the list is filled and built once.
    fillCores();
    connect(filter_, &QLineEdit::textChanged, this, &BuildDialog::fillCores);
    connect(coreList_, &QListWidget::currentRowChanged, this, &BuildDialog::rebuild);
    connect(insulation_, &QComboBox::currentIndexChanged, this, &BuildDialog::rebuild);
    connect(arrangement_, &QComboBox::currentIndexChanged, this, &BuildDialog::rebuild);
    // rebuild() asks the session's onCopy and not the box, so the new state is stored first; the
    // other way round, the build would follow the old one.
    connect(onCopy_, &QCheckBox::toggled, this, [this](bool copy) {
        shown().onCopy = copy;
        rebuild();
    });
    connect(enamel_, &QComboBox::currentIndexChanged, this, &BuildDialog::rebuild);
    connect(material_, &QComboBox::currentIndexChanged, this, &BuildDialog::rebuild);
    connect(refresh, &QPushButton::clicked, this, &BuildDialog::rebuild);
    connect(smallest, &QPushButton::clicked, this, &BuildDialog::findSmallestCore);
    connect(apply, &QPushButton::clicked, this, &BuildDialog::applyCoreToPage);
    connect(exportButton, &QPushButton::clicked, this, &BuildDialog::exportMas);
    resize(1040, 720);
    // Replaces the defaults in the widgets with the session's stored choice. With false, a core
    // that matches the page's Ae goes before the stored one.
    showBuildChoice(false);
}

// Brings the widgets in line with the session's choice and then builds from them. The blockers
// save a rebuild for each widget, but they do not cover every path: pickCore() clears the filter,
// which can run fillCores() and a rebuild while the work is half done. keepingChoice_ stops such a
// rebuild from overwriting the very choice being read here.
void BuildDialog::showBuildChoice(bool choiceFirst) {
    keepingChoice_ = false; // the widgets show the choice before they say what it is
    const BuildChoice& choice = form_.session().buildChoice();
    const BuildSettings& s = choice.settings;
    {
        const QSignalBlocker blockInsulation(insulation_);
        const QSignalBlocker blockArrangement(arrangement_);
        const QSignalBlocker blockEnamel(enamel_);
        const QSignalBlocker blockMaterial(material_);
        const auto pick = [](QComboBox* box, std::string_view data) {
            // A name the box does not offer selects its first entry rather than nothing.
            box->setCurrentIndex(std::max(0, box->findData(qs(data))));
        };
        pick(insulation_, insulationName(s.insulation));
        pick(arrangement_, arrangementName(s.arrangement));
        pick(enamel_, s.enamel);
        pick(material_, s.material);
        insulationPanel_->setSettings(s.insulationStandard);
        const auto parameters = buildParameters();
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            parameters_[i]->setText(qs(writeNumber(s.*parameters[i].value, form_.decimalSymbol())));
            // setText() does not pass through acceptSetting(), so the text to go back to is
            // renewed here; otherwise a refused entry would bring back a value from before this
            // choice.
            parameters_[i]->setProperty("accepted", parameters_[i]->text());
        }
    }
    {
        const QSignalBlocker block(coreList_);
        const CoreShape* kept = choice.core.empty() ? nullptr : findCore(cores_, choice.core);
        const CoreShape* own = coreOfThePage();
        // With choiceFirst the stored core wins over the page's. Without it, the core whose Ae
        // stands in the page wins, and the stored one serves when no core matches. Where there is
        // neither, the catalogue is searched by trial designs; if that finds none, the list keeps
        // the row it had.
        if (kept && (choiceFirst || !own))
            pickCore(kept->name);
        else if (own)
            pickCore(own->name);
        else
            findSmallestCore();
    }
    // From here on rebuilds store what the widgets say, starting with the next line, which also
    // stores the core just picked.
    keepingChoice_ = true;
    rebuild();
}

// Stores the widgets' state in the session and marks the design as changed only when something
// differs, so that a rebuild for another reason leaves it unmarked. The comparison is written out
// field by field: a setting added to BuildSettings needs a term here, or a change to it alone is
// neither stored nor marked.
void BuildDialog::keepBuildChoice() {
    const CoreShape* c = core();
    BuildChoice now{c ? c->name : std::string(), settings()};
    now.settings.materials = {}; // the dialog's own, which the session must not point into
    BuildChoice& kept = form_.session().buildChoice();
    const BuildSettings& a = now.settings;
    const BuildSettings& b = kept.settings;
    bool same = now.core == kept.core && a.insulation == b.insulation && a.arrangement == b.arrangement &&
                a.enamel == b.enamel && a.material == b.material &&
                a.insulationStandard == b.insulationStandard;
    // Numeric parameters are compared by walking their tables, so one added to either table is
    // covered without a change here.
    for (const auto list : {buildParameters(), simulationParameters()})
        for (const BuildParameter& p : list)
            same = same && a.*p.value == b.*p.value;
    if (same)
        return;
    kept = std::move(now);
    form_.noteDesignChanged();
}

void BuildDialog::acceptSetting(QLineEdit* edit, const BuildParameter& parameter) {
    // The rule and the words of the command line's option: a refused text gives way to the last
    // value accepted, and the window says why.
    const std::string text = edit->text().toStdString();
    if (readParameter(parameter, text, form_.decimalSymbol())) {
        edit->setProperty("accepted", edit->text());
        settingsMessage_->clear();
        settingsMessage_->hide();
    } else {
        // The message quotes the refused text, so it is put together before the field is set back
        // below.
        settingsMessage_->setText(textIn(parameter.label, form_.language()) + QStringLiteral(": '") +
                                  edit->text() + tr2("' is refused: give ", "' 不被接受：应为 ") +
                                  qs(valuesWords(parameter)));
        settingsMessage_->show();
        edit->setText(edit->property("accepted").toString());
    }
    // Runs after a refusal as well, and then builds with the restored text.
    rebuild();
}

// Compares for exact equality: a page with 97.1 finds a core whose catalogue value is 97.1, not
// one with 97. Where several cores share the value, the first in the order of size is taken. Null
// when the text is no number or no core matches.
const CoreShape* BuildDialog::coreOfThePage() const {
    const ReadResult ae = parseNumber(form_.text(form_.page().id("Ae")), form_.decimalSymbol());
    if (ae.status == ReadStatus::ok)
        for (const CoreShape* c : coresBySize(cores_))
            if (c->Ae == ae.value)
                return c;
    return nullptr;
}

// Asks for a path and leaves the checks and the writing to exportMasTo(), which can also be called
// with a known path. An empty path ends the export without a message.
bool BuildDialog::exportMas() {
    const QString suggested = QStringLiteral("varnesk-") + qs(form_.page().key) + QStringLiteral("-mas.json");
    QString path = designDesktop().chooseSaveFile(this, tr2("Export MAS", "导出 MAS"), suggested);
    if (path.isEmpty())
        return false;
    // A name without a suffix gets one: "coil" becomes "coil.json", while "coil.txt" stays as it
    // is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".json");
    return exportMasTo(path);
}

// True only once the document is written; each refusal shows its message and gives false. The
// order of the checks matters: a sheet must exist before its flags are read, and the fit is judged
// only for a build that ran to its end.
bool BuildDialog::exportMasTo(const QString& path) {
    const BuildSheet* sheet = this->sheet();
    const bool built = sheet && sheet->complete && !sheet->stop && !sheet->operatingPoints.empty();
    if (!built) {
        designDesktop().showError(this, tr2("Export MAS", "导出 MAS"),
                                  tr2("The build has not run to its end: there is no transformer to export.",
                                      "绕制计算未完成：没有可导出的变压器。"));
        return false;
    }
    // A transformer whose windings do not fit its bobbin cannot be built, so no document describes it.
    if (!sheet->fit.fits) {
        designDesktop().showError(
            this, tr2("Export MAS", "导出 MAS"),
            tr2("The windings do not fit the bobbin of ", "绕组绕不下磁芯 ") + qs(sheet->core->name) +
                tr2(": there is no transformer to export.", " 的骨架：没有可导出的变压器。"));
        return false;
    }
    try {
        // encodeName gives the path in the encoding Qt uses for file names, where toStdString() on
        // the path itself would give UTF-8 regardless.
        report::writeFileAtomically(QFile::encodeName(path).toStdString(),
                                    masDocument(*sheet, settings(), form_.decimalSymbol()).dump(2) + '\n');
    } catch (const std::runtime_error& e) {
        designDesktop().showError(this, tr2("Export MAS", "导出 MAS"),
                                  path + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// English comes first here but second in Bilingual, so the pair is handed on in reverse. Both are
// plain strings, so a swapped call would compile and show the wrong language.
QString BuildDialog::tr2(const char* english, const char* chinese) const {
    return textIn(Bilingual{chinese, english}, form_.language());
}

// Rewords a check's advice, written for the command line, by putting the quoted label of the
// matching control in place of each option. It is a plain text search, so an option missing from
// the list stays in the advice as it was.
QString BuildDialog::adviceInWindowWords(std::string_view advice) const {
    const Language language = form_.language();
    const auto quoted = [](const QString& text) { return QStringLiteral("“") + text + QStringLiteral("”"); };
    // Takes the label from the box by the item's data, so a reworded item changes the advice along
    // with it.
    const auto choice = [&](const QComboBox* box, const char* data) {
        return quoted(box->itemText(box->findData(QString::fromLatin1(data))));
    };
    // Longer options first, so that "--insulation tiw" goes before a bare "--insulation".
    std::vector<std::pair<QString, QString>> controls = {
        {QStringLiteral("--insulation tiw"), choice(insulation_, "tiw")},
        {QStringLiteral("--arrangement psp"), choice(arrangement_, "psp")},
        {QStringLiteral("--material"), quoted(tr2("Core material", "磁芯材质"))},
    };
    for (const BuildParameter& p : buildParameters())
        controls.emplace_back(qs(p.option), quoted(textIn(p.label, language)));
    // This window has no field for these, so each label is followed by the text of
    // checkParametersEntry in brackets.
    for (const CheckParameter& p : checkParameters())
        controls.emplace_back(qs(p.option), quoted(textIn(p.label, language)) + QStringLiteral(" (") +
                                                textIn(texts::checkParametersEntry, language) +
                                                QStringLiteral(")"));
    std::ranges::stable_sort(controls, std::greater<>(), [](const auto& c) { return c.first.size(); });
    QString text = qs(advice);
    for (const auto& [option, control] : controls)
        text.replace(option, control);
    return text;
}

// Refills the list for the filter, keeping the picked core where it still passes and otherwise
// taking the first row. The list's signals are held back meanwhile, since a change of row would
// start a rebuild; a single one is called at the end instead.
void BuildDialog::fillCores() {
    // Remembered by name, because clear() below deletes the items.
    const std::string picked = core() ? core()->name : std::string();
    const QString filter = filter_->text().trimmed();
    QSignalBlocker block(coreList_);
    coreList_->clear();
    for (const CoreShape* c : coresBySize(cores_)) {
        QString aliases;
        for (const std::string& a : c->aliases)
            aliases += QStringLiteral(" ") + qs(a);
        // The aliases are joined to the name, so a core is found under its other names too. The
        // filter may match anywhere in the text, in upper or lower case.
        if (!filter.isEmpty() && !(qs(c->name) + aliases).contains(filter, Qt::CaseInsensitive))
            continue;
        auto* item =
            new QListWidgetItem(qs(c->name) + QStringLiteral("   Ae ") +
                                qs(writeNumber(c->Ae, form_.decimalSymbol())) + QStringLiteral(" mm²"));
        item->setData(Qt::UserRole, qs(c->name));
        coreList_->addItem(item);
        if (c->name == picked)
            coreList_->setCurrentItem(item);
    }
    // When no core passes the filter the list stays empty, core() gives null, and the window asks
    // for a core to be picked.
    if (!coreList_->currentItem() && coreList_->count() > 0)
        coreList_->setCurrentRow(0);
    rebuild();
}

// Looks the core up by the name stored in the item, not by its row, because the rows depend on the
// filter and on the order of size.
const CoreShape* BuildDialog::core() const {
    const QListWidgetItem* item = coreList_ ? coreList_->currentItem() : nullptr;
    return item ? findCore(cores_, item->data(Qt::UserRole).toString().toStdString()) : nullptr;
}

// The filter goes first, because a core it hides has no row to select. Clearing it refills the
// list through fillCores(), so the rows are walked only afterwards. A name that is not in the list
// leaves the selection alone.
void BuildDialog::pickCore(std::string_view name) {
    filter_->clear();
    for (int i = 0; i < coreList_->count(); ++i)
        if (coreList_->item(i)->data(Qt::UserRole).toString() == qs(name))
            coreList_->setCurrentRow(i);
}

// Gathers each setting from where it is kept: most from this window's widgets, the simulation's
// parameters from the session, the check options from the form. Though const, it can change the
// screen, because the text of an unreadable parameter is overwritten.
BuildSettings BuildDialog::settings() const {
    BuildSettings s;
    for (const BuildParameter& p : simulationParameters())
        s.*p.value = form_.session().buildChoice().settings.*p.value;
    s.insulation =
        insulation_->currentData().toString() == QStringLiteral("tiw") ? Insulation::tiw : Insulation::margin;
    s.arrangement =
        arrangement_->currentData().toString() == QStringLiteral("psp") ? Arrangement::psp : Arrangement::ps;
    s.checks = form_.checkOptions();
    if (insulationPanel_)
        s.insulationStandard = insulationPanel_->settings();
    s.materials = catalogues_.materials; // the catalogue as it stood when the window opened
    s.enamel = enamel_->currentData().toString().toStdString();
    if (material_->count() > 0)
        s.material = material_->currentData().toString().toStdString();
    const auto parameters = buildParameters();
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        // Where the text cannot be read, s keeps the value it already had and the field is made to
        // show it, so that the number built with and the number on screen agree.
        if (const std::optional<double> value =
                readParameter(parameters[i], parameters_[i]->text().toStdString(), form_.decimalSymbol()))
            s.*parameters[i].value = *value;
        else
            parameters_[i]->setText(qs(writeNumber(s.*parameters[i].value, form_.decimalSymbol())));
    }
    return s;
}

void BuildDialog::setDesignOnCopy(bool copy) {
    onCopy_->setChecked(copy);
}

// core has to be an element of the dialog's catalogue and not a temporary, because the sheet keeps
// a pointer to it. The sheet itself is returned as a copy, since the session that made it ends
// with this function.
BuildSheet BuildDialog::buildAsShown(const CoreShape& core) {
    // A session of its own over the page's texts: the build is shown here, and the page's own
    // session, its checks and marks, stay as they are.
    DesignSession session(form_.page(), form_.decimalSymbol(), form_);
    session.build(core, wires_, settings());
    return *session.sheet();
}

// Takes the window from its widgets to a new sheet on screen. The last build's reasons are dropped
// and the choice is stored before the core is looked at, so that both also happen when no core is
// picked.
void BuildDialog::rebuild() {
    const CoreShape* c = core();
    ShownBuild& shown = this->shown();
    shown.reasons.clear();
    if (keepingChoice_)
        keepBuildChoice();
    if (!c || !summary_) {
        // The old sheet is dropped, not left standing, so that no figures of another core stay on
        // screen.
        shown.sheet.reset();
        showSheet();
        return;
    }
    if (shown.onCopy) {
        CoreTrial trial = designOnCore(form_.page(), form_, form_.decimalSymbol(), *c, wires_, settings(),
                                       form_.checkOptions());
        // Worded for a person, as the cores tried say them: no step names, no negative counts.
        for (FailureReason& r : trial.failures)
            shown.reasons.push_back(std::move(r.text));
        // A design that fails before the build has no sheet; the page's parts are built instead.
        if (trial.sheet.core)
            shown.sheet = std::move(trial.sheet);
        else
            shown.sheet = buildAsShown(*c);
    } else {
        shown.sheet = buildAsShown(*c);
    }
    showSheet();
}

// The build shown is kept in the form's session, which is why a const method can hand out a
// reference to change it by.
ShownBuild& BuildDialog::shown() const {
    return form_.session().shownBuild();
}

// Null while no build is shown. The pointer goes into the session's optional, so it is good only
// until the next rebuild; showSheet() hands it out afresh to the view and the panels.
const BuildSheet* BuildDialog::sheet() const {
    const std::optional<BuildSheet>& s = shown().sheet;
    return s ? &*s : nullptr;
}

const CoreSearch* BuildDialog::search() const {
    return shown().search.get();
}

// For reading, not for further arithmetic: 0.123456 becomes 0.1235.
QString BuildDialog::figure(double value) const {
    return qs(writeNumber(significant(value, 4), form_.decimalSymbol()));
}

// Refreshes all that is derived from the current sheet. The view, the panels and both tabs are
// served before the early return, with a null sheet too, so that none of them keeps a pointer or a
// text of a sheet that is gone.
void BuildDialog::showSheet() {
    shown().simulated.reset(); // the simulation of an earlier build
    view_->show(sheet());
#if VARNESK_WITH_SIMULATION
    simulation_->setBuild(sheet(), settings(), form_.decimalSymbol());
#endif
    insulationPanel_->show(sheet());
    windings_->clearContents();
    showInputRange();
    showLeakage();
    if (!sheet()) {
        summary_->setText(tr2("Pick a core.", "请选择磁芯。"));
        checks_->clear();
        return;
    }
    const BuildSheet& s = *sheet();
    const DecimalSymbol symbol = form_.decimalSymbol();
    // Four significant digits on screen; the full text in the tooltip.
    auto num = [this](double v) { return figure(v); };
    const CoreShape& c = *s.core;
    QString text = qs(c.name) + QStringLiteral(": Ae ") + num(c.Ae) + QStringLiteral(" mm², ") +
                   tr2("bobbin ", "骨架 ") + num(c.breadth) + QStringLiteral(" × ") + num(c.height) +
                   QStringLiteral(" mm\n");
    if (shown().onCopy) {
        text += tr2("Designed, chosen and verified on a copy of the page with this core's Ae.\n",
                    "已用此磁芯的Ae在页面副本上设计、选择并验证。\n");
        for (const std::string& r : shown().reasons)
            text += QStringLiteral("• ") + qs(r) + QStringLiteral("\n");
    } else {
        // Building from the page itself can pair the picked core with turns meant for another, so
        // the summary says when the two Ae values differ. It also says when zIpeak, taken as the
        // sign of a finished verification, has not been computed.
        const std::string pageAe = form_.text(form_.page().id("Ae"));
        if (parseNumber(pageAe, symbol).value != c.Ae)
            text += tr2("The page's Ae is ", "页面的Ae为 ") + qs(pageAe) +
                    tr2(" mm²: its turns were designed for another core.\n",
                        " mm²：其圈数是按另一磁芯设计的。\n");
        if (!form_.isComputed(form_.page().id("zIpeak")))
            text += tr2("The page's verification has not run: the build winds the verified parts.\n",
                        "页面尚未验证：绕制按验证后的选定参数计算。\n");
    }
    text += QStringLiteral("Vbus ") + num(s.busVoltage) + QStringLiteral(" V, δ ") + num(s.skinDepth) +
            QStringLiteral(" mm, ") + tr2("output-capacitor ripple ", "输出电容纹波电流 ") +
            num(s.capacitorRipple) + QStringLiteral(" A\n");
    const BuildFit& f = s.fit;
    const QString notCounted = tr2("does not fit in ", "绕不下，共 ");
    const bool counted = layersCounted(s);
    // With counted layers this reads, say, "Breadth 18 / 20 mm"; without them the used figure is
    // left out and it reads "Breadth does not fit in 20 mm".
    text += tr2("Breadth ", "宽度 ") + (counted ? num(f.breadthUsed) + QStringLiteral(" / ") : notCounted) +
            num(f.breadth) + tr2(" mm, height ", " mm，高度 ") +
            (counted ? num(f.heightUsed) + QStringLiteral(" / ") : notCounted) + num(f.height) +
            tr2(" mm, fill ", " mm，填充系数 ") + num(f.fill) + QStringLiteral(": ") +
            (f.fits ? tr2("the windings fit", "绕得下") : tr2("the windings do not fit", "绕不下"));
    // Losses without a material are passed over, and the summary then has no loss or temperature
    // lines.
    if (s.losses && s.losses->material) {
        const BuildLosses& l = *s.losses;
        QStringList windingLosses;
        for (const double w : l.windings)
            windingLosses << num(w);
        text += QStringLiteral("\n") + tr2("Losses: core ", "损耗：磁芯 ") + num(l.core) +
                tr2(" W, windings ", " W，绕组 ") + windingLosses.join(QStringLiteral(" + ")) +
                tr2(" W, total ", " W，合计 ") + num(l.total) + QStringLiteral(" W (") + num(l.share) +
                tr2(" % of the output)\n", " % 输出功率）\n") + tr2("Temperature: ambient ", "温度：环境 ") +
                num(l.ambient) + tr2(" °C, rise ", " °C，温升 ") + num(l.rise) +
                tr2(" K, hot spot ", " K，热点 ") + num(l.hotSpot) + QStringLiteral(" °C") +
                (l.runaway ? tr2(": thermal runaway", "：热失控") : QString()) +
                tr2(" (estimate: Rth = 53 × Ve^(−0.54) K/W, still air)",
                    "（估算：Rth = 53 × Ve^(−0.54) K/W，静止空气）");
    }
    if (s.stop) {
        // What the build was computing, in words, as the cores tried say it; no step's name.
        std::string words = stopWords(form_.page(), *s.stop);
        words[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(words[0])));
        text += QStringLiteral("\n") + tr2("", "计算停止：") + qs(words);
    }
    summary_->setText(text);
    // The message of this check becomes the tooltip of the layer cells that hold words instead of
    // numbers. It is empty when the check has not fired.
    const auto acrossCheck = std::ranges::find(s.checks, std::string_view("turns-across"), &FiredCheck::id);
    const QString notAcross = acrossCheck == s.checks.end() ? QString() : qs(acrossCheck->message);
    // The windings whole; the primary's sections stand in the leakage tab.
    std::vector<WindingRow> rows = windingRows(s);
    std::erase_if(rows, [](const WindingRow& w) { return w.section; });
    windings_->setRowCount(static_cast<int>(rows.size()));
    QStringList labels;
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const WindingRow& w = rows[static_cast<std::size_t>(row)];
        labels << windingLabel(w.name, form_.language());
        // cells and full are read with the same column number, so they must stay in step with each
        // other and with the header. A 0 in full means no tooltip, as for the wire and the
        // diameters, which are texts.
        const QString cells[] = {
            num(w.turns),
            num(w.peak),
            num(w.rms),
            w.wire ? QString::number(w.strands) + QStringLiteral(" × ") + qs(w.wire->name) : QString(),
            num(w.density),
            w.turnsPerLayer ? num(*w.turnsPerLayer) : QString(),
            w.layers ? num(*w.layers) : QString(),
            w.height ? num(*w.height) : QString(),
            w.wire ? num(w.bare) + QStringLiteral(" / ") + num(w.overall) : QString()};
        const double full[] = {w.turns,
                               w.peak,
                               w.rms,
                               0,
                               w.density,
                               w.turnsPerLayer.value_or(0),
                               w.layers.value_or(0),
                               w.height.value_or(0),
                               0};
        // Where not one turn fits across, the layer counts are no numbers to wind by.
        const bool across = w.layers.has_value();
        for (int col = 0; col < 9; ++col) {
            // Columns 5 to 7 are turns per layer, layers and height. Where the winding's layers
            // are not counted, these say so in words, while the other columns keep their figures.
            const bool layered = col >= 5 && col <= 7;
            auto* item =
                new QTableWidgetItem(across || !layered ? cells[col] : tr2("does not fit", "绕不下"));
            if (!across && layered)
                item->setToolTip(notAcross);
            else if (full[col] != 0)
                item->setToolTip(qs(writeNumber(full[col], symbol)));
            // The winding's colour in the bobbin view, darkened for use as text.
            item->setForeground(windingColour(w.name).darker(130));
            windings_->setItem(row, col, item);
        }
    }
    windings_->setVerticalHeaderLabels(labels);
    QString fired;
    // Each check takes two lines, with its advice indented under the message and reworded for this
    // window.
    for (const FiredCheck& f2 : s.checks)
        fired += qs(levelName(f2.level)) + QStringLiteral(" ") + qs(f2.id) + QStringLiteral(": ") +
                 qs(f2.message) + QStringLiteral("\n    ") + adviceInWindowWords(f2.advice) +
                 QStringLiteral("\n");
    checks_->setText(fired.isEmpty() ? tr2("No check of the build fires.", "绕制检查全部通过。")
                                     : fired.trimmed());
}

// Clears the label first, so nothing of the last build is left when there is no sheet. Leakage and
// clamp are each written only where the sheet has them, and the basis of each follows at the end
// under the same condition.
void BuildDialog::showLeakage() {
    leakage_->clear();
    if (!sheet())
        return;
    const BuildSheet& s = *sheet();
    auto num = [this](double v) { return figure(v); };
    QString text =
        s.arrangement == Arrangement::psp
            ? tr2("Arrangement psp: the primary in two sections around the secondary, the auxiliary "
                  "outermost.",
                  "绕制结构 psp：初级分两段夹着次级，辅助绕组在最外层。")
            : tr2("Arrangement ps: primary, secondary and auxiliary outward from the tube.",
                  "绕制结构 ps：由内向外依次为初级、次级、辅助绕组。");
    const char* sectionNames[2][2] = {{"inner section", "内段"}, {"outer section", "外段"}};
    // Stops at two because sectionNames has two entries; the first section is the inner one, as in
    // windingRows().
    for (std::size_t k = 0; k < s.primarySections.size() && k < 2; ++k) {
        const SectionBuild& p = s.primarySections[k];
        text += QStringLiteral("\n") + tr2("Primary, ", "初级") +
                tr2(sectionNames[k][0], sectionNames[k][1]) + QStringLiteral(": ") + num(p.turns) +
                tr2(" turns, ", " 圈，") + num(p.layers) + tr2(" layer(s), ", " 层，") + num(p.height) +
                QStringLiteral(" mm");
    }
    if (s.leakage)
        text += QStringLiteral("\n") + tr2("Leakage inductance Llk ", "漏感 Llk ") +
                num(s.leakage->inductance) + tr2(" µH, ", " µH，") + num(s.leakage->share) +
                tr2(" % of Lp", " % Lp");
    // The power appears twice, as the clamp's loss and as what the resistor takes. The resistance
    // is divided by 1000 for display, so 47000 reads 47 kΩ.
    if (const auto& c = s.clamp)
        text += QStringLiteral("\n") + tr2("Clamp: Vc ", "钳位：Vc ") + num(c->voltage) +
                tr2(" V, loss ", " V，损耗 ") + num(c->power) + QStringLiteral(" W (") + qs(c->point) +
                QStringLiteral(")\n") + tr2("Resistor Rc ", "电阻 Rc ") + num(c->resistance / 1000) +
                QStringLiteral(" kΩ, ") + num(c->power) + QStringLiteral(" W; ") +
                tr2("capacitor Cc ", "电容 Cc ") + num(c->capacitance) + QStringLiteral(" nF\n") +
                tr2("Drain's peak Vdspk ", "漏极峰值 Vdspk ") + num(c->drainPeak) + QStringLiteral(" V");
    if (s.leakage)
        text += QStringLiteral("\n\n") + qs(leakageBasis);
    if (s.clamp)
        text += QStringLiteral("\n") + qs(clampBasis);
    leakage_->setText(text);
}

// Shrinks the table to nothing before refilling it, so that no cell or heading is left over from a
// build with more operating points or rows.
void BuildDialog::showInputRange() {
    inputRange_->clear();
    inputRange_->setRowCount(0);
    inputRange_->setColumnCount(0);
    worst_->clear();
    gap_->clear();
    if (!sheet())
        return;
    const BuildSheet& s = *sheet();
    QStringList names;
    for (const OperatingPoint& p : s.operatingPoints)
        names << qs(p.name);
    const std::vector<InputRangeRow> rows = inputRangeRows(s);
    // The size is set before the headings and cells, because the table has no place for an item
    // outside its rows and columns.
    inputRange_->setColumnCount(static_cast<int>(names.size()));
    inputRange_->setRowCount(static_cast<int>(rows.size()));
    inputRange_->setHorizontalHeaderLabels(names);
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const InputRangeRow& r = rows[static_cast<std::size_t>(row)];
        inputRange_->setVerticalHeaderItem(row, new QTableWidgetItem(qs(r.label)));
        for (int col = 0; col < static_cast<int>(r.cells.size()); ++col) {
            const InputRangeCell& cell = r.cells[static_cast<std::size_t>(col)];
            // A cell has a number, or a word in its place, or neither, which shows as a dash. The
            // tooltip below gives the number unrounded.
            auto* item = new QTableWidgetItem(cell.number         ? figure(*cell.number)
                                              : cell.word.empty() ? QStringLiteral("–")
                                                                  : qs(cell.word));
            if (cell.number)
                item->setToolTip(qs(writeNumber(*cell.number, form_.decimalSymbol())));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            inputRange_->setItem(row, col, item);
        }
    }
    const Language language = form_.language();
    // worst is an index into operatingPoints, the same list that names the columns.
    if (s.worst)
        worst_->setText(textIn(texts::worstPoint, language) + qs(s.operatingPoints[*s.worst].name) +
                        textIn(texts::higherHotSpot, language));
    // The formatter is handed in, so the gap is written with the digits and decimal symbol of the
    // rest of the window.
    if (s.gap)
        gap_->setText(textIn(texts::gap, language) +
                      qs(gapText(*s.gap, [this](double v) { return figure(v).toStdString(); })));
}

// Has the search design core after core on copies of the page, lists why the failing ones failed
// and picks the one chosen. The settings are read once, before the first attempt, so that all
// cores are judged alike.
void BuildDialog::findSmallestCore() {
    const BuildSettings s = settings();
    // Each core designed on a copy of the page, by the design's own check parameters.
    const auto attempt = [&](const CoreShape& c) {
        return designOnCore(form_.page(), form_, form_.decimalSymbol(), c, wires_, s, form_.checkOptions())
            .failures;
    };
    // Shared with the session, so the result outlasts this function. A rebuild replaces the sheet
    // but leaves this search in place, even when another core is picked later.
    const auto search = std::make_shared<const CoreSearch>(
        runCoreSearch(cores_, {.attempt = attempt, .word = {}, .run = {}}).search);
    shown().search = search;
    QString text;
    // Only the first reason of each failing core is shown; front() needs a failed core to have at
    // least one.
    for (const CoreCandidate& t : search->tried)
        if (!t.passed())
            text += qs(t.core->name) + QStringLiteral(": ") + qs(t.reasons.front()) + QStringLiteral("\n");
    if (!search->unchanged.empty()) {
        text += tr2("No core changes these:", "换任何磁芯都不会改变：");
        for (const std::string& reason : search->unchanged)
            text += QStringLiteral("\n  ") + qs(reason);
        text += QStringLiteral("\n");
    }
    if (search->chosen) {
        text += tr2("Smallest core that fits: ", "能绕下的最小磁芯：") + qs(search->chosen->name) +
                tr2(" (designed on a copy of the page; type its Ae into the page and design there to use it)",
                    "（在页面副本上设计；将其Ae填入页面并在页面上设计后使用）");
        // The core passed with a design for its own Ae; built from the page's texts it would get
        // turns designed for the Ae that stands there. So building on a copy is switched on before
        // the core is picked.
        setDesignOnCopy(true);
        pickCore(search->chosen->name);
    } else {
        text += tr2("No core of the catalogue passes.", "目录中没有合适的磁芯。");
    }
    searchResult_->setPlainText(text.trimmed());
}

void BuildDialog::applyCoreToPage() {
    if (const CoreShape* c = core()) {
        form_.setText(form_.page().id("Ae"), writeNumber(c->Ae, form_.decimalSymbol()));
        // The dialog connects to no signal of the page's fields, so the new Ae is brought in by
        // building again here.
        rebuild();
    }
}

BuildDialog::~BuildDialog() {
#if VARNESK_WITH_SIMULATION
    // Goes before the shown build is dropped below, because the panel was given a pointer to that
    // sheet. Left to Qt, it would be deleted only after this body, with the other children.
    delete simulation_;
#endif
    // The build shown points into this window's catalogue. A form that goes takes its session
    // with it before its windows (it is no form by then).
    if (qobject_cast<CalculatorForm*>(parent()))
        shown() = ShownBuild{};
}

// Accepting, rejecting and the title bar's close button all come through here in a QDialog, so one
// cancel covers them. The dialog is hidden, not deleted, and showBuildDialog() can bring it back.
void BuildDialog::done(int result) {
#if VARNESK_WITH_SIMULATION
    simulation_->cancel();
#endif
    QDialog::done(result);
}

void BuildDialog::fitToScreen() {
    const QScreen* s = screen();
    if (!s)
        return;
    // The frame's margins are known once the window is shown.
    const QRect available = s->availableGeometry();
    // What the frame adds to the contents in each direction, taken off the available size so that
    // the title bar and borders fit as well.
    const QSize frame = frameGeometry().size() - size();
    resize(size().boundedTo(available.size() - frame));
    QRect outer = frameGeometry();
    // QRect's right() is the last column inside, hence the + 1. On a screen with columns 0 to
    // 1919, a window 1052 wide can have its left edge at 1919 + 1 − 1052 = 868 at most.
    outer.moveLeft(std::clamp(outer.left(), available.left(), available.right() + 1 - outer.width()));
    outer.moveTop(std::clamp(outer.top(), available.top(), available.bottom() + 1 - outer.height()));
    move(outer.topLeft());
}

// Keeps to one dialog a form: an earlier one is found by the object name its constructor sets, so
// the two names have to agree. A dialog found this way keeps the catalogue it was opened with, and
// the form owns it as its parent.
BuildDialog* showBuildDialog(CalculatorForm& form) {
    auto* dialog = form.findChild<BuildDialog*>(QStringLiteral("buildDialog"), Qt::FindDirectChildrenOnly);
    // The catalogue as it stands now, the user's loaded tables included.
    if (!dialog)
        dialog = new BuildDialog(form, currentBuildCatalogues());
    dialog->show();
    dialog->fitToScreen();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

} // namespace varnesk
