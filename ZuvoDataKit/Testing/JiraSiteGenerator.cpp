/*
 * Builds a whole Jira site in memory from a few options. make() first lays down the configuration
 * (people, statuses, workflow, project, board, sprints), then adds the issues in one loop,
 * ordinary ones first and epics after them, and ends with the project's counter and the relations.
 * Nothing is random: texts, dates and choices come from an issue's number and options.now. Fixed
 * ids tie the parts together. Status, type, resolution and custom field ids set near the top
 * return as bare numbers in the loop, so a change in one place has to be made in the other.
 */
#include "Testing/JiraSiteGenerator.h"

#include <QJsonValue>

#include <algorithm>

using State = JiraSiteState;
using CustomKind = JiraSiteState::CustomField::Kind;

namespace {

const char *const words[] = { "board", "sync", "column", "sprint", "filter", "import", "ranking", "backlog", "search",
    "comment", "attachment", "avatar", "status", "transition", "workflow", "release", "editor", "window", "cache",
    "store" };

// Steps through the word table: 7 and 13 share no factor with its 20 entries, so neighbouring n
// start at different words and a phrase of up to 20 words repeats none. phrase(0, 3) takes entries
// 0, 13 and 6 and gives "board transition ranking". The 20 has to match the size of the table, and
// n must not be negative, or the index would be too.
QString phrase(qint64 n, int length)
{
    QStringList parts;
    for (int i = 0; i < length; ++i)
        parts.append(QLatin1String(words[(n * 7 + i * 13) % 20]));
    return parts.join(u' ');
}

} // namespace

JiraSiteState JiraSiteGenerator::make(const Options &options)
{
    State state;
    state.title = QStringLiteral("Generated site");
    for (int i = 0; i < options.people; ++i) {
        State::Person person;
        person.key = QStringLiteral("user%1").arg(i);
        // Padded to four digits, so person 7 ends in 0007; from person 10000 on the number grows
        // wider and stays unique.
        person.accountId = QStringLiteral("5b10a0000%1").arg(i, 4, 10, QLatin1Char('0'));
        person.displayName = QStringLiteral("User %1").arg(i);
        person.email = person.key + QStringLiteral("@example.com");
        person.password = password();
        person.avatarFile = QStringLiteral("https://a.example/%1").arg(i);
        state.people.append(person);
    }
    // The statuses of the recorded board: two in its first column, two in its last.
    state.statuses = { { 1, QStringLiteral("Open"), QStringLiteral("new"), QString(), QString() },
        { 4, QStringLiteral("Reopened"), QStringLiteral("new"), QString(), QString() },
        { 3, QStringLiteral("In Progress"), QStringLiteral("indeterminate"), QString(), QString() },
        { 5, QStringLiteral("Resolved"), QStringLiteral("done"), QString(), QString() } };
    state.priorities = { { 1, QStringLiteral("Highest"), QStringLiteral("#d04437"), QString() },
        { 2, QStringLiteral("High"), QStringLiteral("#f15c75"), QString() },
        { 3, QStringLiteral("Medium"), QStringLiteral("#f79232"), QString() },
        { 4, QStringLiteral("Low"), QStringLiteral("#707070"), QString() } };
    state.resolutions = { { 1, QStringLiteral("Fixed"), QStringLiteral("A fix for this issue is checked in.") } };
    state.issueTypes = { { 1, QStringLiteral("Bug"), QString(), QString(), false, 0 },
        { 3, QStringLiteral("Task"), QString(), QString(), false, 0 },
        { 10000, QStringLiteral("Epic"), QString(), QString(), false, 1 },
        { 5, QStringLiteral("Sub-task"), QString(), QString(), true, -1 } };
    state.linkTypes = { { 10000, QStringLiteral("Blocks"), QStringLiteral("is blocked by"), QStringLiteral("blocks") } };
    // The ids 10105, 10005 and 10002 return as customfield_ keys in the project's screens below,
    // and 10105 is the one the loop stores story points under.
    state.customFields = { { 10009, QStringLiteral("Rank"), CustomKind::rank, {} },
        { 10005, QStringLiteral("Sprint"), CustomKind::sprint, {} },
        { 10002, QStringLiteral("Epic Link"), CustomKind::epicLink, {} },
        { 10004, QStringLiteral("Epic Name"), CustomKind::epicName, {} },
        { 10003, QStringLiteral("Flagged"), CustomKind::flagged, { { 10000, QStringLiteral("Impediment") } } },
        { 10105, QStringLiteral("Story Points"), CustomKind::number, {} } };
    State::Workflow workflow;
    workflow.name = QStringLiteral("Generated");
    workflow.initialStatusId = 1;
    // Transition ids run 11, 21, 31, 41, in the order of the statuses they lead to.
    qint64 transitionId = 11;
    for (const State::Status &to : state.statuses) {
        State::Transition transition;
        transition.id = transitionId;
        transitionId += 10;
        transition.name = QStringLiteral("Move to ") + to.name;
        transition.toStatusId = to.id;
        // A transition lists the other three statuses as its sources. The list must not stay
        // empty: JiraSiteJSON reads an empty one as a global transition, open from any status.
        for (const State::Status &from : state.statuses) {
            if (from.id != to.id)
                transition.fromStatusIds.append(from.id);
        }
        workflow.transitions.append(transition);
    }
    state.workflows.append(workflow);

    State::Project project;
    project.id = options.projectId;
    project.key = options.projectKey;
    project.name = QStringLiteral("Zuvo");
    // With no people the lead is an empty key, and the filter below is given the same key.
    project.leadKey = state.people.isEmpty() ? QString() : state.people.first().key;
    project.workflowName = workflow.name;
    project.issueTypeIds = { 1, 3, 10000, 5 };
    project.components = { { 10100, QStringLiteral("Core"), QString(), QString() },
        { 10101, QStringLiteral("Interface"), QString(), QString() } };
    project.versions = { { 10200, QStringLiteral("1.0"), QString(), true, false, QDate(2026, 6, 1), QDate(2026, 7, 1) },
        { 10201, QStringLiteral("2.0"), QString(), false, false, QDate(2026, 7, 1), QDate(2027, 1, 15) } };
    // The edit screen of the recorded issue: a few fields, as a board's issues carry them.
    project.editFields = { QStringLiteral("summary"), QStringLiteral("customfield_10105"),
        QStringLiteral("customfield_10005") };
    project.createFields = { QStringLiteral("summary"), QStringLiteral("description"), QStringLiteral("priority"),
        QStringLiteral("assignee"), QStringLiteral("labels"), QStringLiteral("customfield_10105"),
        QStringLiteral("customfield_10002"), QStringLiteral("parent") };
    const QStringList permissions = State::permissionKeys();
    project.permissions = QSet<QString>(permissions.begin(), permissions.end());
    state.filters.append({ options.filterId, QStringLiteral("Filter for ZV board"),
        QStringLiteral("project = %1 ORDER BY Rank ASC").arg(options.projectKey), project.leadKey, false });

    State::Board board;
    board.id = options.boardId;
    board.name = QStringLiteral("ZV board");
    board.type = QStringLiteral("scrum");
    board.filterId = options.filterId;
    board.projectId = project.id;
    board.columns = { { 11, QStringLiteral("To Do"), { 1, 4 }, {}, {} }, { 12, QStringLiteral("Done"), { 3, 5 }, {}, {} } };
    board.backlogColumnId = 13;
    state.boards.append(board);
    const QDateTime now = options.now;
    // The sprints lie around now: the first ended 14 days ago and was completed an hour later, the
    // second runs until tomorrow, the third has no dates yet. The loop refers to the first two by
    // their ids, 1 and 2.
    state.sprints = { { 1, board.id, QStringLiteral("ZV Sprint 1"), QStringLiteral("closed"), QString(),
                          now.addDays(-28), now.addDays(-14), now.addDays(-14).addSecs(3600), 1 },
        { 2, board.id, QStringLiteral("ZV Sprint 2"), QStringLiteral("active"), QStringLiteral("Ship the paid tier"),
            now.addDays(-14), now.addDays(1), QDateTime(), 2 },
        { 3, board.id, QStringLiteral("ZV Sprint 3"), QStringLiteral("future"), QString(), QDateTime(), QDateTime(),
            QDateTime(), 3 } };

    // What many issues share is made once and shared.
    QStringList labels;
    for (int i = 0; i < options.labels; ++i)
        labels.append(QStringLiteral("label%1").arg(i));
    QStringList commentBodies;
    QStringList worklogComments;
    for (int i = 0; i < 16; ++i) {
        commentBodies.append(QStringLiteral("This is comment text about the %1. *Creative.*").arg(phrase(i, 6)));
        worklogComments.append(QStringLiteral("Work on the %1.").arg(phrase(i + 3, 3)));
    }
    const QString attachmentName = QStringLiteral("picture.jpg");
    const QString mimeType = QStringLiteral("image/jpeg");

    // With the default 2000 issues this gives 2 epics, so total is 2002; an onBoard share of 0.8
    // puts the first 1600 issues on the board.
    const int epics = options.epics > 0 ? options.epics : std::max(1, options.issues / 1000);
    const int onBoard = int(options.issues * options.onBoard);
    const qint64 total = options.issues + epics;
    state.reserveIssues(total);
    // One counter numbers comments, work logs, attachments and links, so no two of them share an
    // id. With the defaults it starts at 10001 * 10 + 1000000 = 1100010, and the first part gets
    // 1100011.
    qint64 partId = options.firstIssueId * 10 + 1000000;
    // Wraps a number round the list of people: id 10001 with 50 people gives user1. Without people
    // it gives an empty key and avoids a division by zero.
    const auto person = [&](qint64 n) { return state.people.isEmpty() ? QString() : state.people[int(n % state.people.size())].key; };
    for (qint64 n = 0; n < total; ++n) {
        const qint64 id = options.firstIssueId + n;
        const bool isEpic = n >= options.issues;
        State::Issue issue;
        issue.id = id;
        issue.key = options.projectKey + u'-' + QString::number(id);
        issue.projectId = project.id;
        issue.typeId = isEpic ? 10000 : (n % 3 == 0 ? 1 : 3);
        issue.summary = isEpic ? QStringLiteral("Epic number %1").arg(id) : QStringLiteral("Issue number %1").arg(id);
        issue.description = QStringLiteral("Line one of %1\n*bold* text about the %2").arg(issue.key, phrase(n, 5));
        issue.priorityId = state.priorities[int(n % state.priorities.size())].id;
        issue.assigneeKey = person(id);
        issue.reporterKey = person(id + 7);
        issue.creatorKey = issue.reporterKey;
        // Lower numbers are older. The last issue is created 30 days and one hour before now,
        // which leaves room for its few comments and work logs to follow and still lie in the
        // past. The update time steps by minutes, not hours, and so falls after the creation.
        issue.created = now.addSecs(-3600 * (total - n) - 86400 * 30);
        issue.updated = now.addSecs(-60 * (total - n));
        issue.lastViewed = issue.updated;
        issue.rank = State::initialRank(n + 1);
        const bool inBacklog = !isEpic && n >= onBoard;
        // The board's issues take the four statuses in turn; the backlog's the first column's.
        static const qint64 cycle[] = { 1, 4, 3, 5 };
        // On the board 10001 has id % 4 == 1 and gets status 4, 10002 gets 3, 10003 gets 5 and
        // 10004 gets 1.
        issue.statusId = isEpic ? 3 : inBacklog ? cycle[id % 2] : cycle[id % 4];
        // Status 5 is the one in the "done" category, so it alone comes with a resolution.
        if (issue.statusId == 5) {
            issue.resolutionId = 1;
            issue.resolutionDate = issue.updated;
        }
        // Two labels three places apart, wrapping round the list: with 20 labels, issue 10001 gets
        // label1 and label4.
        issue.labels = { labels.value(int(id % options.labels)), labels.value(int((id + 3) % options.labels)) };
        issue.componentIds = { project.components[int(id % 2)].id };
        issue.fixVersionIds = { project.versions[1].id };
        // An epic is complete at this point: the continue skips sprints, estimates, comments, work
        // logs, attachments and links. Its colour cycles through ghx-label-1 to ghx-label-9.
        if (isEpic) {
            issue.epicName = issue.summary;
            issue.epicColor = QStringLiteral("ghx-label-%1").arg(n % 9 + 1);
            state.addIssue(std::move(issue));
            continue;
        }
        issue.sprintIds = inBacklog ? QList<qint64>() : QList<qint64> { 1, 2 };
        // The epics are added after the issues, but their ids are already known because they
        // follow directly. With the defaults an even n leads to 12001 and an odd n to 12002.
        issue.epicId = options.firstIssueId + options.issues + n % epics;
        issue.flagged = id % 7 == 0;
        issue.watcherKeys = { issue.reporterKey };
        issue.voterKeys = id % 5 == 0 ? QStringList { person(id + 1) } : QStringList();
        // For example, 10002 is divisible by 3 and falls due 10002 % 30 = 12 days after now.
        if (id % 3 == 0)
            issue.dueDate = now.date().addDays(id % 30);
        issue.originalEstimateSeconds = 8 * 3600;
        issue.remainingEstimateSeconds = 4 * 3600;
        // Story points run from 1 to 13; 10001 gets 10001 % 13 + 1 = 5.
        issue.customValues.insert(10105, QJsonValue(double(id % 13 + 1)));
        for (int c = 0; c < options.commentsPerIssue; ++c) {
            State::Comment comment;
            comment.id = ++partId;
            comment.authorKey = person(id + c);
            comment.updateAuthorKey = comment.authorKey;
            comment.body = commentBodies[int((id + c) % commentBodies.size())];
            comment.created = issue.created.addSecs(3600 * (c + 1));
            comment.updated = comment.created;
            issue.comments.append(comment);
        }
        for (int w = 0; w < options.worklogsPerIssue; ++w) {
            State::Worklog worklog;
            worklog.id = ++partId;
            worklog.authorKey = person(id + w + 2);
            worklog.comment = worklogComments[int((id + w) % worklogComments.size())];
            worklog.started = issue.created.addSecs(7200 * (w + 1));
            worklog.created = worklog.started;
            worklog.updated = worklog.started;
            worklog.seconds = 3600 * (w + 1);
            issue.worklogs.append(worklog);
        }
        for (int a = 0; a < options.attachmentsPerIssue; ++a) {
            State::Attachment attachment;
            attachment.id = ++partId;
            attachment.filename = attachmentName;
            attachment.authorKey = issue.reporterKey;
            attachment.created = issue.created;
            attachment.mimeType = mimeType;
            attachment.size = 23123;
            attachment.file = QStringLiteral("picture.jpg");
            attachment.thumbnailFile = attachment.file;
            issue.attachments.append(attachment);
        }
        // Issues link in pairs, each of an odd number blocking the one before it: one link each.
        if (n % 2 == 1)
            state.links.append({ ++partId, 10000, id - 1, id });
        state.addIssue(std::move(issue));
    }
    // One past the highest id: 10001 + 2002 = 12003 with the defaults. The project is appended
    // after this because the list takes a copy, and a copy made earlier would miss the counter.
    project.issueCounter = options.firstIssueId + total;
    state.projects.append(project);
    // Runs last, when issues, links and the project are in place.
    state.updateRelations();
    return state;
}
