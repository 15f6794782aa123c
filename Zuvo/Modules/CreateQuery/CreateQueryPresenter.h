#pragma once

#include "Conversion/QueryProperty.h"
#include "Modules/CreateQuery/CreateQueryProtocols.h"
#include "Modules/CreateQuery/QueryPredicateRow.h"
#include "Services/Containerable.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class CreateQueryPresenterDelegate;
class Epic;
class IssueType;
class Project;
class Sprint;
class User;
class Version;

// The query builder: a sheet in which the user names a query and builds it from rows of
// fields, operators and values, for a new issue list or a new quick filter. It stores
// nothing itself: saving hands the name and the stored query text, written from the rows,
// to the delegate, which makes the list or the quick filter and ends the sheet.
class CreateQueryPresenter final : public Containerable
{
public:
    enum class Mode { issueList, quickFilter };

    explicit CreateQueryPresenter(Mode mode);
    ~CreateQueryPresenter() override;

    Mode mode() const { return m_mode; }
    // The view controller is held until its object is destroyed.
    void setViewController(CreateQueryViewControllerProtocol *viewController, QObject *object);
    CreateQueryViewControllerProtocol *viewController() const;
    QObject *viewControllerObject() const { return m_viewControllerObject; }
    void setInteractor(std::shared_ptr<CreateQueryInteractorInputProtocol> interactor)
    {
        m_interactor = std::move(interactor);
    }
    void setDelegate(CreateQueryPresenterDelegate *delegate) { m_delegate = delegate; }
    CreateQueryPresenterDelegate *delegate() const { return m_delegate; }

    // What the editor and the name field report; each updates the save button.
    void predicateDidChange(const QueryPredicateRow &root);
    void updateFilterName(const QString &name);
    const QString &filterName() const { return m_filterName; }
    int predicateNumberOfRows() const { return m_predicateNumberOfRows; }
    // A name (blanks count) and a condition among at least two rows.
    bool isSaveEnabled() const;

    // The values the fields offer, from the store's main context; none without one.
    std::optional<QList<User *>> users() const;
    std::optional<QList<Sprint *>> sprints() const;
    std::optional<QList<Project *>> projects() const;
    std::optional<QList<IssueType *>> issueTypes() const;
    std::optional<QList<Epic *>> epics() const;
    std::optional<QList<Version *>> versions() const;
    // The fields of the editor, in catalogue order, with their value lists; the four
    // directions of issue links are left out (a link condition covers both).
    QList<QueryProperty> properties() const;
    // The same over the values of a context (the search's query editor offers them too).
    static QList<QueryProperty> properties(ManagedObjectContext *context);

    // The rows' stored query text goes to the delegate as a list or a quick filter.
    void save(const QString &name, const QueryPredicateRow &root);
    void cancel();

    // Containerable: closing the sheet never asks.
    bool hasUnsavedChanges() const override { return false; }
    void containerWillClose() override { }

private:
    ManagedObjectContext *context() const;
    void updateSaveButton();

    Mode m_mode;
    QPointer<QObject> m_viewControllerObject;
    CreateQueryViewControllerProtocol *m_viewController = nullptr;
    std::shared_ptr<CreateQueryInteractorInputProtocol> m_interactor;
    CreateQueryPresenterDelegate *m_delegate = nullptr;
    QString m_filterName;
    int m_predicateNumberOfRows = 1;
    bool m_hasCondition = false;
};
