// SPDX-License-Identifier: GPL-3.0-or-later
// The reports' numbers: one rounding rule (the exact value, half away from zero, the exact
// value's sign) for people and machines alike, and the same text in every locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <locale>
#include <stdexcept>

#include "service/report.h"
#include "tests/support.h"

namespace {

struct RoundingCase {
    const char* name;
    ReportCell cell;
    const char* people;    // CellText
    const char* machines;  // the CSV field
};

class RoundingTest : public testing::TestWithParam<RoundingCase> {};

std::string MachineText(const ReportCell& cell) {
    const std::string csv = RenderCsv({{{"value", "value", cell.kind}}, {{cell}}});
    return csv.substr(csv.find("\r\n") + 2, csv.size() - csv.find("\r\n") - 4);
}

TEST_P(RoundingTest, RoundsTheExactValue) {
    const RoundingCase& c = GetParam();
    EXPECT_EQ(CellText(c.cell), c.people);
    EXPECT_EQ(MachineText(c.cell), c.machines);
}

INSTANTIATE_TEST_SUITE_P(
    Halves, RoundingTest,
    testing::Values(
        // A margin is a double; 3.1640625 is one exactly, half a unit of the sixth decimal.
        RoundingCase{"MarginHalfUp", ReportCell::Percentage(3.1640625), "+3.164 %", "3.164063"},
        RoundingCase{"MarginHalfDown", ReportCell::Percentage(-3.1640625), "-3.164 %", "-3.164063"},
        // The double just below the half is not rounded twice.
        RoundingCase{"MarginBelowHalf", ReportCell::Percentage(std::nextafter(3.1640625, 0.0)),
                     "+3.164 %", "3.164062"},
        RoundingCase{"MarginThreeDecimalHalf", ReportCell::Percentage(2.0625), "+2.063 %",
                     "2.062500"},
        RoundingCase{"MarginThreeDecimalHalfDown", ReportCell::Percentage(-2.0625), "-2.063 %",
                     "-2.062500"},
        // A failing margin just below zero keeps its sign; zero, of either sign, is +0.
        RoundingCase{"MarginJustFails", ReportCell::Percentage(-1e-12), "-0.000 %", "-0.000000"},
        RoundingCase{"MarginZero", ReportCell::Percentage(0.0), "+0.000 %", "0.000000"},
        RoundingCase{"MarginNegativeZero", ReportCell::Percentage(-0.0), "+0.000 %", "0.000000"},
        // A double of 2^53 or more is whole: 2^70 written out.
        RoundingCase{"MarginWhole", ReportCell::Percentage(0x1p70), "+1180591620717411303424.000 %",
                     "1180591620717411303424.000000"},
        // Deviations are exact fractions: -3e-9 is -3e-7 %.
        RoundingCase{"DeviationTinyNegative", ReportCell::Deviation(-3, 1000000000), "-0.000 %",
                     "-0.000000"},
        RoundingCase{"DeviationTinyPositive", ReportCell::Deviation(3, 1000000000), "+0.000 %",
                     "0.000000"},
        RoundingCase{"DeviationZero", ReportCell::Deviation(0, 115200), "+0.000 %", "0.000000"},
        // 5e-6 is 0.0005 %, half of the third decimal; 5e-9, half of the sixth.
        RoundingCase{"DeviationThreeDecimalHalf", ReportCell::Deviation(5, 1000000), "+0.001 %",
                     "0.000500"},
        RoundingCase{"DeviationThreeDecimalHalfDown", ReportCell::Deviation(-5, 1000000),
                     "-0.001 %", "-0.000500"},
        RoundingCase{"DeviationSixDecimalHalf", ReportCell::Deviation(-5, 1000000000), "-0.000 %",
                     "-0.000001"},
        RoundingCase{"ShareHalf", ReportCell::Share(1, 200000), "0.001 %", "0.000500"},
        // A produced rate in hundredths: 9 / 8 is 1.125.
        RoundingCase{"RateHalf", ReportCell::Produced({9, 8}), "1.13", "1.13"},
        RoundingCase{"RateWhole", ReportCell::Produced({921600, 1}), "921600", "921600"},
        RoundingCase{"RatioHalf", ReportCell::RatioOf(1.0000005), "1.000001", "1.000001"}),
    CaseName());

// Each row is built against the report's columns: one cell per column, of its kind or none.
TEST(ReportRowTest, RefusesARowNotMadeForItsColumns) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "WebAssembly built without exception catching: the refusal is tested natively";
#endif
    Report report{{{"desired", "Desired Baudrate", CellKind::Number, 10},
                   {"verdict", "Link Verdict", CellKind::Verdict, 5}},
                  {}};
    EXPECT_THROW(report.Add({ReportCell::Whole(9600)}), std::invalid_argument);
    EXPECT_THROW(report.Add({ReportCell::Whole(9600), ReportCell::Empty(), ReportCell::Empty()}),
                 std::invalid_argument);
    EXPECT_THROW(report.Add({ReportCell::Judged(LinkVerdict::Ok), ReportCell::Whole(9600)}),
                 std::invalid_argument);
    report.Add({ReportCell::Whole(9600), ReportCell::Empty()});
    CReportRenderer table(report.columns, ReportFormat::Table);
    EXPECT_THROW(table.Row({ReportCell::Whole(9600)}), std::invalid_argument);
    // Laid out before the rows: each column as wide as its header or its widest value.
    EXPECT_EQ(table.Head() + table.Row(report.rows[0]),
              "Desired Baudrate  Link Verdict\n            9600             -\n");
}

// A locale whose decimal point is a comma, as a Qt program sets it for a German user, for the
// life of one test.
class GermanLocale {
public:
    GermanLocale() {
        try {
            std::locale::global(std::locale("de_DE.UTF-8"));
            m_set = true;
        } catch (const std::runtime_error&) {
        }
    }
    ~GermanLocale() {
        if (m_set) {
            std::locale::global(std::locale::classic());
        }
    }
    bool IsSet() const { return m_set; }

private:
    bool m_set = false;
};

TEST(ReportLocaleTest, WritesNumbersAlikeInEveryLocale) {
    const Report report{{{"margin", "margin", CellKind::Percent},
                         {"deviation", "deviation", CellKind::Deviation},
                         {"share", "share", CellKind::Share}},
                        {{ReportCell::Percentage(2.2119640625), ReportCell::Deviation(-7, 2000),
                          ReportCell::Share(1, 3)}}};
    const GermanLocale german;
    if (!german.IsSet()) {
        GTEST_SKIP() << "no de_DE.UTF-8 locale is installed";
    }
    char decimal[16];
    std::snprintf(decimal, sizeof decimal, "%.1f", 2.5);
    if (std::string(decimal) != "2,5") {
        GTEST_SKIP() << "de_DE.UTF-8 does not change the C library's numbers here";
    }
    EXPECT_EQ(RenderCsv(report), "margin,deviation,share\r\n2.211964,-0.350000,33.333333\r\n");
    EXPECT_EQ(RenderJsonLines(report),
              "{\"margin\":2.211964,\"deviation\":-0.350000,\"share\":33.333333}\n");
    EXPECT_EQ(CellText(report.rows[0][0]), "+2.212 %");
}

}  // namespace
