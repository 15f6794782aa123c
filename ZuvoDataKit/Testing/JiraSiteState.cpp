/*
 * Looks up, links and extends the content of a Jira site held in memory. Issues sit in one list,
 * which two maps index by id and by upper-cased key; the other objects are searched for one by one
 * in their own lists. Subtasks and links are found through tables built by updateRelations(),
 * which has to run again after parents or links change. New ids come from one counter, and ranks
 * are strings whose text order is their rank order.
 */
#include "Testing/JiraSiteState.h"

#include <algorithm>

namespace {

// The return type follows the list, so a const list gives a pointer to const. The pointer leads
// into the list itself: do not keep it across a change to that list.
template<class List, class Id>
auto findById(List &list, Id id) -> decltype(&list[0])
{
    for (auto &element : list) {
        if (element.id == id)
            return &element;
    }
    return nullptr;
}

// The rank alphabet: digits, then lower-case letters, in text order.
constexpr char rankDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr int rankBase = 36;

int rankDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - '0';
    if (c >= u'a' && c <= u'z')
        return c.unicode() - 'a' + 10;
    // Characters outside the alphabet count as one of its ends: those before '0' as 0, the others,
    // such as 'A' or '_', as 35.
    return c.unicode() < '0' ? 0 : rankBase - 1;
}

} // namespace

bool JiraSiteState::Attachment::hasThumbnail() const
{
    // An image type alone is enough only when the attachment has no file; with a file,
    // thumbnailFile must be set.
    return !thumbnailFile.isEmpty() || (file.isEmpty() && mimeType.startsWith(u"image/"));
}

qint64 JiraSiteState::Issue::timeSpentSeconds() const
{
    qint64 total = 0;
    for (const Worklog &worklog : worklogs)
        total += worklog.seconds;
    return total;
}

JiraSiteState::Issue *JiraSiteState::issue(qint64 id)
{
    const auto found = m_byId.constFind(id);
    // The maps hold positions, so a pointer returned here may lead to another issue once
    // removeIssues() has closed the gaps.
    return found == m_byId.cend() ? nullptr : &m_issues[size_t(*found)];
}

const JiraSiteState::Issue *JiraSiteState::issue(qint64 id) const
{
    return const_cast<JiraSiteState *>(this)->issue(id);
}

JiraSiteState::Issue *JiraSiteState::issue(const QString &idOrKey)
{
    bool isNumber = false;
    const qint64 id = idOrKey.toLongLong(&isNumber);
    // Text that reads as a number is tried only as an id, never as a key. Keys are compared in
    // upper case, so "abc-1" finds "ABC-1".
    if (isNumber)
        return issue(id);
    const auto found = m_byKey.constFind(idOrKey.toUpper());
    return found == m_byKey.cend() ? nullptr : &m_issues[size_t(*found)];
}

const JiraSiteState::Issue *JiraSiteState::issue(const QString &idOrKey) const
{
    return const_cast<JiraSiteState *>(this)->issue(idOrKey);
}

// The size before the append is the position the new issue gets, so the maps are filled first. If
// its id or key was there already, both issues stay in the list and the maps lead to the newer
// one. A parentId shows in subtaskIds() only after updateRelations().
JiraSiteState::Issue &JiraSiteState::addIssue(Issue issue)
{
    m_lastId = std::max(m_lastId, issue.id);
    m_byId.insert(issue.id, qsizetype(m_issues.size()));
    m_byKey.insert(issue.key.toUpper(), qsizetype(m_issues.size()));
    m_issues.push_back(std::move(issue));
    return m_issues.back();
}

// Links with either end in `ids` go too, and references to a removed epic are cleared. Subtasks
// are not taken along: those left keep their parentId, so a caller who wants them gone must name
// them.
void JiraSiteState::removeIssues(const QSet<qint64> &ids)
{
    if (ids.isEmpty())
        return;
    std::erase_if(m_issues, [&](const Issue &issue) { return ids.contains(issue.id); });
    links.removeIf([&](const Link &link) {
        return ids.contains(link.outwardIssueId) || ids.contains(link.inwardIssueId);
    });
    for (Issue &issue : m_issues) {
        if (ids.contains(issue.epicId))
            issue.epicId = 0;
    }
    // Erasing shifts what follows, so the stored positions of issues and links are both rebuilt:
    // with the issue at position 1 removed, the one at 2 now sits at 1.
    reindex();
    updateRelations();
}

void JiraSiteState::reindex()
{
    m_byId.clear();
    m_byKey.clear();
    for (size_t i = 0; i < m_issues.size(); ++i) {
        m_byId.insert(m_issues[i].id, qsizetype(i));
        m_byKey.insert(m_issues[i].key.toUpper(), qsizetype(i));
    }
}

const JiraSiteState::Person *JiraSiteState::person(const QString &key) const
{
    if (key.isEmpty())
        return nullptr;
    for (const Person &person : people) {
        if (person.key == key)
            return &person;
    }
    return nullptr;
}

const JiraSiteState::Person *JiraSiteState::personNamed(const QString &text) const
{
    // Without this, an empty text would match the first person with an empty email.
    if (text.isEmpty())
        return nullptr;
    for (const Person &person : people) {
        if (person.key.compare(text, Qt::CaseInsensitive) == 0 || person.accountId == text
            || person.email.compare(text, Qt::CaseInsensitive) == 0)
            return &person;
    }
    return nullptr;
}

const JiraSiteState::Status *JiraSiteState::status(qint64 id) const
{
    return findById(statuses, id);
}

const JiraSiteState::StatusCategory *JiraSiteState::statusCategory(const QString &key) const
{
    for (const StatusCategory &category : statusCategories) {
        if (category.key == key)
            return &category;
    }
    return nullptr;
}

const JiraSiteState::Priority *JiraSiteState::priority(qint64 id) const
{
    return findById(priorities, id);
}

const JiraSiteState::Resolution *JiraSiteState::resolution(qint64 id) const
{
    return findById(resolutions, id);
}

const JiraSiteState::IssueType *JiraSiteState::issueType(qint64 id) const
{
    return findById(issueTypes, id);
}

const JiraSiteState::LinkType *JiraSiteState::linkType(qint64 id) const
{
    return findById(linkTypes, id);
}

const JiraSiteState::CustomField *JiraSiteState::customField(qint64 id) const
{
    return findById(customFields, id);
}

const JiraSiteState::CustomField *JiraSiteState::customField(CustomField::Kind kind) const
{
    for (const CustomField &field : customFields) {
        if (field.kind == kind)
            return &field;
    }
    return nullptr;
}

const JiraSiteState::Workflow *JiraSiteState::workflow(const QString &name) const
{
    for (const Workflow &workflow : workflows) {
        if (workflow.name == name)
            return &workflow;
    }
    // An unknown name falls back to the first workflow, so null means that there are none at all.
    return workflows.isEmpty() ? nullptr : &workflows.first();
}

JiraSiteState::Project *JiraSiteState::project(qint64 id)
{
    return findById(projects, id);
}

const JiraSiteState::Project *JiraSiteState::project(qint64 id) const
{
    return findById(projects, id);
}

const JiraSiteState::Project *JiraSiteState::projectNamed(const QString &text) const
{
    bool isNumber = false;
    const qint64 id = text.toLongLong(&isNumber);
    for (const Project &project : projects) {
        // The id counts only if the text was a number, since a failed toLongLong gives 0. Unlike
        // in issue(), digits may also match a key or a name; the first project in the list that
        // fits in one of the three ways is taken.
        if ((isNumber && project.id == id) || project.key.compare(text, Qt::CaseInsensitive) == 0
            || project.name.compare(text, Qt::CaseInsensitive) == 0)
            return &project;
    }
    return nullptr;
}

const JiraSiteState::Filter *JiraSiteState::filter(qint64 id) const
{
    return findById(filters, id);
}

JiraSiteState::Board *JiraSiteState::board(qint64 id)
{
    return findById(boards, id);
}

const JiraSiteState::Board *JiraSiteState::board(qint64 id) const
{
    return findById(boards, id);
}

JiraSiteState::Sprint *JiraSiteState::sprint(qint64 id)
{
    return findById(sprints, id);
}

const JiraSiteState::Sprint *JiraSiteState::sprint(qint64 id) const
{
    return findById(sprints, id);
}

const JiraSiteState::Component *JiraSiteState::component(const Project &project, qint64 id) const
{
    return findById(project.components, id);
}

const JiraSiteState::Version *JiraSiteState::version(const Project &project, qint64 id) const
{
    return findById(project.versions, id);
}

const QList<qint64> &JiraSiteState::subtaskIds(qint64 parentId) const
{
    static const QList<qint64> none;
    const auto found = m_subtasks.constFind(parentId);
    return found == m_subtasks.cend() ? none : *found;
}

QList<const JiraSiteState::Link *> JiraSiteState::linksOf(qint64 issueId) const
{
    QList<const Link *> result;
    for (qsizetype index : m_links.value(issueId)) {
        // Positions date from the last updateRelations(); one past the end of a list shortened
        // since then is left out.
        if (index < links.size())
            result.append(&links[index]);
    }
    return result;
}

void JiraSiteState::updateRelations()
{
    m_subtasks.clear();
    m_links.clear();
    for (const Issue &issue : m_issues) {
        if (issue.parentId)
            m_subtasks[issue.parentId].append(issue.id);
    }
    for (qsizetype i = 0; i < links.size(); ++i) {
        m_links[links[i].inwardIssueId].append(i);
        // A link from an issue to itself is entered once, so that linksOf() does not return it
        // twice.
        if (links[i].outwardIssueId != links[i].inwardIssueId)
            m_links[links[i].outwardIssueId].append(i);
    }
}

const JiraSiteState::Sprint *JiraSiteState::currentSprint(const Issue &issue) const
{
    // The last entry is tried first: with sprintIds 3, 5, 7, where 7 is closed and 5 is not, the
    // result is 5. Ids without a sprint are passed over.
    for (qsizetype i = issue.sprintIds.size() - 1; i >= 0; --i) {
        const Sprint *found = sprint(issue.sprintIds[i]);
        if (found && found->state != u"closed")
            return found;
    }
    return nullptr;
}

const JiraSiteState::Workflow *JiraSiteState::workflow(const Issue &issue) const
{
    const Project *owner = project(issue.projectId);
    // An issue whose project is not found asks with an empty name, which leads to the first
    // workflow unless one has an empty name itself.
    return workflow(owner ? owner->workflowName : QString());
}

QList<JiraSiteState::Transition> JiraSiteState::transitions(const Issue &issue) const
{
    QList<Transition> result;
    const Workflow *flow = workflow(issue);
    if (!flow)
        return result;
    for (const Transition &transition : flow->transitions) {
        // An empty list of source statuses opens the transition to issues in every status.
        if (transition.fromStatusIds.isEmpty() || transition.fromStatusIds.contains(issue.statusId))
            result.append(transition);
    }
    return result;
}

qint64 JiraSiteState::nextId()
{
    // Once, at the first new object: every id the seed or the generator gave (the issues'
    // alone are counted as they are added, and a seed's comments may have larger ones).
    if (!m_idsScanned) {
        m_idsScanned = true;
        const auto consider = [this](qint64 id) { m_lastId = std::max(m_lastId, id); };
        for (const Issue &issue : m_issues) {
            consider(issue.id);
            for (const Comment &comment : issue.comments)
                consider(comment.id);
            for (const Worklog &worklog : issue.worklogs)
                consider(worklog.id);
            for (const Attachment &attachment : issue.attachments)
                consider(attachment.id);
        }
        for (const Link &link : links)
            consider(link.id);
        for (const Sprint &sprint : sprints)
            consider(sprint.id);
        for (const Event &event : events)
            consider(event.id);
        for (const Project &project : projects) {
            for (const Version &version : project.versions)
                consider(version.id);
        }
        // A floor for new ids: if the highest so far is 10250, the first new one is 100001; if it
        // is 120000, 120001. Issues added later still raise the counter through addIssue().
        consider(100000);
    }
    return ++m_lastId;
}

QList<JiraSiteState::StatusCategory> JiraSiteState::defaultStatusCategories()
{
    // The ids do not follow the order of the list, 4 standing before 3, so a category's place says
    // nothing about its id.
    return {
        { 1, QStringLiteral("undefined"), QStringLiteral("medium-gray"), QStringLiteral("No Category") },
        { 2, QStringLiteral("new"), QStringLiteral("blue-gray"), QStringLiteral("To Do") },
        { 4, QStringLiteral("indeterminate"), QStringLiteral("yellow"), QStringLiteral("In Progress") },
        { 3, QStringLiteral("done"), QStringLiteral("green"), QStringLiteral("Done") },
    };
}

QStringList JiraSiteState::permissionKeys()
{
    static const QStringList keys = {
        QStringLiteral("ADD_COMMENTS"), QStringLiteral("ADMINISTER"), QStringLiteral("ADMINISTER_PROJECTS"),
        QStringLiteral("ASSIGNABLE_USER"), QStringLiteral("ASSIGN_ISSUES"), QStringLiteral("BROWSE_PROJECTS"),
        QStringLiteral("BULK_CHANGE"), QStringLiteral("CLOSE_ISSUES"), QStringLiteral("CREATE_ATTACHMENTS"),
        QStringLiteral("CREATE_ISSUES"), QStringLiteral("CREATE_PROJECT"), QStringLiteral("CREATE_SHARED_OBJECTS"),
        QStringLiteral("DELETE_ALL_ATTACHMENTS"), QStringLiteral("DELETE_ALL_COMMENTS"),
        QStringLiteral("DELETE_ALL_WORKLOGS"), QStringLiteral("DELETE_ISSUES"),
        QStringLiteral("DELETE_OWN_ATTACHMENTS"), QStringLiteral("DELETE_OWN_COMMENTS"),
        QStringLiteral("DELETE_OWN_WORKLOGS"), QStringLiteral("EDIT_ALL_COMMENTS"),
        QStringLiteral("EDIT_ALL_WORKLOGS"), QStringLiteral("EDIT_ISSUES"), QStringLiteral("EDIT_OWN_COMMENTS"),
        QStringLiteral("EDIT_OWN_WORKLOGS"), QStringLiteral("LINK_ISSUES"),
        QStringLiteral("MANAGE_GROUP_FILTER_SUBSCRIPTIONS"), QStringLiteral("MANAGE_SPRINTS_PERMISSION"),
        QStringLiteral("MANAGE_WATCHERS"), QStringLiteral("MODIFY_REPORTER"), QStringLiteral("MOVE_ISSUES"),
        QStringLiteral("RESOLVE_ISSUES"), QStringLiteral("SCHEDULE_ISSUES"), QStringLiteral("SET_ISSUE_SECURITY"),
        QStringLiteral("SYSTEM_ADMIN"), QStringLiteral("TRANSITION_ISSUES"), QStringLiteral("USER_PICKER"),
        QStringLiteral("VIEW_DEV_TOOLS"), QStringLiteral("VIEW_READONLY_WORKFLOW"),
        QStringLiteral("VIEW_VOTERS_AND_WATCHERS"), QStringLiteral("WORK_ON_ISSUES"),
    };
    return keys;
}

// Between "b" and "d" the digits are 11 and 13, so the result is "c" (12); with both ends empty, 0
// and 36 give "i" (18). The last digit of a result is always above some other digit, hence never
// "0", and so a later rank can still fit below it.
QString JiraSiteState::rankBetween(const QString &before, const QString &after)
{
    // Digit by digit: the first place where a digit fits strictly between the two ends
    // the new rank; where none fits the prefix is taken over and the next place tried.
    // An empty end stands for the lowest (before) or highest (after) rank.
    QString result;
    for (qsizetype i = 0;; ++i) {
        // Equal ranks end here as well: "a" and "a" give "ai", which is above `before` but not
        // below `after`.
        if (!after.isEmpty() && i >= after.size())
            return before + QLatin1Char('i'); // the two were not in order: below nothing fits
        const int low = i < before.size() ? rankDigit(before[i]) : 0;
        const int high = (!after.isEmpty() && i < after.size()) ? rankDigit(after[i]) : rankBase;
        if (high - low > 1) {
            result.append(QLatin1Char(rankDigits[(low + high) / 2]));
            return result;
        }
        result.append(QLatin1Char(rankDigits[low]));
        // The digits are neighbours. Between "a" and "b", "a" is taken over and the place after
        // it, 0 against 36, gives 18: "ai". Between "az" and "b" the "z" leaves no room and is
        // copied too: "azi".
        if (high > low) {
            // From here on only the lower end binds: anything above it is below the upper.
            for (qsizetype j = i + 1;; ++j) {
                const int next = j < before.size() ? rankDigit(before[j]) : 0;
                if (next < rankBase - 1) {
                    result.append(QLatin1Char(rankDigits[(next + rankBase) / 2]));
                    return result;
                }
                result.append(QLatin1Char(rankDigits[next]));
            }
        }
    }
}

QString JiraSiteState::initialRank(qint64 n)
{
    // "i" and six digits of base 36, 64 steps apart: room for 30 million issues and for
    // ranks between any two neighbours. The last digit is never "0", below which no rank
    // would fit.
    QString digits;
    // 64n + 18 leaves 2 when divided by 4 and a multiple of 36 leaves 0, which is why the last
    // digit is never "0". For n = 0 the rank is "i00000i"; for n = 1 the value is 82 = 2 * 36 +
    // 10, so "i00002a".
    qint64 value = n * 64 + 18;
    // The fixed width, zeros included, makes text order the same as number order. Six digits hold
    // values below 36^6, so n may go from 0 to 34,012,223; beyond that the leading digit is lost
    // and the ranks repeat from the first.
    for (int i = 0; i < 6; ++i) {
        digits.prepend(QLatin1Char(rankDigits[value % rankBase]));
        value /= rankBase;
    }
    return QStringLiteral("i") + digits;
}
