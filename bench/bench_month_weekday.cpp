#include "core/rules/MonthWeekdayRule.h"

#include <QStringList>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

// Texts of every rule kind, many weekday rules among them.
QStringList mixedTexts(int count)
{
    const QStringList ordinals{"第1个", "第2个", "第3个", "第4个", "最后一个"};
    const QStringList weekdays{"一", "二", "三", "四", "五", "六", "日"};
    QStringList texts;
    texts.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString &ordinal = ordinals[i % ordinals.size()];
        const QString &weekday = weekdays[i / ordinals.size() % weekdays.size()];
        switch (i % 6) {
        case 0:
        case 1:
            texts << QStringLiteral("每月%1星期%2").arg(ordinal, weekday);
            break;
        case 2:
            texts << QStringLiteral("每年%1月%2星期%3").arg(i % 12 + 1).arg(ordinal, weekday);
            break;
        case 3:
            texts << QStringLiteral("每月最后一天");
            break;
        case 4:
            texts << QStringLiteral("工作日");
            break;
        default:
            texts << QStringLiteral("每月最后一个工作日");
            break;
        }
    }
    return texts;
}

// The per-record due test over a list of rules read beforehand: the day's
// facts once per scan (as a tick works them out), then one mask and compare
// per record and lead.
void BM_MonthWeekdayDueScan(benchmark::State &state)
{
    const QStringList texts = mixedTexts(int(state.range(0)));
    std::vector<MonthWeekday::Match> matches;
    matches.reserve(size_t(texts.size()));
    for (const QString &text : texts)
        matches.push_back(MonthWeekday::matchOf(*MonthWeekday::ruleOf(text)));
    const QDate today(2025, 5, 26); // the last Monday of May
    int due = 0;
    for (auto _ : state) {
        const MonthWeekday::DueFacts facts(today);
        for (size_t i = 0; i < matches.size(); ++i)
            due += MonthWeekday::isDue(matches[i], facts, int(i % 4));
    }
    benchmark::DoNotOptimize(due);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Reading the stored texts into rules, as a load would.
void BM_MonthWeekdayRead(benchmark::State &state)
{
    const QStringList texts = mixedTexts(int(state.range(0)));
    int read = 0;
    for (auto _ : state) {
        for (const QString &text : texts)
            read += MonthWeekday::ruleOf(text).has_value();
    }
    benchmark::DoNotOptimize(read);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_MonthWeekdayDueScan)->Arg(32767)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonthWeekdayRead)->Arg(32767)->Unit(benchmark::kMicrosecond);
