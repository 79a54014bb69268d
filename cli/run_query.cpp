// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator's own answers: the query of one Calculate, the start-up survey and the
// coverage counts, on the module variables as the window sets them.
#include "cli/calc_runners.h"
#include "cli/rate_input.h"
#include "service/algorithm_survey.h"
#include "service/reports.h"

int RunQueryMode(const CalcRun& run) {
    ConfigureModule(run.request.config);
    Report report = QueryReport();
    CReportStream stream(run.out, run.request.format);
    int status = kAllAccepted;
    for (uint32_t desired = 0; run.rates.Next(desired);) {
        RateQueryResult result;
        QueryBaudRate(desired, result);
        report.rows.clear();
        AddQueryRow(report, desired, result);
        stream.Write(report);
        status = result.accepted != 0 ? status : kSomeRefused;
    }
    run.rates.RequireSome();
    return status;
}

int RunSurveyMode(const CalcRun& run) {
    if (run.request.format == Format::Text) {
        run.out.Write(RunSurveyReport());
    } else {
        const SurveyResults results = RunSurvey();
        run.out.Write(Render(SurveyReport(results.legacy, results.current), run.request.format));
    }
    return kAllAccepted;
}

int RunCoverageMode(const CalcRun& run) {
    ConfigureModule(run.request.config);
    run.out.Write(Render(CoverageReport(CountCoverage()), run.request.format, true));
    return kAllAccepted;
}
