#include "reportfile.h"

#include "atomicfile.h"
#include "design/designfile.h"
#include "designreport.h"

namespace varnesk::cli {

void writeReportFile(const std::string& path, const DesignSession& session, const CheckOptions& options,
                     Language language, const BuildSettings* buildSettings) {
    report::writeFileAtomically(
        path, report::designReport(report::DesignRecord(session, options, language, buildSettings)));
}

void writeDesignFile(const std::string& path, const DesignSession& session) {
    report::writeFileAtomically(path, designFileText(session));
}

} // namespace varnesk::cli
