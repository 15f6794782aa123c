/*
 * Shows the issues related to one issue as a section of cards, in one of three forms chosen by the
 * cell type at construction. The constructor makes the lasting parts: the section, and for
 * sub-tasks also the add button and placeholder. Each configure() then throws away the previous
 * cards and group titles and builds new ones from the issue. A click on a card comes back through
 * inlineCardClicked() and goes on to the cell's delegate, as does a click on the add button. The
 * image loader has to be set before configure(), because each card takes it when it is made.
 */
#include "Modules/IssueDetail/Views/Subtasks/IssueDetailRelatedIssuesCellView.h"

#include "IssueCollections/IssueCardTableCellViewModel.h"
#include "IssueCollections/Views/IssueCardInlineView.h"
#include "Model/Issue.h"
#include "Modules/IssueDetail/IssueDetailRelatedIssues.h"
#include "Modules/IssueDetail/Views/IssueDetailCellDelegate.h"
#include "Services/Settings.h"
#include "Services/UserDefaultKeys.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using DataKitStrings::localized;

namespace {

// Any type other than subtasks and parent is treated as linked issues, here, in objectNameOf() and
// in configure() alike; the three have to stay in step.
QString titleOf(IssueDetailCellType type)
{
    switch (type) {
    case IssueDetailCellType::subtasks:
        //% "Sub-tasks"
        return localized(QT_TRID_NOOP("IssueDetailSubtasksTableCellView_title"), "Sub-tasks");
    case IssueDetailCellType::parent:
        //% "Parent"
        return localized(QT_TRID_NOOP("IssueDetailParentTaskTableCellView_title"), "Parent");
    default:
        break;
    }
    //% "Linked issues"
    return localized(QT_TRID_NOOP("IssueDetailIssueLinksTableCellView_title"), "Linked issues");
}

QString objectNameOf(IssueDetailCellType type)
{
    switch (type) {
    case IssueDetailCellType::subtasks:
        return u"IssueDetailSubtasksTableCellView"_s;
    case IssueDetailCellType::parent:
        return u"IssueDetailParentTaskTableCellView"_s;
    default:
        break;
    }
    return u"IssueDetailIssueLinksTableCellView"_s;
}

// A setting with no stored value counts as false, so that detail stays off the cards until it is
// turned on.
bool setting(const QString &key)
{
    return Settings::standard().boolValue(key).value_or(false);
}

} // namespace

IssueDetailRelatedIssuesCellView::IssueDetailRelatedIssuesCellView(IssueDetailCellType type, QWidget *parent)
    : IssueDetailTableCellView(type, parent)
{
    setObjectName(objectNameOf(type));
    if (type == IssueDetailCellType::subtasks) {
        m_create = makeAddButton(u"IssueDetailSubtasksTableCellView.addSubtaskButton"_s,
            //% "Create a sub-task"
            localized(QT_TRID_NOOP("IssueDetailSubtasksTableCellView_createSubtask_tooltip"), "Create a sub-task"));
        // The delegate is looked up at the time of the click, so it may be set after construction;
        // without one the click does nothing.
        connect(m_create, &QToolButton::clicked, this, [this] {
            if (IssueDetailCellDelegate *receiver = delegate.get())
                receiver->createSubtask();
        });
    }
    // The button has to exist before the section that holds it. For parent and linked issues
    // m_create is still null here, and the section gets no button.
    m_content = makeSection(titleOf(type), m_create);
    if (type == IssueDetailCellType::subtasks) {
        //% "No sub-tasks"
        m_placeholder = makePlaceholder(localized(QT_TRID_NOOP("IssueDetailSubtasksTableCellView_no_subtasks"), "No sub-tasks"),
            u"IssueDetailSubtasksTableCellView.noSubtasksTextField"_s);
        m_content->addWidget(m_placeholder);
    }
}

// Adds a card below what the section already holds and records it in m_cards, from which clear()
// later deletes it. The issue must not be null, as its key and summary are read here.
IssueCardInlineView *IssueDetailRelatedIssuesCellView::addCard(Issue *issue, bool showStatus)
{
    auto *card = new IssueCardInlineView(this);
    card->delegate = this;
    card->setImageLoader(m_images);
    // The display settings are read as the card is made, so a changed setting shows after the next
    // configure().
    card->configure(std::make_shared<IssueCardTableCellViewModel>(issue, setting(UserDefaultKeys::issuesShowEpics),
                        setting(UserDefaultKeys::issuesShowLabels), setting(UserDefaultKeys::issuesShowDueDate),
                        setting(UserDefaultKeys::issuesShowPriority)),
        showStatus, false);
    // A sub-task with the key AB-12 gets a name ending in "Subtask.AB-12", which tells the cards
    // apart.
    if (cellType() == IssueDetailCellType::subtasks)
        card->setObjectName(u"IssueDetailSubtasksTableCellView.Subtask."_s + issue->key());
    card->setAccessibleName(issue->key() + u' ' + issue->summary());
    m_content->addWidget(card);
    m_cards.append(card);
    return card;
}

// Deleting a widget also takes it out of its layout, so m_content needs no clean-up. Emptying the
// lists afterwards drops the dangling pointers and makes a second call harmless.
void IssueDetailRelatedIssuesCellView::clear()
{
    qDeleteAll(m_cards);
    m_cards.clear();
    qDeleteAll(m_groupTitles);
    m_groupTitles.clear();
}

void IssueDetailRelatedIssuesCellView::configure(Issue *issue)
{
    clear();
    switch (cellType()) {
    case IssueDetailCellType::subtasks: {
        const QList<Issue *> subtasks = IssueDetailRelatedIssues::subtasks(issue);
        for (Issue *subtask : subtasks)
            addCard(subtask, true);
        // The placeholder exists for the subtasks type alone, so it must not be touched in the
        // other cases.
        m_placeholder->setVisible(subtasks.isEmpty());
        break;
    }
    case IssueDetailCellType::parent:
        if (issue && issue->parent())
            addCard(issue->parent(), false);
        break;
    default:
        // Titles and cards share one layout, so the order of adding is the order on screen: groups
        // of two and one issues give title, card, card, title, card.
        for (const IssueDetailRelatedIssues::LinkGroup &group : IssueDetailRelatedIssues::linkGroups(issue)) {
            auto *title = new QLabel(group.title, this);
            title->setFont(Appearance::font(Appearance::FontFace::semibold, 12));
            // Without this QLabel would guess the format and could render a title that looks like
            // markup.
            title->setTextFormat(Qt::PlainText);
            m_content->addWidget(title);
            m_groupTitles.append(title);
            for (Issue *linked : group.issues)
                addCard(linked, true);
        }
        break;
    }
    updateGeometry();
}

void IssueDetailRelatedIssuesCellView::prepareForReuse()
{
    clear();
}

void IssueDetailRelatedIssuesCellView::inlineCardClicked(Issue *issue)
{
    if (IssueDetailCellDelegate *receiver = delegate.get())
        receiver->openLinkedIssue(issue);
}
