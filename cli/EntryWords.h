#pragma once

#include "core/rules/EntryValidation.h"

#include <QString>
#include <QStringList>

// "--add" in the words a terminal user writes: the fields of the entry form
// for the core's entry check, and that check's messages told as what to write
// (the form's messages speak of boxes to pick from).

// The date in its stored form: "每周一" ... "每周日" are 每周1 ... 每周7, and the
// lunar months 十一月 and 十二月 are 冬月 and 腊月 ("农历十二月初八" is 农历腊月初八);
// a term's name alone is its item ("冬至" is 节气冬至); in a weekday rule
// 第一个 ... 第四个 are 第1个 ... 第4个, 周X is 星期X and 星期天 星期日
// ("每月第二个周日" is 每月第2个星期日).
QString storedDateText(const QString &date);

// DATE TIME SUMMARY [SETTING] as the entry form holds them: the date's kind
// decides the check (writtenDateOf: "每周N", "每月NN日", "农历…", "节气…",
// "每月第N个星期X" and "每年M月…" are a caption and the text of their kinds;
// 每月最后一天, 工作日 and 每月最后一个工作日 are typed whole; a text that starts with a four-digit
// year and a dash is a single day; anything else MM-DD or 每天), the time as
// the time box puts it in shape, the setting 指定那天 when none is given.
EntryFields entryFieldsOf(const QStringList &entry);

// The entry check's message for a terminal.
QString terminalMessage(const QString &problem);
