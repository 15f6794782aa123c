/*
 * Turns a section's name, which the fetch delivers as plain text, into a header text, a sprint or
 * a badge, and builds the content of issue rows. A name is read by the group in force: empty
 * first, then as a value, then as a decimal id to look up in the context. Nothing is kept between
 * calls, so the caller must pass the same group the rows were fetched by.
 */
#include "IssueCollections/IssueOutlineSections.h"

#include "IssueCollections/IssueTableCellViewModel.h"
#include "Model/Issue.h"
#include "Model/Priority.h"
#include "Model/Sprint.h"
#include "Model/Status.h"
#include "Services/UserDefaultKeys.h"

#include <QDateTime>
#include <QLocale>

namespace IssueOutlineSections {

namespace {

using GroupCase = GroupByMenuItem::Case;

// The groupings whose section names are the values themselves, not ids to look up.
bool namesAreValues(GroupCase group)
{
    // These are kept from the id lookup even when they look like numbers: a project named "2024"
    // stays "2024".
    return group == GroupCase::dueDate || group == GroupCase::type || group == GroupCase::project
        || group == GroupCase::epic;
}

std::optional<qint64> decimal(const QString &text)
{
    // The whole text has to be a number that fits: "42" gives 42, while "42a" and a number beyond
    // 64 bits give none.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

template<class T> T *found(ImportResult<T *> result)
{
    // A failed lookup and one that found nothing both become null; the error is dropped.
    return result ? result.value() : nullptr;
}

} // namespace

std::optional<QString> title(const QString &name, const GroupByMenuItem &group, ManagedObjectContext *context)
{
    if (name.isEmpty())
        return group.sectionTitle();
    if (namesAreValues(group.value())) {
        // A due date is named in ISO form; it reads as a date.
        if (group.value() == GroupCase::dueDate) {
            // The day is taken in local time: "2024-03-01T23:30:00.000Z" reads as 2 March two
            // hours east of UTC. A text that does not parse is shown as it stands.
            const QDateTime date = QDateTime::fromString(name, Qt::ISODateWithMs);
            if (date.isValid())
                return QLocale().toString(date.toLocalTime().date(), QLocale::LongFormat);
        }
        return name;
    }
    const auto id = decimal(name);
    // A name that is no id is its own title, and needs no context.
    if (!id)
        return name;
    if (!context)
        return std::nullopt;
    QString text;
    switch (group.value()) {
    case GroupCase::priority:
        if (Priority *priority = found(Priority::find(*id, *context)))
            text = priority->name();
        break;
    case GroupCase::status:
        if (Status *status = found(Status::find(*id, *context)))
            text = status->name();
        break;
    case GroupCase::sprint:
        if (Sprint *sprint = found(Sprint::find(*id, *context)))
            text = sprint->name();
        break;
    default:
        // A numeric name under any other grouping gets the group's no-value text.
        return group.sectionTitle();
    }
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

Sprint *sprint(const QString &name, ManagedObjectContext *context)
{
    const auto id = decimal(name);
    return id && context ? found(Sprint::find(*id, *context)) : nullptr;
}

std::optional<Badge> sprintBadge(const QString &name, const GroupByMenuItem &group, ManagedObjectContext *context)
{
    // The grouping is tested first, since the same digits may be a priority's or status's id. The
    // function is qualified because the local variable hides its name.
    const Sprint *sprint = group.value() == GroupCase::sprint ? IssueOutlineSections::sprint(name, context) : nullptr;
    if (!sprint)
        return std::nullopt;
    if (sprint->state() == u"active")
        return Badge { sprint->state(), false };
    if (sprint->state() == u"future")
        return Badge { sprint->state(), true };
    // A sprint in any other state goes without a badge.
    return std::nullopt;
}

std::shared_ptr<IssueTableCellViewModel> issueViewModel(Issue *issue, const SettingReader &settings)
{
    if (!issue)
        return nullptr;
    const auto read = [&settings](const QString &key, bool fallback) {
        // An empty reader must not be called, as std::function would throw. A stored false is a
        // valid value and so wins over a fallback of true.
        const QVariant value = settings ? settings(key) : QVariant();
        return value.isValid() ? value.toBool() : fallback;
    };
    // Four bools in a row: the order has to match the constructor, as a swap would still compile.
    return std::make_shared<IssueTableCellViewModel>(issue, read(UserDefaultKeys::issuesShowEpics, true),
        read(UserDefaultKeys::issuesShowLabels, true), read(UserDefaultKeys::issuesShowDueDate, false),
        read(UserDefaultKeys::issuesShowPriority, true));
}

} // namespace IssueOutlineSections
