/*
 * Holds the state behind the query builder's save button and supplies the values its fields offer.
 * Each edit of the rows or the name is stored and the button is set again through the view
 * controller, if it still exists. Values are fetched from the interactor's context on each
 * request, without a cache. Saving turns the rows into text, wraps it in a query and passes it to
 * the delegate method for the mode.
 */
#include "Modules/CreateQuery/CreateQueryPresenter.h"

#include "Conversion/Query.h"
#include "Model/Epic.h"
#include "Model/IssueType.h"
#include "Model/Project.h"
#include "Model/Sprint.h"
#include "Model/User.h"
#include "Model/Version.h"
#include "Modules/CreateQuery/CreateQueryPresenterDelegate.h"
#include "Modules/CreateQuery/QueryPredicateText.h"
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarInteractor.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/LogCategories.h"

namespace {

// No value means that there is no context or the fetch failed; an empty list means that the fetch
// worked and found nothing.
template<class T> std::optional<QList<T *>> all(ManagedObjectContext *context)
{
    if (!context)
        return std::nullopt;
    auto found = T::findAll(*context);
    if (!found)
        return std::nullopt;
    return found.value();
}

// Pairs each object with the text returned by the given member function. A missing list becomes an
// empty one here, so the difference between failed and empty ends at this point.
template<class T, class Name>
QList<QueryProperty::ListItem> items(const std::optional<QList<T *>> &objects, Name name)
{
    QList<QueryProperty::ListItem> list;
    for (T *object : objects.value_or(QList<T *>()))
        list.append({object, (object->*name)()});
    return list;
}

std::optional<QList<User *>> distinctUsers(ManagedObjectContext *context)
{
    const auto found = all<User>(context);
    if (!found)
        return std::nullopt;
    return QuickFiltersTitlebarInteractor::distinctUsers(*found);
}

} // namespace

CreateQueryPresenter::CreateQueryPresenter(Mode mode) : m_mode(mode) { }

CreateQueryPresenter::~CreateQueryPresenter()
{
    traceDeinit("CreateQueryPresenter");
}

// Both arguments must stand for the same object: the QPointer tells when it is destroyed, which
// the plain protocol pointer cannot.
void CreateQueryPresenter::setViewController(CreateQueryViewControllerProtocol *viewController, QObject *object)
{
    m_viewController = viewController;
    m_viewControllerObject = object;
}

CreateQueryViewControllerProtocol *CreateQueryPresenter::viewController() const
{
    return m_viewControllerObject ? m_viewController : nullptr;
}

ManagedObjectContext *CreateQueryPresenter::context() const
{
    return m_interactor ? m_interactor->mainManagedObjectContext() : nullptr;
}

// The save button

void CreateQueryPresenter::predicateDidChange(const QueryPredicateRow &root)
{
    // Only the count and the flag are kept, not the rows, so the editor must report every change
    // and pass the rows again to save.
    m_predicateNumberOfRows = root.rowCount();
    m_hasCondition = root.hasCondition();
    updateSaveButton();
}

void CreateQueryPresenter::updateFilterName(const QString &name)
{
    m_filterName = name;
    updateSaveButton();
}

bool CreateQueryPresenter::isSaveEnabled() const
{
    // The count starts at 1 and the flag at false, so saving is off until the editor reports. A
    // count of 2 with a condition and the name "Bugs" turns it on; clearing the name turns it off
    // again.
    return m_predicateNumberOfRows >= 2 && m_hasCondition && !m_filterName.isEmpty();
}

void CreateQueryPresenter::updateSaveButton()
{
    if (CreateQueryViewControllerProtocol *controller = viewController())
        controller->setSaveButtonEnabled(isSaveEnabled());
}

// The fields' values

std::optional<QList<User *>> CreateQueryPresenter::users() const
{
    return distinctUsers(context());
}

std::optional<QList<Sprint *>> CreateQueryPresenter::sprints() const
{
    return all<Sprint>(context());
}

std::optional<QList<Project *>> CreateQueryPresenter::projects() const
{
    return all<Project>(context());
}

std::optional<QList<IssueType *>> CreateQueryPresenter::issueTypes() const
{
    return all<IssueType>(context());
}

std::optional<QList<Epic *>> CreateQueryPresenter::epics() const
{
    return all<Epic>(context());
}

std::optional<QList<Version *>> CreateQueryPresenter::versions() const
{
    return all<Version>(context());
}

QList<QueryProperty> CreateQueryPresenter::properties() const
{
    return properties(context());
}

QList<QueryProperty> CreateQueryPresenter::properties(ManagedObjectContext *context)
{
    using Case = QueryProperty::Case;
    // The leading colons are needed because the local list is also called all and hides the
    // template. The value lists are passed by position: versions, users, epics, projects, sprints,
    // issue types. Without a context the fields still come, with empty lists.
    const QList<QueryProperty> all = QueryProperty::allCases(items(::all<Version>(context), &Version::name),
        items(distinctUsers(context), &User::displayName), items(::all<Epic>(context), &Epic::name),
        items(::all<Project>(context), &Project::name), items(::all<Sprint>(context), &Sprint::name),
        items(::all<IssueType>(context), &IssueType::name));
    QList<QueryProperty> shown;
    for (const QueryProperty &property : all) {
        switch (property.propertyCase()) {
        case Case::issueLinkInward:
        case Case::issueLinkOutward:
        case Case::issueLinkTypeInward:
        case Case::issueLinkTypeOutward:
            break;
        // A case not named above is shown, so a newly added field appears in the editor by itself.
        default:
            shown.append(property);
        }
    }
    return shown;
}

// Saving and cancelling

void CreateQueryPresenter::save(const QString &name, const QueryPredicateRow &root)
{
    // Rows that give no text end the save silently, with no call to the delegate. The name is the
    // argument, not the stored filter name, and isSaveEnabled is not consulted here.
    const QString text = QueryPredicateText::serialize(root);
    if (!m_delegate || text.isEmpty())
        return;
    const Query query(text);
    if (m_mode == Mode::quickFilter)
        m_delegate->saveQuickFilter(name, query);
    else
        m_delegate->saveIssueList(name, query);
}

// The delegate is a plain pointer, so it must outlive the presenter or be reset to null.
void CreateQueryPresenter::cancel()
{
    if (m_delegate)
        m_delegate->createQueryDidClose();
}
