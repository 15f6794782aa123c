/*
 * Maps each default quick filter to the query text that is stored and to the localized name shown
 * for it, with one switch per mapping.
 */
#include "Modules/QuickFiltersTitlebar/QuickFilterDefault.h"

#include "Support/DataKitStrings.h"

using namespace Qt::StringLiterals;

QString QuickFilterDefault::query(Case c)
{
    // Without a default label, compilers can warn when a new case has no query here; the empty
    // result after the switch serves only values outside the enumeration.
    switch (c) {
    case Case::assignedToMe:
        return u"\"·assignee·\" == \"Me\""_s;
    case Case::incomplete:
        return u"\"·status·\" != \"Closed\" AND \"·status·\" != \"Done\" AND \"·status·\" != \"Resolved\""_s;
    }
    return {};
}

QString QuickFilterDefault::name(Case c)
{
    switch (c) {
    case Case::assignedToMe:
        //% "Assigned to Me"
        return DataKitStrings::localized(QT_TRID_NOOP("QuickFilter_Default_assignedToMe"), "Assigned to Me");
    case Case::incomplete:
        //% "Incomplete"
        return DataKitStrings::localized(QT_TRID_NOOP("QuickFilter_Default_incomplete"), "Incomplete");
    }
    return {};
}
