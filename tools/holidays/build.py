#!/usr/bin/env python3
"""Builds Tavrel's table of the State Council's holiday arrangements.

    tools/holidays/build.py HOLIDAY_CN CHINESE_DAYS

HOLIDAY_CN is a checkout of https://github.com/NateScarlet/holiday-cn (MIT),
CHINESE_DAYS one of https://github.com/vsme/chinese-days (MIT). The script
writes

  data/holidays/cn-holidays.json      the table the program embeds: 2007-2026
                                      from holiday-cn, 2004-2006 (which
                                      holiday-cn lacks) from chinese-days;
  tests/data/chinese-days/chinese-days.json
                                      chinese-days' own data for 2004-2026, in
                                      the shape its build writes
                                      (dist/chinese-days.json), the second
                                      source the tests compare the table with.

Standard library only. The table's form and the changes made to the sources'
data are described in data/holidays/README.md.
"""

import datetime
import json
import pathlib
import re
import subprocess
import sys

FIRST_YEAR = 2004
LAST_YEAR = 2026
FIRST_HOLIDAY_CN_YEAR = 2007

# holiday-cn keeps the names as each year's notice wrote them; the table
# names a holiday one way.
NAMES = {
    "“五一”": "劳动节",
    "“五一”国际劳动节": "劳动节",
    "“十一”": "国庆节",
}

# chinese-days' holiday marks, named as the table names them.
MARKS = {
    "ny": "元旦",
    "s": "春节",
    "t": "清明节",
    "l": "劳动节",
    "d": "端午节",
    "n": "国庆节",
    "m": "中秋节",
    "a": "抗日战争暨世界反法西斯战争胜利70周年纪念日",
}
# Their texts in chinese-days' own data ("English,中文").
MARK_TEXTS = {
    "ny": "New Year's Day,元旦",
    "s": "Spring Festival,春节",
    "t": "Tomb-sweeping Day,清明",
    "l": "Labour Day,劳动节",
    "d": "Dragon Boat Festival,端午",
    "n": "National Day,国庆节",
    "m": "Mid-autumn Festival,中秋",
    "a": "Anti-Fascist 70th Day,中国人民抗日战争暨世界反法西斯战争胜利70周年纪念日",
}


def git_head(folder):
    try:
        return subprocess.check_output(["git", "-C", str(folder), "rev-parse", "HEAD"], text=True).strip()
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def holiday_cn_year(folder, year):
    data = json.loads((folder / f"{year}.json").read_text(encoding="utf-8"))
    if data["year"] != year:
        raise SystemExit(f"{year}.json says year {data['year']}")
    days = []
    for day in data["days"]:
        date = datetime.date.fromisoformat(day["date"])
        # 2020-02-03 closes the Spring Festival's extension against the
        # epidemic: a Monday marked "not off", which is an ordinary working
        # day anyway. A make-up day is a weekend day; the table keeps no other.
        if not day["isOffDay"] and date.weekday() < 5:
            continue
        days.append({"name": NAMES.get(day["name"], day["name"]), "date": day["date"], "isOffDay": day["isOffDay"]})
    return days


def chinese_days_calls(folder):
    """The arrangement calls of src/holidays/generate.ts, in order, comments removed."""
    source = (folder / "src" / "holidays" / "generate.ts").read_text(encoding="utf-8")
    source = re.sub(r"/\*.*?\*/", "", source, flags=re.S)
    source = re.sub(r"//[^\n]*", "", source)
    return re.findall(r"\.(\w+)\(([^()]*)\)", source)


def chinese_days_data(folder):
    """holidays / workdays / inLieuDays as chinese-days' Arrangement builds them."""
    maps = {"r": {}, "w": {}, "i": {}}
    year = mark = None
    last = None  # (kind, date) of the last day saved, where .to() continues
    for name, arguments in chinese_days_calls(folder):
        values = [int(v) for v in arguments.split(",") if v.strip()]
        if name == "y":
            year = values[0]
        elif name in MARKS:
            mark = name
        elif name in maps:
            date = datetime.date(year, values[0], values[1])
            maps[name][date.isoformat()] = mark
            last = (name, date)
        elif name == "to":
            kind, start = last
            end = datetime.date(year, values[0], values[1])
            day = start + datetime.timedelta(days=1)
            while day <= end:
                maps[kind][day.isoformat()] = mark
                day += datetime.timedelta(days=1)
    return maps


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    holiday_cn = pathlib.Path(sys.argv[1])
    chinese_days = pathlib.Path(sys.argv[2])
    root = pathlib.Path(__file__).resolve().parents[2]
    second = chinese_days_data(chinese_days)

    years = []
    for year in range(FIRST_YEAR, LAST_YEAR + 1):
        if year >= FIRST_HOLIDAY_CN_YEAR:
            days = holiday_cn_year(holiday_cn, year)
        else:
            days = [
                {"name": MARKS[mark], "date": date, "isOffDay": kind == "r"}
                for kind in ("r", "w")
                for date, mark in second[kind].items()
                if date.startswith(f"{year}-")
            ]
        days.sort(key=lambda day: day["date"])
        years.append({"year": year, "days": days})

    table = {
        "format": "tavrel-holidays",
        "version": 1,
        "sources": [
            f"https://github.com/NateScarlet/holiday-cn (MIT) {git_head(holiday_cn)}: {FIRST_HOLIDAY_CN_YEAR}-{LAST_YEAR}",
            f"https://github.com/vsme/chinese-days (MIT) {git_head(chinese_days)}: {FIRST_YEAR}-{FIRST_HOLIDAY_CN_YEAR - 1}",
        ],
        "years": years,
    }
    with open(root / "data" / "holidays" / "cn-holidays.json", "w", encoding="utf-8") as out:
        out.write("{\n")
        out.write(f'"format": "tavrel-holidays",\n"version": 1,\n')
        out.write('"sources": ' + json.dumps(table["sources"], ensure_ascii=False) + ",\n")
        out.write('"years": [\n')
        for index, entry in enumerate(years):
            out.write(f'{{"year": {entry["year"]}, "days": [\n')
            out.write(",\n".join(json.dumps(day, ensure_ascii=False) for day in entry["days"]))
            out.write("\n]}" + ("," if index + 1 < len(years) else "") + "\n")
        out.write("]\n}\n")

    # The second source as its own build writes it, for the years the table holds.
    def within(kind):
        return {
            date: MARK_TEXTS[mark]
            for date, mark in sorted(second[kind].items())
            if FIRST_YEAR <= int(date[:4]) <= LAST_YEAR
        }

    fixture = {"holidays": within("r"), "workdays": within("w"), "inLieuDays": within("i")}
    with open(root / "tests" / "data" / "chinese-days" / "chinese-days.json", "w", encoding="utf-8") as out:
        json.dump(fixture, out, ensure_ascii=False, indent=1)
        out.write("\n")
    print(f"chinese-days {git_head(chinese_days)}, holiday-cn {git_head(holiday_cn)}")


if __name__ == "__main__":
    main()
