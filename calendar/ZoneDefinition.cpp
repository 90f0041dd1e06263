/*
 * Checks a zone definition before any conversion through it. Each observance counts as one part,
 * plus one for each of its RDATEs, and the definition is refused once the count passes
 * kMostZoneParts. Any RRULE repeating hourly or more often is refused as well.
 */
#include "calendar/ZoneDefinition.h"

QString zoneDefinitionProblem(icalcomponent *zone)
{
    if (!zone)
        return QStringLiteral("时区没有定义");
    icalproperty *tzid = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
    const QString name = tzid ? QString::fromUtf8(icalproperty_get_tzid(tzid)) : QString();
    int parts = 0;
    for (icalcomponent *part = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT); part;
         part = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
        parts += 1 + icalcomponent_count_properties(part, ICAL_RDATE_PROPERTY);
        // The count is checked as each observance is added, so an oversized definition is refused
        // without reading the rest.
        if (parts > kMostZoneParts) {
            return QStringLiteral("文件对时区“%1”的定义有 %2 个以上的部分，真实的时区不会这样；不能用它换算")
                .arg(name)
                .arg(kMostZoneParts);
        }
        for (icalproperty *p = icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(part, ICAL_RRULE_PROPERTY)) {
            const icalrecurrencetype_frequency freq = icalproperty_get_rrule(p).freq;
            if (freq == ICAL_SECONDLY_RECURRENCE || freq == ICAL_MINUTELY_RECURRENCE ||
                freq == ICAL_HOURLY_RECURRENCE) {
                return QStringLiteral("文件对时区“%1”的定义每天变化不止一次，真实的时区不会这样；不能用它换算")
                    .arg(name);
            }
        }
    }
    return {};
}
