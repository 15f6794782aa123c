/*
 * Works out what an issue card shows. The constructor turns the issue and the settings into an
 * ordered list of chips, which colorScheme() and startsNewLine() then address by position. The
 * chips' texts are copied, while the key, status, icon addresses and epic colour are read from the
 * issue on each call, so these can change under an existing view model. The accessible texts are
 * put together from the same chips and getters. Without an issue there are no chips, and the
 * getters give empty answers.
 */
#include "IssueCollections/IssueCardTableCellViewModel.h"

#include "Model/Epic.h"
#include "Model/Issue.h"
#include "Model/IssueType.h"
#include "Model/Label.h"
#include "Model/Priority.h"
#include "Model/Status.h"
#include "Model/StatusCategory.h"
#include "Model/User.h"
#include "Services/RelativeDateFormatter.h"
#include "Services/URLQuery.h"
#include "Support/DataKitStrings.h"

#include <algorithm>

using Kind = IssueCardCollectionViewItem::Kind;

namespace {

// A server-given address as the card loads it; none when it is missing or no address.
std::optional<QUrl> parsedURL(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    // A relative text such as "icon.png" is a valid QUrl, so the scheme is checked as well;
    // without one there is no full address to load.
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

// Checks the address again after its query was rewritten, so callers get either a usable address
// or none.
std::optional<QUrl> validated(const QUrl &url)
{
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

// The icon address with the avatar parameters (a PNG, at the largest size unless it is a
// Gravatar address).
std::optional<QUrl> iconURL(const QString &text)
{
    const std::optional<QUrl> url = parsedURL(text);
    if (!url)
        return std::nullopt;
    return validated(URLQuery::avatarURL(*url));
}

} // namespace

// The issue is kept as a plain pointer that is not deleted here, so it must stay alive as long as
// the getters are called. The order of the three blocks is the order of the chips, on which
// startsNewLine() depends.
IssueCardTableCellViewModel::IssueCardTableCellViewModel(
    Issue *issue, bool showEpics, bool showLabels, bool showDueDate, bool showPriority, const QDate &today)
    : m_issue(issue)
    , m_showPriority(showPriority)
{
    if (!issue)
        return;
    if (showEpics) {
        // Only a null name is left out; an empty but non-null one still makes a chip. Labels are
        // treated alike.
        if (const Epic *epic = issue->epic(); epic && !epic->name().isNull())
            m_collectionViewItems.append({ Kind::epic, epic->name() });
    }
    if (showDueDate) {
        // An issue without a due date gives an invalid QDateTime and gets no chip.
        if (const QDateTime dueDate = issue->dueDate(); dueDate.isValid())
            m_collectionViewItems.append(
                { Kind::dueDate, RelativeDateFormatter::relativeDate().stringFrom(dueDate, today) });
    }
    if (showLabels) {
        QStringList names;
        const QSet<Label *> labels = issue->labels();
        for (const Label *label : labels) {
            if (!label->name().isNull())
                names.append(label->name());
        }
        // Plain ordering of the texts: capitals before small letters.
        std::sort(names.begin(), names.end());
        for (const QString &name : std::as_const(names))
            m_collectionViewItems.append({ Kind::label, name });
    }
}

QString IssueCardTableCellViewModel::keyText() const
{
    if (!m_issue)
        return QString();
    QString text = m_issue->key().isNull() ? QString() : m_issue->key();
    // A sub-task ABC-2 of ABC-1 reads "ABC-2 → ABC-1".
    if (const Issue *parent = m_issue->parent(); parent && !parent->key().isNull())
        text += QStringLiteral(" \u2192 ") + parent->key();
    return text;
}

QString IssueCardTableCellViewModel::statusName() const
{
    const Status *status = m_issue ? m_issue->status() : nullptr;
    return status && !status->name().isNull() ? status->name() : QString();
}

bool IssueCardTableCellViewModel::isDone() const
{
    const Status *status = m_issue ? m_issue->status() : nullptr;
    const StatusCategory *category = status ? status->category() : nullptr;
    // Compares the category's key and not its name, since a status can have any name. An issue
    // without a status or category counts as not done.
    return category && category->key() == QStringLiteral("done");
}

std::optional<QUrl> IssueCardTableCellViewModel::assigneeAvatarURL() const
{
    const User *assignee = m_issue ? m_issue->assignee() : nullptr;
    if (!assignee)
        return std::nullopt;
    const std::optional<QUrl> url = parsedURL(assignee->avatarUrl());
    if (!url)
        return std::nullopt;
    // Avatars go through pngFormatURL(), unlike the type and priority icons, which iconURL() sends
    // through avatarURL().
    return validated(URLQuery::pngFormatURL(*url));
}

std::optional<QUrl> IssueCardTableCellViewModel::issueTypeIconURL() const
{
    const IssueType *type = m_issue ? m_issue->issueType() : nullptr;
    return type ? iconURL(type->iconUrl()) : std::nullopt;
}

std::optional<QUrl> IssueCardTableCellViewModel::priorityIconURL() const
{
    const Priority *priority = m_issue ? m_issue->priority() : nullptr;
    return priority ? iconURL(priority->iconUrl()) : std::nullopt;
}

QString IssueCardTableCellViewModel::accessibleName() const
{
    if (!m_issue)
        return QString();
    const QString key = m_issue->key().isNull() ? QString() : m_issue->key();
    const QString summary = m_issue->summary().isNull() ? QString() : m_issue->summary();
    // With one of the two missing, the other stands alone without a stray comma.
    if (key.isEmpty() || summary.isEmpty())
        return key + summary;
    return key + QStringLiteral(", ") + summary;
}

QString IssueCardTableCellViewModel::accessibleDescription() const
{
    if (!m_issue)
        return QString();
    // The order of the additions below is the order in which the parts are read out. Empty values
    // are skipped, so the joined text has no empty places between commas.
    QStringList parts;
    const auto add = [&parts](const QString &text) {
        if (!text.isEmpty())
            parts.append(text);
    };
    // Looks up the translated pattern and puts the value at its %1, so a translation must keep
    // that marker.
    const auto addWith = [&parts](const char *id, const char *english, const QString &value) {
        if (!value.isEmpty())
            parts.append(DataKitStrings::localized(id, english).arg(value));
    };
    if (const IssueType *type = m_issue->issueType())
        add(type->name());
    if (const Issue *parent = m_issue->parent())
        //% "parent %1"
        addWith(QT_TRID_NOOP("IssueCardTableCellViewModel_accessible_parent"), "parent %1", parent->key());
    // The priority is named only while the card shows it, so the description matches what is seen.
    if (const Priority *priority = m_issue->priority(); priority && m_showPriority)
        //% "priority %1"
        addWith(QT_TRID_NOOP("IssueCardTableCellViewModel_accessible_priority"), "priority %1", priority->name());
    add(statusName());
    if (const User *assignee = m_issue->assignee())
        //% "assigned to %1"
        addWith(QT_TRID_NOOP("IssueCardTableCellViewModel_accessible_assignee"), "assigned to %1",
            assignee->displayName());
    if (m_issue->isFlagged())
        //% "flagged"
        add(DataKitStrings::localized(QT_TRID_NOOP("IssueCardTableCellViewModel_accessible_flagged"), "flagged"));
    // Uses the chips and not the issue, so an epic, due date or label hidden by a setting is not
    // read out either.
    for (const IssueCardCollectionViewItem &item : m_collectionViewItems) {
        switch (item.kind) {
        case Kind::epic:
            //% "epic %1"
            addWith(QT_TRID_NOOP("IssueCardTableCellViewModel_accessible_epic"), "epic %1", item.text);
            break;
        case Kind::dueDate:
            //% "due %1"
            addWith(QT_TRID_NOOP("IssueCardTableCellViewModel_accessible_due"), "due %1", item.text);
            break;
        case Kind::label:
            //% "label %1"
            addWith(QT_TRID_NOOP("IssueCardTableCellViewModel_accessible_label"), "label %1", item.text);
            break;
        }
    }
    return parts.join(QStringLiteral(", "));
}

bool IssueCardTableCellViewModel::hasChip(Kind kind) const
{
    return std::any_of(m_collectionViewItems.cbegin(), m_collectionViewItems.cend(),
        [kind](const IssueCardCollectionViewItem &item) { return item.kind == kind; });
}

bool IssueCardTableCellViewModel::hasEpicChip() const
{
    return hasChip(Kind::epic);
}

bool IssueCardTableCellViewModel::hasLabelChip() const
{
    return hasChip(Kind::label);
}

bool IssueCardTableCellViewModel::hasDueDateChip() const
{
    return hasChip(Kind::dueDate);
}

EpicAndLabelColorScheme IssueCardTableCellViewModel::dueDateScheme()
{
    EpicAndLabelColorScheme scheme;
    // The optional is read without a check, so these texts must stay valid hex colours; a mistyped
    // one would be undefined behaviour.
    scheme.textColor = EpicAndLabelColor::fixed(*HexColor::fromHexString(QStringLiteral("#354052")));
    scheme.backgroundColor = EpicAndLabelColor::fixed(*HexColor::fromHexString(QStringLiteral("#EEEFF4")));
    scheme.borderColor = EpicAndLabelColor::clear();
    // The selected colours repeat the normal ones, so this chip looks the same on a selected card,
    // unlike a label chip, which turns white.
    scheme.selectedTextColor = scheme.textColor;
    scheme.selectedBackgroundColor = scheme.backgroundColor;
    scheme.selectedBorderColor = EpicAndLabelColor::clear();
    scheme.cornerRadius = 3;
    return scheme;
}

EpicAndLabelColorScheme IssueCardTableCellViewModel::colorScheme(int item) const
{
    // The item must be an index into collectionViewItems(); at() does not accept any other.
    switch (m_collectionViewItems.at(item).kind) {
    case Kind::epic: {
        const Epic *epic = m_issue ? m_issue->epic() : nullptr;
        // The chip was fixed at construction but the epic is read now, so the issue may have lost
        // its epic since; the chip then takes the label look.
        if (!epic)
            return EpicAndLabelColorScheme::labelScheme();
        EpicAndLabelColorScheme scheme;
        // An epic without a colour key gets neither colour.
        if (epic->color().isNull()) {
            // None replaces the scheme's defaults and leaves the part unpainted. This differs from
            // an unknown but non-null key, which gives white on black.
            scheme.textColor = std::nullopt;
            scheme.backgroundColor = std::nullopt;
        } else {
            scheme.textColor = EpicAndLabelColor::epicTextColor(epic->color());
            scheme.backgroundColor = EpicAndLabelColor::epicBackgroundColor(epic->color());
        }
        scheme.borderColor = EpicAndLabelColor::clear();
        // Copied after both branches above, so the selected look follows whichever colours were
        // chosen.
        scheme.selectedTextColor = scheme.textColor;
        scheme.selectedBackgroundColor = scheme.backgroundColor;
        scheme.selectedBorderColor = EpicAndLabelColor::clear();
        scheme.cornerRadius = 3;
        return scheme;
    }
    case Kind::dueDate:
        return dueDateScheme();
    case Kind::label:
        break;
    }
    return EpicAndLabelColorScheme::labelScheme();
}

// For the chips epic, due date, label, label the answers are false, false, true, false: the due
// date may share the epic's line, and the first label starts a new one.
bool IssueCardTableCellViewModel::startsNewLine(int item) const
{
    // The first chip has none before it, and this also keeps the index item - 1 from going below
    // 0.
    if (item <= 0)
        return false;
    const Kind kind = m_collectionViewItems.at(item).kind;
    const Kind previous = m_collectionViewItems.at(item - 1).kind;
    if (kind == Kind::dueDate && previous == Kind::epic)
        return false;
    return kind != previous;
}
