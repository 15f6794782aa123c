/*
 * Turns one issue of the store into the rows of the detail view and carries the user's commands to
 * the site. A command checks the shown issue, changes local state, asks for a row redraw and calls
 * the interactor; the outcome comes back later through the DidSucceed and DidFail overrides, which
 * name the issue by pointer, id or key. The issue, the pending edits, the row view models and the
 * loader count are shared by the definitions in several .cpp files. The view controller,
 * interactor and delegate are set after construction and may be null, so calls to them are
 * guarded.
 */
#pragma once

#include "Modules/AddWorklog/AddWorklogProtocols.h"
#include "Modules/IssueDetail/IssueDetailAttachmentsTableCellViewModel.h"
#include "Modules/IssueDetail/IssueDetailCommentsTableCellViewModel.h"
#include "Modules/IssueDetail/IssueDetailDescriptionTableCellViewModel.h"
#include "Modules/IssueDetail/IssueDetailDetailsTableCellViewModel.h"
#include "Modules/IssueDetail/IssueDetailFieldEditor.h"
#include "Modules/IssueDetail/IssueDetailPickList.h"
#include "Modules/IssueDetail/IssueDetailPresenterProtocol.h"
#include "Modules/IssueDetail/IssueDetailProtocols.h"
#include "Modules/IssueDetail/IssueDetailSummaryTableCellViewViewModel.h"
#include "Modules/IssueDetail/IssueDetailTimeTrackingTableCellViewModel.h"
#include "Modules/IssueDetail/IssueDetailToolbarTableCellViewModel.h"
#include "Modules/IssueDetail/IssueDetailTypeCommentTableCellViewModel.h"
#include "Modules/TimeTrackingSetEstimate/TimeTrackingSetEstimateProtocols.h"
#include "Persistence/ManagedObject.h"
#include "Persistence/ObjectRef.h"
#include "Services/Debouncer.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

class IssueTransition;
struct ObjectsDidChangeNotification;

// The issue detail: one issue of the store as rows, shown at once from the store and
// refreshed from the site behind it. Edits wait among the pending fields until the site
// confirms them; changes of the store that arrive meanwhile show a banner rather than
// overwrite what is being typed.
// Its definitions, by concern: IssueDetailPresenter.cpp (assembly, state, rows),
// IssueDetailPresenterShowing.cpp (view models, showing and refreshing an issue or event),
// IssueDetailPresenterFieldEdits.cpp (pending fields and saving), IssueDetailPresenterActions.cpp,
// IssueDetailPresenterChangeObservation.cpp (store changes, the outdated banner),
// IssueDetailPresenterRequestResults.cpp (the site's answers, the dialogs' reports) and
// IssueDetailPresenterPickers.cpp (pick lists, mentions, field editor callbacks).
class IssueDetailPresenter final : public IssueDetailPresenterProtocol,
                                   public IssueDetailInteractorOutputProtocol,
                                   public IssueDetailFieldEditorDelegate,
                                   public IssueDetailPickListDelegate,
                                   public AddWorklogPresenterDelegate,
                                   public TimeTrackingSetEstimatePresenterDelegate,
                                   public std::enable_shared_from_this<IssueDetailPresenter>
{
public:
    // The description, comments, typed comment, attachments and details view models are made here,
    // before any issue is shown. isEditing() and hasUnsavedChanges() dereference them without a
    // check, so these pointers must stay non-null from construction on.
    explicit IssueDetailPresenter(bool isIssueWindowable);
    // Deletes the view controller object through a QPointer: if the window has destroyed it
    // already, the pointer reads null and the delete does nothing.
    ~IssueDetailPresenter() override;

    // Assembly
    void setViewController(IssueDetailViewControllerProtocol *viewController, QObject *viewControllerObject);
    // Without an interactor there is no account service, so hostname() and issueWebURL() give
    // nothing, and storedIssue() can find only the issue already shown.
    void setInteractor(std::shared_ptr<IssueDetailInteractorInputProtocol> interactor) { m_interactor = std::move(interactor); }
    void setPickList(std::shared_ptr<IssueDetailPickList> pickList) { m_pickList = std::move(pickList); }
    void setFieldEditorFactory(std::shared_ptr<IssueDetailFieldEditorFactory> factory) { m_fieldEditors = std::move(factory); }
    // The module is held as a shared_ptr<void>, which still runs the deleter of the real type, so
    // the presenter can keep a dialog alive without knowing its class. The view controller beside
    // it is a plain pointer and adds no ownership.
    void setAddWorklogModule(IssueDetailChildModule module) { m_addWorklog = std::move(module); }
    void setSetEstimateModule(IssueDetailChildModule module) { m_setEstimate = std::move(module); }
    void setPullRequestsModule(IssueDetailChildModule module) { m_pullRequests = std::move(module); }

    // The same view controller that viewController() gives as a QObject, here through its
    // interface. It is null before setViewController() and again once that object is destroyed.
    IssueDetailViewControllerProtocol *viewControllerProtocol() const { return m_viewController; }
    IssueDetailInteractorInputProtocol *interactor() const { return m_interactor.get(); }
    IssueDetailPickList *pickList() const { return m_pickList.get(); }
    const IssueDetailChildModule &addWorklogModule() const { return m_addWorklog; }
    const IssueDetailChildModule &setEstimateModule() const { return m_setEstimate; }
    const IssueDetailChildModule &pullRequestsModule() const { return m_pullRequests; }
    bool isIssueWindowable() const { return m_isIssueWindowable; }
    Event *event() const { return m_event; }

    // The view has loaded: the presenter follows the store from now on.
    void viewDidLoad();
    // The view is on screen again: what changed meanwhile is drawn.
    void viewDidAppear();

    // Rows
    QList<IssueDetailCellType> cellTypes() const;
    IssueDetailSummaryTableCellViewViewModel summaryViewModel() const { return m_summary; }
    // Built afresh from the issue at each call and kept nowhere, so toggleFlag() and toggleWatch()
    // need only change the issue and reload the row. Without an issue only isWindowable is filled
    // in.
    IssueDetailToolbarTableCellViewModel toolbarViewModel() const;
    // Handed out as a shared object, not a copy: isEditing() reads the isEditing flag of this very
    // view model. Replacing it while an edit is open would make the edit look finished.
    const std::shared_ptr<IssueDetailDescriptionTableCellViewModel> &descriptionViewModel() const { return m_description; }
    const std::shared_ptr<IssueDetailCommentsTableCellViewModel> &commentsViewModel() const { return m_comments; }
    const std::shared_ptr<IssueDetailTypeCommentTableCellViewModel> &typeCommentViewModel() const { return m_typeComment; }
    const std::shared_ptr<IssueDetailAttachmentsTableCellViewModel> &attachmentsViewModel() const { return m_attachments; }
    IssueDetailTimeTrackingTableCellViewModel timeTrackingViewModel() const { return m_timeTracking; }
    // The field editors are made when the row first asks for them.
    const std::shared_ptr<IssueDetailDetailsTableCellViewModel> &detailsViewModel();
    // Asks the view to draw the rows again and rebuilds nothing. For a row whose view model is
    // stored here, the model has to be brought up to date first, as addAttachments() does with
    // updateViewModels().
    void reloadCells(const QList<IssueDetailCellType> &types);
    void updateViewModels(const QList<IssueDetailCellType> &types, bool resetAllPrototypes);
    const QList<std::shared_ptr<IssueDetailFieldEditor>> &customFieldInputPresenters();
    QList<std::shared_ptr<IssueDetailFieldEditor>> makeRequiredFieldInputPresenters(Issue *issue);
    QList<std::shared_ptr<IssueDetailFieldEditor>> makeAllFieldInputPresenters(Issue *issue);
    // The fields the all-fields list edits, in order (required ones first).
    static QList<CustomField *> editableFields(const Issue *issue);

    // Field edits
    const IssueDetailFields &pendingUpdatedFields() const { return m_pending; }
    void setPendingField(const IssueField &field, const std::optional<QVariant> &value);
    void summaryDidChange(const std::optional<QString> &summary);
    void saveSummary();
    void beginDescriptionEditing();
    void descriptionTextDidChange(const QString &text);
    void saveDescription();
    void cancelDescriptionEditing();
    QString descriptionTextForEditing() const;
    std::optional<QString> descriptionTextForSaving() const;
    void saveFields();
    // The bottom bar: save commits every editor, then sends; cancel drops every edit.
    void saveFieldEdits();
    void cancelFieldEdits();
    void loadAssignableUsers();
    bool searchMentionUsers(const QString &query, IssueDetailCellType type);
    void closePopover();
    QList<IssueDetailUserRow> makeTransitionItems() const;
    // Works from the transitions it is given and needs no presenter, unlike the overload without
    // arguments.
    static QList<IssueDetailUserRow> makeTransitionItems(const QList<IssueTransition *> &transitions);

    // Actions
    void addComment(const QString &text);
    void addAttachments(const QList<QUrl> &fileURLs);
    void showTimeTrackingHistory();
    void hideTimeTrackingHistory();
    void viewOnline();
    void copyLink();
    void commentsHeightDidChange();
    void typedCommentDidChange(const QString &text);
    void descriptionHeightDidChange();
    void deleteIssue();
    void openLinkedIssue(Issue *issue);
    void openInNewWindow();
    QString deleteConfirmationText() const;

    // Change observation
    const QSet<QString> &updatedIssueAttributesSinceReload() const { return m_updatedAttributes; }
    void issueDidChange(const QSet<QString> &keys);
    static QList<IssueDetailCellType> cellTypes(const QSet<QString> &changedKeys);
    bool isOutdated() const { return m_isOutdated; }

    // Request results helpers
    ZuvoDataKitError errorWithFieldNames(const ZuvoDataKitError &error);
    void refetchIssue(IssueDetailCompletion completion);

    // IssueDetailPresenterProtocol
    QObject *viewController() const override { return m_viewControllerObject; }
    Issue *issue() const override { return m_issue; }
    IssueDetailPresenterDelegate *delegate() const override { return m_delegate; }
    void setDelegate(IssueDetailPresenterDelegate *delegate) override { m_delegate = delegate; }
    void setIssue(Issue *issue) override;
    void showEvent(Event *event) override;
    void debounceSelectEvent(Event *event) override;
    bool cancelPendingEvent() override;
    // How long a selection of events must rest before one is shown: 300 ms. As a static constexpr
    // member it is implicitly inline and needs no definition in a .cpp file.
    static constexpr std::chrono::milliseconds selectEventDelay { 300 };
    bool allCustomFieldsAreVisible() const override { return m_allCustomFieldsAreVisible; }
    void showAllFields() override;
    void reloadAllCells() override;
    void assignToMe() override;
    void toggleFlag() override;
    void toggleWatch() override;
    void createSubtask() override;
    void cloneIssue() override;
    void refresh(bool showLoader) override;
    std::optional<QString> clipboardText() const override;
    std::optional<QUrl> issueWebURL() const override;
    void showAssigneePickerFromMenu() override;
    void showAddWorklogFromMenu() override;
    void focusCommentField() override;
    void showAddAttachmentPanel() override;
    void showDeleteIssueAlert() override;
    // True for a typed comment with something other than white space, for pending fields, for an
    // open description editor and for field typing not yet committed. A comment of blanks and line
    // breaks alone does not count, which matches addComment(), where such text is not sent.
    bool hasUnsavedChanges() const override;
    // Field edits, the description and the typed comment each go by their own route, so one call
    // can start several requests. The comment is skipped while one for the same issue is being
    // sent; otherwise a second call before the answer would post it twice.
    void saveUnsavedChanges() override;
    // A comment on its way counts twice, by its loader showing and by its issue's id in
    // m_sendingComments. The id matters when there is no delegate: showLoader() then counts
    // nothing, and the set alone reports the sending.
    bool isSaving() const override;
    void containerWillClose() override { }

    // IssueDetailInteractorOutputProtocol
    void fetchIssueDidSucceed(Issue *issue, const IssueDetailCompletion &completion) override;
    void fetchIssueDidFail(const ZuvoDataKitError &error) override;
    void fetchUsersDidSucceed(const QList<IssueDetailUserRow> &items, const std::optional<QString> &query,
        const IssueField &issueField) override;
    void fetchUsersDidFail(const ZuvoDataKitError &error) override;
    void updateIssueDidSucceed(qint64 issueId, const IssueDetailFields &updatedFields) override;
    void updateIssueDidFail(qint64 issueId, const ZuvoDataKitError &error) override;
    void transitionIssueDidSucceed(qint64 issueId, qint64 transitionId) override;
    void transitionIssueDidFail(qint64 issueId, const ZuvoDataKitError &error) override;
    void addCommentDidSucceed(qint64 issueId) override;
    void addCommentDidFail(qint64 issueId, const ZuvoDataKitError &error) override;
    void addAttachmentsDidSucceed(Issue *issue, int numberOfFiles) override;
    void addAttachmentsDidFail(qint64 issueId, const ZuvoDataKitError &error, int numberOfFiles) override;
    void setFlagDidSucceed(qint64 issueId) override;
    void setFlagDidFail(qint64 issueId, const ZuvoDataKitError &error) override;
    void watchIssueDidSucceed(qint64 issueId) override;
    void watchIssueDidFail(qint64 issueId, const ZuvoDataKitError &error) override;
    void deleteIssueDidSucceed(qint64 issueId, const QString &issueKey) override;
    void deleteIssueDidFail(const ZuvoDataKitError &error) override;

    // IssueDetailFieldEditorDelegate
    Issue *editedIssue() const override { return m_issue; }
    void customFieldInputDidBeginEditing(CustomField *customField) override;
    void customFieldInputDidChangeValue(CustomField *customField, const QVariant &value, const IssueField &issueField,
        IssueDetailFieldEditor *editor) override;

    // IssueDetailPickListDelegate
    void didSelect(const QVariant &object, const IssueField &issueField) override;
    // The field given to the pick list's show() comes back with each report, which tells apart the
    // uses of the one list, such as assignees and transitions.
    void searchTextDidChange(const QString &text, const IssueField &issueField) override;

    // AddWorklogPresenterDelegate
    Issue *issueForAddWorklog() const override { return m_issue; }
    void addWorklogDidSucceed(const QString &issueKey) override;
    // Only passes the error on to the view; no loader showing is taken back here, because this
    // failure belongs to the dialog and not to a showing counted in m_loaderShowings.
    void addWorklogDidFail(const ZuvoDataKitError &error) override { showError(error); }

    // TimeTrackingSetEstimatePresenterDelegate
    Issue *issueForSetEstimate() const override { return m_issue; }
    void setEstimateDidSucceed(qint64 issueId) override;
    void setEstimateDidFail(const ZuvoDataKitError &error) override { showError(error); }

private:
    QList<std::shared_ptr<IssueDetailFieldEditor>> makeFieldInputPresenters(Issue *issue, const QList<CustomField *> &fields);
    // Hands the error to the view controller. Without one the error is dropped, not kept for
    // later.
    void showError(const ZuvoDataKitError &error);
    // Counts a showing only when there is a delegate to show it. A reset sets the count to 1
    // whatever it was: after three showings and a reset, one hideLoader() brings it to 0 and a
    // second does nothing.
    void showLoader(bool reset);
    // Each showLoader(false) needs one matching call when its request ends, and a command that
    // finds no interactor makes that call itself. A showing left over would keep isSaving() true.
    void hideLoader();
    // False when no issue is shown, whatever the id. Answers can arrive after the user has moved
    // to another issue, so compare ids before touching rows.
    bool isShown(qint64 issueId) const;
    void endCommentSendingOfIssueNoLongerShown();
    // Gives the shown issue without asking the store, otherwise looks in the main context. A
    // failed search and a missing context both end as null, so callers cannot tell them apart and
    // must check the result.
    Issue *storedIssue(qint64 issueId) const;
    void askForPullRequests(qint64 issueId);
    // After a dialog's write: the issue is fetched again, and its time tracking redrawn
    // when it is the one shown.
    void refetchTimeTracking(const QString &issueKey);
    void rebuildAfterFetch();
    void toggleDidFail(qint64 issueId, const ZuvoDataKitError &error, bool isFlag);
    void adjustUploads(qint64 issueId, int change);
    // Leaves out the typed comment, which hasUnsavedChanges() adds. The three conditions are
    // separate because typing in a field editor or in the description need not have reached
    // m_pending yet.
    bool isEditing() const;
    // Read from the settings at each call, so a changed setting applies to the next comment. A
    // setting never stored counts as off.
    bool isMarkdownEnabled() const;
    std::optional<QString> hostname() const;
    std::shared_ptr<AccountManagerService> accountService() const;
    void objectsDidChange(const ObjectsDidChangeNotification &note);
    void relatedIssueDidChange(const QVariantMap &userInfo, const QString &key);
    void postRelatedNotifications(const QSet<QString> &keys);
    static IssueField field(CustomFieldSystem system);
    // Made from a non-updatable key with a string value type, not from a system field as field()
    // does.
    static IssueField transitionField();
    // The user-info key of the sub-task and parent notifications: the id of the issue they name.
    static inline const QString issueIdKey = QStringLiteral("issueId");

    const bool m_isIssueWindowable;
    // The interface pointer cannot notice the object's end by itself; the connection made in
    // setViewController() sets it to null. Test it before each use.
    IssueDetailViewControllerProtocol *m_viewController = nullptr;
    QPointer<QObject> m_viewControllerObject;
    std::shared_ptr<IssueDetailInteractorInputProtocol> m_interactor;
    std::shared_ptr<IssueDetailPickList> m_pickList;
    std::shared_ptr<IssueDetailFieldEditorFactory> m_fieldEditors;
    IssueDetailChildModule m_addWorklog;
    IssueDetailChildModule m_setEstimate;
    IssueDetailChildModule m_pullRequests;
    // Not owned and not watched: nothing here clears it when the delegate goes away, so its owner
    // has to call setDelegate() with null or another delegate before that.
    IssueDetailPresenterDelegate *m_delegate = nullptr;
    // The window's loader showings of this presenter not hidden yet.
    int m_loaderShowings = 0;

    Issue *m_issue = nullptr;
    ObjectId m_issueObjectID;
    Event *m_event = nullptr;
    // Any entry here makes isEditing() true, so a field left behind after its save would keep the
    // issue marked as unsaved.
    IssueDetailFields m_pending;
    // The editors behind the details row. showAllFields() builds m_details from this same list, so
    // the two have to be replaced together.
    QList<std::shared_ptr<IssueDetailFieldEditor>> m_editors;
    bool m_allCustomFieldsAreVisible = false;
    // A field editor holds typing that is not committed yet.
    bool m_fieldEditorIsEditing = false;
    QSet<QString> m_updatedAttributes;
    bool m_isOutdated = false;
    std::optional<IssueField> m_lastIssueFieldRequestingUsers;
    std::optional<QString> m_lastSearchRequestingUsers;
    // Files still uploading, per issue.
    QHash<qint64, int> m_uploads;
    // The value each issue's last flag or watch toggle asked the site for.
    QHash<qint64, bool> m_requestedFlags;
    // A second toggle before the first answer overwrites the entry: watching switched on and then
    // off leaves false, the last value asked for.
    QHash<qint64, bool> m_requestedWatching;
    // The comment being sent, per issue.
    QSet<qint64> m_sendingComments;
    // Empty after construction. What waits is an ObjectRef and not a bare Event pointer, since the
    // store can change before the delay is over.
    std::unique_ptr<Debouncer<ObjectRef<Event>>> m_debounceSelectEvent;

    IssueDetailSummaryTableCellViewViewModel m_summary;
    std::shared_ptr<IssueDetailDescriptionTableCellViewModel> m_description;
    std::shared_ptr<IssueDetailCommentsTableCellViewModel> m_comments;
    std::shared_ptr<IssueDetailTypeCommentTableCellViewModel> m_typeComment;
    std::shared_ptr<IssueDetailAttachmentsTableCellViewModel> m_attachments;
    IssueDetailTimeTrackingTableCellViewModel m_timeTracking;
    std::shared_ptr<IssueDetailDetailsTableCellViewModel> m_details;
    // Cleared when the editors and m_details have been made anew, as in showAllFields().
    bool m_detailsAreStale = false;

    // Connections to the store and the notifications live as long as this object.
    QObject m_observer;
    // Members are destroyed in reverse order, so m_observer, declared just above, goes before the
    // view models and cuts its connections while they still exist. Declare members that a
    // connected lambda uses above it.
    bool m_observing = false;
};
