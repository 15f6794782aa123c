/*
 * Shows one issue as a read-only rich-text page. setIssue takes the issue directly, while
 * showEvent looks it up in the main context by the event's key and passes it on; both lead to
 * rebuild, which the refresh calls also use. rebuild composes the whole page as one HTML string
 * and puts it into a single label inside a scroll area. Because the label parses markup, text from
 * the model has to be escaped before it joins that string.
 */
#include "Modules/MainWindow/Views/StandIns/IssueDetailStandIn.h"

#include "Model/Epic.h"
#include "Model/Event.h"
#include "Model/Issue.h"
#include "Model/IssueType.h"
#include "Model/Label.h"
#include "Model/Priority.h"
#include "Model/Sprint.h"
#include "Model/Status.h"
#include "Model/User.h"
#include "Model/Worklog.h"
#include "Model/ZuvoComment.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/Predicate.h"
#include "Store/CoreDataStackService.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"

#include <QLabel>
#include <QScrollArea>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using DataKitStrings::localized;

// Escapes before turning line breaks into tags; the other way round the <br> tags would be escaped
// too and show as text. A text of "a<b", a line break and "c" becomes "a&lt;b<br>c".
QString escaped(const QString &text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// Escapes the name but inserts the value as it is, so callers must pass a value that is already
// escaped or is plain digits.
QString row(const QString &name, const QString &value)
{
    // A field without a value leaves no row at all, which lets rebuild list every field without
    // testing each one first.
    if (value.isEmpty())
        return {};
    // One arg() call with all three strings fills the places in a single pass, so a "%1" inside a
    // value stays as text and is not replaced.
    return QStringLiteral("<tr><td style='padding:3px 14px 3px 0; color:%1'>%2</td><td style='padding:3px 0'>%3</td></tr>")
        .arg(Appearance::color(Appearance::Color::textSecondary).name(QColor::HexArgb), name.toHtmlEscaped(), value);
}

// No user gives an empty string, which row() then drops, so an unassigned issue has no assignee
// row.
QString nameOf(const User *user)
{
    return user ? user->displayName().toHtmlEscaped() : QString();
}

} // namespace

IssueDetailStandIn::IssueDetailStandIn()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("IssueDetailView"));
    // The label follows the width of the viewport; its word wrap depends on this, as the text
    // would otherwise not reflow when the pane is resized.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_content = new QLabel;
    m_content->setObjectName(QStringLiteral("IssueDetailView.content"));
    m_content->setWordWrap(true);
    m_content->setTextFormat(Qt::RichText);
    m_content->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_content->setContentsMargins(20, 16, 20, 16);
    m_content->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The scroll area takes ownership of the label, so deleting the view is enough to free both.
    scroll->setWidget(m_content);
    m_view = scroll;
}

IssueDetailStandIn::~IssueDetailStandIn()
{
    // The view may already have been deleted by a parent widget; the QPointer is then null and the
    // delete does nothing.
    delete m_view.data();
}

QObject *IssueDetailStandIn::viewController() const
{
    return m_view;
}

void IssueDetailStandIn::setIssue(Issue *issue)
{
    // Compares the pointers, not the contents: setting the same issue again does not redraw it.
    // Changed fields appear through refresh, showAllFields or reloadAllCells, which call rebuild
    // directly.
    if (issue == m_issue)
        return;
    m_issue = issue;
    rebuild();
}

void IssueDetailStandIn::showEvent(Event *event)
{
    // An event without an issue key leaves the issue shown so far in place.
    if (!event || event->issueKey().isEmpty())
        return;
    ManagedObjectContext *context = CoreDataStackService().mainManagedObjectContext();
    if (!context)
        return;
    FetchRequest request(Issue::entityName());
    request.setPredicate(Predicate::fromFormat(QStringLiteral("key == %@"), { event->issueKey() }));
    const auto found = context->fetch<Issue>(request);
    // A failed fetch or an unknown key also keeps the current page. The test for an empty list
    // must come first, since constFirst() needs at least one element.
    if (found && !found.value().isEmpty())
        setIssue(found.value().constFirst());
}

std::optional<QString> IssueDetailStandIn::clipboardText() const
{
    return std::nullopt;
}

void IssueDetailStandIn::rebuild()
{
    if (!m_content)
        return;
    // With no issue, or one deleted from the store, the page is emptied and none of the issue's
    // fields are read below.
    if (!m_issue || m_issue->isDeleted()) {
        m_content->clear();
        return;
    }
    const Issue *issue = m_issue;
    const QString secondary = Appearance::color(Appearance::Color::textSecondary).name(QColor::HexArgb);
    QString html = QStringLiteral("<div style='color:%1; font-size:12px'>%2 &nbsp;·&nbsp; %3</div>")
                       .arg(secondary, issue->issueType() ? issue->issueType()->name().toHtmlEscaped() : QString(),
                           issue->key().toHtmlEscaped());
    html += QStringLiteral("<h2 style='margin-top:6px'>%1</h2>").arg(issue->summary().toHtmlEscaped());

    QStringList labels;
    for (const Label *label : issue->labels())
        labels.append(label->name().toHtmlEscaped());
    // Sorted so that the row does not depend on the order in which labels() yields them.
    std::sort(labels.begin(), labels.end());
    html += QStringLiteral("<table>");
    //% "Status"
    html += row(localized(QT_TRID_NOOP("IssueDetailView_field_status"), "Status"), issue->status() ? issue->status()->name().toHtmlEscaped() : QString());
    //% "Priority"
    html += row(localized(QT_TRID_NOOP("IssueDetailView_field_priority"), "Priority"), issue->priority() ? issue->priority()->name().toHtmlEscaped() : QString());
    //% "Assignee"
    html += row(localized(QT_TRID_NOOP("IssueDetailView_field_assignee"), "Assignee"), nameOf(issue->assignee()));
    //% "Reporter"
    html += row(localized(QT_TRID_NOOP("IssueDetailView_field_reporter"), "Reporter"), nameOf(issue->reporter()));
    //% "Sprint"
    html += row(localized(QT_TRID_NOOP("IssueDetailView_field_sprint"), "Sprint"), issue->sprint() ? issue->sprint()->name().toHtmlEscaped() : QString());
    //% "Epic"
    html += row(localized(QT_TRID_NOOP("IssueDetailView_field_epic"), "Epic"), issue->epic() ? issue->epic()->name().toHtmlEscaped() : QString());
    //% "Parent"
    html += row(localized(QT_TRID_NOOP("IssueDetailView_field_parent"), "Parent"), issue->parent() ? issue->parent()->key().toHtmlEscaped() : QString());
    //% "Labels"
    html += row(localized(QT_TRID_NOOP("IssueDetailView_field_labels"), "Labels"), labels.join(QStringLiteral(", ")));
    //% "Sub-tasks"
    html += row(localized(QT_TRID_NOOP("IssueDetailView_field_subtasks"), "Sub-tasks"), issue->subtasksCount() ? QString::number(issue->subtasksCount()) : QString());
    // A count of zero is turned into an empty string, so that row() leaves the line out: 0
    // attachments give no row, 3 give "3".
    html += row(QStringLiteral("Attachments"),
        issue->attachmentsCount() ? QString::number(issue->attachmentsCount()) : QString());
    //% "Time spent"
    html += row(localized(QT_TRID_NOOP("IssueDetailView_field_timeSpent"), "Time spent"), issue->timeSpent().toHtmlEscaped());
    html += QStringLiteral("</table>");

    if (!issue->explanation().isEmpty())
        //% "Description"
        html += QStringLiteral("<h4>%1</h4><p>%2</p>")
                    .arg(localized(QT_TRID_NOOP("IssueDetailView_description"), "Description"),
                        escaped(issue->explanation()));

    QList<ZuvoComment *> comments = issue->comments().values();
    // Oldest first, by creation time, on a local list; the issue's own collection is not
    // reordered.
    std::sort(comments.begin(), comments.end(),
        [](const ZuvoComment *a, const ZuvoComment *b) { return a->createdAt() < b->createdAt(); });
    if (!comments.isEmpty()) {
        //% "Comments"
        html += QStringLiteral("<h4>%1 (%2)</h4>")
                    .arg(localized(QT_TRID_NOOP("IssueDetailView_comments"), "Comments"))
                    .arg(comments.size());
        // as_const keeps the loop from detaching the list, which would copy it if it were shared.
        for (const ZuvoComment *comment : std::as_const(comments)) {
            // Comments may come as the site's rendered text: shown as plain text.
            const QString body = QTextDocumentFragment::fromHtml(comment->body()).toPlainText();
            // The body is plain text by now and must be escaped again for the label: "<p>a &lt;
            // b</p>" was reduced to "a < b" and goes in as "a &lt; b". A comment without an author
            // keeps its paragraph, with an empty name.
            html += QStringLiteral("<p><b>%1</b><br>%2</p>").arg(nameOf(comment->author()), escaped(body));
        }
    }
    m_content->setText(html);
}
