#pragma once

// The seams between the parts of the inline new-issue row: a summary, a project, an issue
// type and the required fields of the two, collected for the board column or the backlog
// that shows the row and creates the issue.

#include "Services/ErrorHandler.h"
#include "Support/ZuvoDataKitError.h"

#include <QList>

#include <memory>

class CustomField;
class CustomFieldInputPresenterProtocol;
class Issue;
class ManagedObjectContext;
class Project;
class QObject;

// The row's view controller, as its presenter drives it.
class NewIssueTableCellViewControllerProtocol : public ErrorHandler
{
public:
    // Keeps in the row only the editor views of these view controllers, in this order.
    virtual void setCustomFieldViews(const QList<QObject *> &editorViewControllers) = 0;
    // Adds an editor's view under the others.
    virtual void addCustomFieldView(QObject *editorViewController) = 0;
    virtual void setSummaryText(const QString &text) = 0;
    virtual void showProgress(bool show) = 0;
    virtual void focusSummary() = 0;
};

class NewIssueTableCellLocalDataManagerInputProtocol
{
public:
    virtual ~NewIssueTableCellLocalDataManagerInputProtocol() = default;

    virtual ManagedObjectContext *mainManagedObjectContext() const = 0;
    // The project editor's own field, one option per project in the given order; none for
    // no projects. Unsaved; deleteProjectCustomField takes it away.
    virtual CustomField *makeProjectCustomField(const QList<Project *> &projects) = 0;
    virtual void deleteProjectCustomField(CustomField *field) = 0;
};

class NewIssueTableCellLocalDataManagerOutputProtocol
{
public:
    virtual ~NewIssueTableCellLocalDataManagerOutputProtocol() = default;
};

class NewIssueTableCellRemoteDataManagerInputProtocol
{
public:
    virtual ~NewIssueTableCellRemoteDataManagerInputProtocol() = default;
};

class NewIssueTableCellRemoteDataManagerOutputProtocol
{
public:
    virtual ~NewIssueTableCellRemoteDataManagerOutputProtocol() = default;
};

class NewIssueTableCellInteractorInputProtocol
{
public:
    virtual ~NewIssueTableCellInteractorInputProtocol() = default;

    virtual NewIssueTableCellLocalDataManagerInputProtocol *localDataManager() const = 0;
};

class NewIssueTableCellInteractorOutputProtocol
{
public:
    virtual ~NewIssueTableCellInteractorOutputProtocol() = default;
};

// What the presenter needs built by the widgets' side: field editors.
class NewIssueTableCellWireframeProtocol
{
public:
    virtual ~NewIssueTableCellWireframeProtocol() = default;

    virtual DataKitResult<std::shared_ptr<CustomFieldInputPresenterProtocol>> makeFieldEditor(
        CustomField *customField, Issue *issue)
        = 0;
};
