#include "reportfile.h"

#include "atomicfile.h"
#include "designreport.h"

namespace varnesk::cli {

void writeReportFile(const std::string& path, const PageSpec& page, const FieldTexts& texts,
                     DecimalSymbol symbol, const CheckOptions& options,
                     const std::vector<StepExplanation>& explanations, const std::vector<Stop>& stops,
                     const std::vector<FiredCheck>& checks, Language language, ReportBuild build) {
    std::vector<report::ReportStop> reportStops;
    reportStops.reserve(stops.size());
    for (const Stop& s : stops)
        reportStops.push_back({s.action, s.field, s.messageNamingOperand()});
    report::writeFileAtomically(path, report::designReport(report::DesignRecord{
                                          page, texts, symbol, options, explanations, std::move(reportStops),
                                          checks, language, build.sheet, build.settings}));
}

} // namespace varnesk::cli
