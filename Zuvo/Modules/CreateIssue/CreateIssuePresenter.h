#pragma once

#include "Conversion/MarkdownToJiraMarkupConverter.h"
#include "Modules/CreateIssue/CreateIssueProtocols.h"
#include "Modules/CustomFieldInput/CustomFieldInputProtocols.h"
#include "Modules/List/ListProtocols.h"
#include "Persistence/ObjectRef.h"
#include "Services/Containerable.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class CreateIssuePresenterDelegate;
class CustomField;
class Issue;
class Project;

// The form of the create-issue window. It turns the draft issue into rows (summary,
// description, project, issue type, then the required fields of the chosen issue type by
// name from Z to A, and after a separator the optional ones), keeps what the user enters as
// pending values and the files to attach, checks the required rows, and hands everything to
// the interactor. While the chain runs the window may close: the draft is then kept until
// the chain ends, and deleted only when nothing was created.
class CreateIssuePresenter final : public CreateIssuePresenterProtocol,
                                   public CreateIssueInteractorOutputProtocol,
                                   public CustomFieldInputPresenterDelegate,
                                   public ListPresenterDelegate,
                                   public Containerable,
                                   public std::enable_shared_from_this<CreateIssuePresenter>
{
public:
    using SettingReader = std::function<QVariant(const QString &key)>;
    // Rows whose keys never become custom-field rows.
    static const QStringList &filteredOutCustomFields();
    static QList<CreateIssueCellType> defaultCells();

    CreateIssuePresenter(Issue *issue, SettingReader settings = {});
    ~CreateIssuePresenter() override;

    void setViewController(CreateIssueViewControllerProtocol *viewController, QObject *object);
    CreateIssueViewControllerProtocol *viewController() const;
    void setInteractor(std::shared_ptr<CreateIssueInteractorInputProtocol> interactor)
    {
        m_interactor = std::move(interactor);
    }
    void setWireframe(std::shared_ptr<CreateIssueWireframeProtocol> wireframe) { m_wireframe = std::move(wireframe); }
    void setListPresenter(std::shared_ptr<ListPresenterProtocol> listPresenter)
    {
        m_listPresenter = std::move(listPresenter);
    }
    // Told of the created issue. The delegate may go before the window does; with a lifetime
    // given it is told only while that lives (without one it must outlive the window).
    void setDelegate(CreateIssuePresenterDelegate *delegate, std::weak_ptr<void> lifetime = {});
    // Where the made issue goes when the delegate's lifetime has ended meanwhile (the main
    // window that opened the form was closed): it is shown there rather than nowhere.
    void setDelegateGoneHandler(std::function<void(Issue *)> handler) { m_delegateGone = std::move(handler); }

    // The form.
    const QList<CreateIssueCellType> &cells() const override { return m_cells; }
    const QList<QUrl> &pendingFiles() const override { return m_pendingFiles; }
    ListPresenterProtocol *listPresenter() const override { return m_listPresenter.get(); }
    Issue *issue() const override { return m_issue.get(); }
    const CreateIssueFields &pendingFields() const { return m_pendingFields; }
    // The summary as typed so far (empty when none).
    QString typedSummary() const { return m_pendingFields.value(summaryField()).toString(); }
    const QList<std::shared_ptr<CustomFieldInputPresenterProtocol>> &customFieldInputPresenters() const
    {
        return m_customFieldInputPresenters;
    }
    const std::shared_ptr<CustomFieldInputPresenterProtocol> &projectCustomFieldInputPresenter() const
    {
        return m_projectCustomFieldInputPresenter;
    }
    const std::shared_ptr<CustomFieldInputPresenterProtocol> &issueTypeCustomFieldInputPresenter() const
    {
        return m_issueTypeCustomFieldInputPresenter;
    }
    const std::optional<ZuvoDataKitError> &pendingErrorFromPopulateFunction() const
    {
        return m_pendingErrorFromPopulateFunction;
    }
    bool isSubmitting() const { return m_isSubmitting; }

    void populate() override;
    void viewDidAppear() override;
    CreateIssueCellViewModel viewModel(const CreateIssueCellType &cell) override;
    void textDidChange(const TextViewTableCellViewViewModel &viewModel, const std::optional<QString> &text) override;
    // Files to attach once the issue is made; folders and what is not a readable file are
    // refused, with a message.
    void addPendingFiles(const QList<QUrl> &fileURLs) override;
    void removePendingFile(int index) override;
    void createIssue() override;
    bool hasMentionSuggestions() const override;
    void showMentionSuggestions(const std::optional<QString> &query) override;

    // The row indexes that lack a required value, in the order they are checked.
    QList<int> missingRequiredRows() const;

    // Containerable
    bool hasUnsavedChanges() const override;
    void containerWillClose() override;
    void discardDraft();

    // CreateIssueInteractorOutputProtocol
    void didFail(ConcurrentOperation::Kind kind, const ZuvoDataKitError &error) override;
    void didCreateIssue(Issue *issue, ConcurrentOperation::Kind kind) override;
    void didCreateIssueNotKept(const QString &key, const ZuvoDataKitError &error) override;
    void createMetaDidLoad(qint64 projectId, const std::optional<ZuvoDataKitError> &error) override;

    // CustomFieldInputPresenterDelegate
    Issue *editedIssue() override { return issue(); }
    void customFieldInputDidBeginEditing(CustomField *) override { }
    void customFieldInputDidChangeValue(CustomField *customField, const QVariant &value,
        const IssueField &issueField, CustomFieldInputPresenterProtocol *presenter) override;
    // What a field editor reports: the project and issue-type rows reshape the form.
    void valueDidChange(CustomField *customField, const QVariant &value, const IssueField &issueField);

    // ListPresenterDelegate (the mention list)
    void didSelect(const Listable &item, const IssueField &issueField) override;
    void searchTextDidChange(const QString &, const IssueField &) override { }

private:
    static IssueField summaryField();
    static IssueField descriptionField();

    TextViewTableCellViewViewModel &summaryViewModel();
    TextViewTableCellViewViewModel &descriptionViewModel();
    CreateIssueLocalDataManagerInputProtocol *localDataManager() const;
    // Runs the block on a later turn of the main loop, while the presenter lives.
    void later(std::function<void()> block);
    // Takes the form as it stands as the state it opened with.
    void noteStartingValues();

    std::shared_ptr<CustomFieldInputPresenterProtocol> makeEditor(CustomField *customField,
        const CustomFieldInputStyle &style);
    void makeProjectEditor();
    bool makeIssueTypeEditor(Project *project);
    QList<std::shared_ptr<CustomFieldInputPresenterProtocol>> makeFieldEditors(const QList<CustomField *> &fields);
    int firstRow(CreateIssueCellType::Kind kind) const;

    // The project changed: the issue type, the fields and their values belong to the old one.
    void forgetProject();
    void forgetIssueType();
    void projectDidChange(const QVariant &value);
    void issueTypeDidChange(const QVariant &value);
    void storeValue(const QVariant &value, const IssueField &issueField);
    QString markdownToJiraIfEnabled(const QString &text) const;
    void notifyDelegate(Issue *issue);
    // The end of a submission the site made an issue of: the parent of a sub-task is told,
    // then the delegate; the view to show the outcome in, none once the window has closed.
    CreateIssueViewControllerProtocol *endSubmissionOnTheSite(Issue *parent, const std::function<void()> &tellDelegate);
    // The window has gone and the chain has ended: what the window left is tidied away.
    void finishAfterClose();
    void deleteProjectFields();
    void showRefusedFiles();

    QPointer<QObject> m_viewControllerObject;
    CreateIssueViewControllerProtocol *m_viewController = nullptr;
    std::shared_ptr<CreateIssueInteractorInputProtocol> m_interactor;
    std::shared_ptr<CreateIssueWireframeProtocol> m_wireframe;
    std::shared_ptr<ListPresenterProtocol> m_listPresenter;
    CreateIssuePresenterDelegate *m_delegate = nullptr;
    std::weak_ptr<void> m_delegateLifetime;
    bool m_delegateHasLifetime = false;
    std::function<void(Issue *)> m_delegateGone;
    ObjectRef<Issue> m_issue;
    const Issue *m_heldDraft = nullptr;
    std::optional<TextViewTableCellViewViewModel> m_issueSummaryTableCellViewModel;
    std::optional<TextViewTableCellViewViewModel> m_issueDescriptionTableCellViewModel;
    QList<std::shared_ptr<CustomFieldInputPresenterProtocol>> m_customFieldInputPresenters;
    std::shared_ptr<CustomFieldInputPresenterProtocol> m_projectCustomFieldInputPresenter;
    std::shared_ptr<CustomFieldInputPresenterProtocol> m_issueTypeCustomFieldInputPresenter;
    MarkdownToJiraMarkupConverter m_markdownConverter;
    SettingReader m_settings;
    CreateIssueFields m_pendingFields;
    QList<QUrl> m_pendingFiles;
    // The filled values and the files the form opened with.
    CreateIssueFields m_startingFields;
    QList<QUrl> m_startingFiles;
    QList<CreateIssueCellType> m_cells;
    std::optional<ZuvoDataKitError> m_pendingErrorFromPopulateFunction;
    // The project rows' own fields, deleted when the window goes.
    QList<ObjectRef<CustomField>> m_projectFields;
    // The chain is running: from a passed check until its outcome.
    bool m_isSubmitting = false;
    // The site made the issue though the store could not keep it: nothing is sent again.
    bool m_createdOnSite = false;
    bool m_windowClosed = false;
    bool m_hasAppeared = false;
    // Projects whose create metadata was asked of the server while this window is open.
    QSet<qint64> m_createMetaRequested;
    // Files refused as attachments, not told of yet.
    QStringList m_refusedFiles;
    // Errors of the steps after a successful creation, shown once the chain has ended.
    QList<ZuvoDataKitError> m_laterStepErrors;
    // Keeps the module (and so its queue) while the chain runs after the window closed.
    std::shared_ptr<CreateIssuePresenter> m_keepAlive;
    // Guards the later blocks.
    QObject m_guard;
};
