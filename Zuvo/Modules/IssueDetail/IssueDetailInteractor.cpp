#include "Modules/IssueDetail/IssueDetailInteractor.h"

#include "Accounts/AccountManagerService.h"
#include "Model/Attachment.h"
#include "Model/CustomField.h"
#include "Model/CustomFieldValue.h"
#include "Model/Event.h"
#include "Model/Issue.h"
#include "Model/IssueType.h"
#include "Model/Project.h"
#include "Operations/IssueSearchPage.h"
#include "Operations/JsonReading.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/ContextSaveBlocks.h"
#include "Services/LogCategories.h"
#include "Services/MainThread.h"
#include "Store/CoreDataStackService.h"
#include "Support/DataKitStrings.h"
#include "Support/ZuvoLog.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;
using DataKitStrings::localized;

IssueDetailInteractor::~IssueDetailInteractor()
{
    traceDeinit("IssueDetailInteractor");
}

const QStringList &IssueDetailInteractor::relationshipsNotCloned()
{
    // Nor the boards whose backlog holds the issue: a backlog takes an issue being created
    // in it for its own inline row; the clone is in no backlog until it is made.
    static const QStringList names = { u"attachments"_s, u"backlog"_s, u"columns"_s, u"comments"_s,
        u"customFieldValues"_s, u"issueLinksInward"_s, u"issueLinksOutward"_s, u"status"_s, u"subtasks"_s,
        u"transitions"_s, u"worklogs"_s };
    return names;
}

const QStringList &IssueDetailInteractor::attributesNotCloned()
{
    // Marks of the current search's results: a clone copying them would be listed among
    // the results once it is made, though no search found it.
    static const QStringList names = { u"isLocalSearchResult"_s, u"isRemoteSearchResult"_s, u"searchOrder"_s };
    return names;
}

ManagedObjectContext *IssueDetailInteractor::mainContext() const
{
    return m_localDataManager ? m_localDataManager->mainManagedObjectContext() : nullptr;
}

ManagedObjectContext *IssueDetailInteractor::workerContext() const
{
    return m_localDataManager ? m_localDataManager->workerManagedObjectContext() : nullptr;
}

std::shared_ptr<AccountManagerService> IssueDetailInteractor::accountManager() const
{
    return m_remoteDataManager ? m_remoteDataManager->accountManager() : nullptr;
}

bool IssueDetailInteractor::isReachable() const
{
    return !m_remoteDataManager || m_remoteDataManager->isReachable();
}

// Fetching

void IssueDetailInteractor::fetchIssue(Event *event, IssueDetailCompletion completion)
{
    if (!event || event->issueKey().isEmpty())
        return;
    const QString key = event->issueKey();
    if (ManagedObjectContext *main = mainContext()) {
        const auto found = Issue::find(key, *main, false);
        if (found.ok() && found.value()) {
            if (const auto output = presenter())
                output->fetchIssueDidSucceed(found.value(), completion);
        }
    }
    fetchIssue(key, std::move(completion));
}

void IssueDetailInteractor::fetchIssue(const QString &key, IssueDetailCompletion completion)
{
    if (m_remoteDataManager && !key.isEmpty())
        m_remoteDataManager->fetchIssue(key, std::move(completion));
}

void IssueDetailInteractor::fetchIssueDidSucceed(
    const QByteArray &data, const QString &key, IssueDetailCompletion completion)
{
    ManagedObjectContext *worker = workerContext();
    ManagedObjectContext *main = mainContext();
    if (!worker || !main) {
        fetchIssueDidFail(ZuvoDataKitError::coreData());
        return;
    }
    auto self = shared_from_this();
    worker->perform([self, worker, data, key, completion] {
        const std::optional<IssueSearchPage> page = IssueSearchPage::read(data);
        std::optional<ObjectId> saved;
        // Only the issue asked for is taken from the answer: another issue's values never
        // land on it.
        QJsonObject asked;
        if (page)
            for (const QJsonValue &candidate : page->issues)
                if (candidate.toObject().value(u"key"_s).toString().compare(key, Qt::CaseInsensitive) == 0) {
                    asked = candidate.toObject();
                    break;
                }
        if (!asked.isEmpty()) {
            // By the answer's id first: an issue moved to another project keeps its id under
            // a new key, and one made for that key would stand beside it with the same id.
            const std::optional<qint64> id = JsonReading::decimalText(asked.value(u"id"_s));
            ImportResult<Issue *> issue = id ? Issue::find(*id, *worker) : ImportResult<Issue *>(nullptr);
            if (issue.ok() && !issue.value())
                issue = Issue::findOrCreate(key, *worker);
            if (issue.ok() && issue.value()) {
                const auto updated = issue.value()->updateWithDetailedDictionary(
                    asked, page->sprintCustomFieldKey(), page->rankCustomFieldKey(), *worker);
                if (updated.ok() && !saveContextIfChanged(worker))
                    saved = issue.value()->objectID();
            }
        }
        // Nothing of an answer that cannot be used reaches the store, not even an issue
        // made for its key.
        if (!saved)
            worker->rollback();
        onMainThread([self, saved, completion] {
            if (saved)
                self->reportFetched(*saved, completion);
            else
                self->fetchIssueDidFail(ZuvoDataKitError::serialization());
        });
    });
}

void IssueDetailInteractor::reportFetched(const ObjectId &id, const IssueDetailCompletion &completion)
{
    ManagedObjectContext *main = mainContext();
    auto *issue = main ? dynamic_cast<Issue *>(main->existingObject(id)) : nullptr;
    const auto output = presenter();
    if (!output)
        return;
    if (issue)
        output->fetchIssueDidSucceed(issue, completion);
    else
        output->fetchIssueDidFail(ZuvoDataKitError::coreData());
}

void IssueDetailInteractor::fetchIssueDidFail(const ZuvoDataKitError &error)
{
    if (const auto output = presenter())
        output->fetchIssueDidFail(error);
}

// Users

void IssueDetailInteractor::fetchUsers(Issue *issue, const std::optional<QString> &query, const IssueField &field)
{
    if (!issue || issue->key().isEmpty() || !issue->project() || issue->project()->key().isEmpty())
        return;
    if (m_remoteDataManager)
        m_remoteDataManager->fetchUsers(issue->key(), issue->project()->key(), query, field);
}

std::optional<QList<IssueDetailUserRow>> IssueDetailInteractor::userRows(
    const QByteArray &data, std::optional<AccountType> accountType, bool withUnassigned)
{
    const QJsonDocument document = QJsonDocument::fromJson(data);
    QJsonArray users;
    if (document.isArray())
        users = document.array();
    else if (document.isObject() && document.object().value(u"users"_s).isArray())
        users = document.object().value(u"users"_s).toArray();
    else
        return std::nullopt;
    QList<IssueDetailUserRow> rows;
    for (qsizetype position = 0; position < users.size(); ++position) {
        const QJsonObject user = users.at(position).toObject();
        if (!accountType)
            continue;
        QString identifier;
        if (*accountType == AccountType::cloud)
            identifier = user.value(u"accountId"_s).toString();
        else
            identifier = user.value(u"name"_s).isString() ? user.value(u"name"_s).toString()
                                                          : user.value(u"key"_s).toString();
        if (identifier.isEmpty())
            continue;
        IssueDetailUserRow row;
        row.object = identifier;
        row.order = position;
        row.name = user.value(u"displayName"_s).toString();
        const QJsonValue avatar = user.value(u"avatarUrls"_s).toObject().value(u"48x48"_s);
        if (avatar.isString())
            row.iconUrl = avatar.toString();
        rows.append(row);
    }
    if (withUnassigned) {
        IssueDetailUserRow unassigned;
        unassigned.object = accountType == AccountType::server ? QString() : u"-1"_s;
        unassigned.order = -1;
        //% "Unassigned"
        unassigned.name = localized(QT_TRID_NOOP("IssueDetailInteractor_unassigned"), "Unassigned");
        rows.append(unassigned);
    }
    return rows;
}

void IssueDetailInteractor::fetchUsersDidSucceed(
    const QByteArray &data, const QString &issueKey, const std::optional<QString> &query, const IssueField &field)
{
    const auto output = presenter();
    if (!output)
        return;
    ManagedObjectContext *main = mainContext();
    const auto issue = main ? Issue::find(issueKey, *main, false) : ImportResult<Issue *>(nullptr);
    if (!issue.ok() || !issue.value()) {
        output->fetchUsersDidFail(ZuvoDataKitError::custom(ZuvoDataKitError::defaultTitle(),
            //% "The issue is no longer here."
            localized(QT_TRID_NOOP("IssueDetailInteractor_no_issue_found"), "The issue is no longer here.")));
        return;
    }
    const auto accounts = accountManager();
    const auto rows = userRows(data, accounts ? accounts->currentAccountType() : std::nullopt,
        field.issueFieldSystem() == CustomFieldSystem::assignee);
    if (!rows)
        output->fetchUsersDidFail(ZuvoDataKitError::serialization());
    else
        output->fetchUsersDidSucceed(*rows, query, field);
}

void IssueDetailInteractor::fetchUsersDidFail(const ZuvoDataKitError &error)
{
    if (const auto output = presenter())
        output->fetchUsersDidFail(error);
}

// Updates and transitions

void IssueDetailInteractor::updateIssue(Issue *issue, const IssueDetailFields &fields)
{
    if (!issue || !m_remoteDataManager)
        return;
    const IssueField transitionField(rawValue(IssueFieldNonUpdatableKey::transition), IssueField::IssueFieldValueType::string());
    IssueDetailFields updates = fields;
    updates.remove(transitionField);
    // Only what was edited is sent: a transition alone makes no update.
    if (!updates.isEmpty())
        m_remoteDataManager->updateIssue(issue->id(), updates);
    const QVariant transition = fields.value(transitionField);
    bool isNumber = false;
    const qint64 transitionId = transition.toLongLong(&isNumber);
    if (transition.isValid() && isNumber)
        m_remoteDataManager->transitionIssue(issue->id(), transitionId);
}

void IssueDetailInteractor::updateIssueDidSucceed(qint64 issueId, const IssueDetailFields &updatedFields)
{
    if (const auto output = presenter())
        output->updateIssueDidSucceed(issueId, updatedFields);
}

void IssueDetailInteractor::updateIssueDidFail(qint64 issueId, const ZuvoDataKitError &error)
{
    if (const auto output = presenter())
        output->updateIssueDidFail(issueId, error);
}

std::optional<QString> IssueDetailInteractor::transitionErrors(const QByteArray &data)
{
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject())
        return std::nullopt;
    QStringList messages;
    for (const QJsonValue &message : document.object().value(u"errorMessages"_s).toArray())
        if (message.isString() && !message.toString().isEmpty())
            messages.append(message.toString());
    // Field errors of the transition's screen come under "errors".
    const QJsonObject errors = document.object().value(u"errors"_s).toObject();
    for (auto error = errors.begin(); error != errors.end(); ++error)
        messages.append(error.key() + u" : "_s + error.value().toString());
    if (messages.isEmpty())
        return std::nullopt;
    return messages.join(u'\n');
}

void IssueDetailInteractor::transitionIssueDidSucceed(qint64 issueId, const QByteArray &data, qint64 transitionId)
{
    const auto output = presenter();
    if (!output)
        return;
    if (const auto errors = transitionErrors(data))
        output->transitionIssueDidFail(issueId, ZuvoDataKitError::custom(ZuvoDataKitError::defaultTitle(), *errors));
    else
        output->transitionIssueDidSucceed(issueId, transitionId);
}

void IssueDetailInteractor::transitionIssueDidFail(qint64 issueId, const ZuvoDataKitError &error)
{
    if (const auto output = presenter())
        output->transitionIssueDidFail(issueId, error);
}

// Comments, attachments, watching, flags

void IssueDetailInteractor::addComment(qint64 issueId, const QString &text)
{
    if (m_remoteDataManager)
        m_remoteDataManager->addComment(issueId, text);
}

void IssueDetailInteractor::addCommentDidSucceed(qint64 issueId)
{
    if (const auto output = presenter())
        output->addCommentDidSucceed(issueId);
}

void IssueDetailInteractor::addCommentDidFail(qint64 issueId, const ZuvoDataKitError &error)
{
    if (const auto output = presenter())
        output->addCommentDidFail(issueId, error);
}

void IssueDetailInteractor::addAttachments(qint64 issueId, const QList<QUrl> &fileURLs)
{
    if (m_remoteDataManager)
        m_remoteDataManager->addAttachments(issueId, fileURLs);
}

void IssueDetailInteractor::addAttachmentsDidSucceed(const QByteArray &data, qint64 issueId, const QList<QUrl> &fileURLs)
{
    const int files = int(fileURLs.size());
    ManagedObjectContext *worker = workerContext();
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!worker || !mainContext() || !document.isArray()) {
        if (const auto output = presenter())
            output->addAttachmentsDidFail(issueId, ZuvoDataKitError::serialization(), files);
        return;
    }
    // Stored on the worker context, after the answers that came before it: an issue answer
    // asked for before the upload (a refresh still being stored) cannot take the new
    // attachments off the issue again.
    auto self = shared_from_this();
    worker->perform([self, worker, attachmentsArray = document.array(), issueId, files] {
        std::optional<ZuvoDataKitError> failure;
        const auto issue = Issue::find(issueId, *worker);
        const auto attachments = issue.ok() && issue.value()
            ? Attachment::parseJSON(attachmentsArray, *worker)
            : ImportResult<QList<Attachment *>>(QList<Attachment *>());
        if (!issue.ok() || !issue.value() || !attachments.ok()) {
            failure = ZuvoDataKitError::serialization();
        } else {
            for (Attachment *attachment : attachments.value())
                issue.value()->addToAttachments(attachment);
            failure = saveContextIfChanged(worker);
        }
        if (failure)
            worker->rollback();
        onMainThread([self, issueId, files, failure] {
            const auto output = self->presenter();
            if (!output)
                return;
            ManagedObjectContext *main = self->mainContext();
            const auto issue = main ? Issue::find(issueId, *main) : ImportResult<Issue *>(nullptr);
            if (!failure && issue.ok() && issue.value())
                output->addAttachmentsDidSucceed(issue.value(), files);
            else
                output->addAttachmentsDidFail(issueId, failure.value_or(ZuvoDataKitError::coreData()), files);
        });
    });
}

void IssueDetailInteractor::addAttachmentsDidFail(qint64 issueId, const ZuvoDataKitError &error, const QList<QUrl> &fileURLs)
{
    if (const auto output = presenter())
        output->addAttachmentsDidFail(issueId, error, int(fileURLs.size()));
}

void IssueDetailInteractor::addWatcher(qint64 issueId)
{
    if (m_remoteDataManager)
        m_remoteDataManager->addWatcher(issueId);
}

void IssueDetailInteractor::removeWatcher(qint64 issueId)
{
    if (m_remoteDataManager)
        m_remoteDataManager->removeWatcher(issueId);
}

void IssueDetailInteractor::watchIssueDidSucceed(qint64 issueId)
{
    if (const auto output = presenter())
        output->watchIssueDidSucceed(issueId);
}

void IssueDetailInteractor::watchIssueDidFail(qint64 issueId, const ZuvoDataKitError &error)
{
    if (const auto output = presenter())
        output->watchIssueDidFail(issueId, error);
}

void IssueDetailInteractor::setFlag(qint64 issueId, bool flagged)
{
    if (m_remoteDataManager)
        m_remoteDataManager->setFlag(issueId, flagged);
}

void IssueDetailInteractor::setFlagDidSucceed(qint64 issueId)
{
    if (const auto output = presenter())
        output->setFlagDidSucceed(issueId);
}

void IssueDetailInteractor::setFlagDidFail(qint64 issueId, const ZuvoDataKitError &error)
{
    if (const auto output = presenter())
        output->setFlagDidFail(issueId, error);
}

// Deleting

void IssueDetailInteractor::deleteIssue(Issue *issue)
{
    if (!issue || !m_remoteDataManager)
        return;
    // The answer names the issue by this key even when the store has let it go by then.
    m_deletedKeys.insert(issue->id(), issue->key());
    m_remoteDataManager->deleteIssue(issue->id());
}

void IssueDetailInteractor::deleteIssueDidSucceed(qint64 issueId)
{
    const auto output = presenter();
    const QString key = m_deletedKeys.take(issueId);
    ManagedObjectContext *main = mainContext();
    const auto issue = main ? Issue::find(issueId, *main) : ImportResult<Issue *>(nullptr);
    Issue *stored = issue.ok() ? issue.value() : nullptr;
    // Gone from the store already, the screens are told all the same.
    if (output)
        output->deleteIssueDidSucceed(issueId, stored && !stored->key().isEmpty() ? stored->key() : key);
    if (!stored)
        return;
    main->deleteObject(stored);
    saveContextLater(main);
}

void IssueDetailInteractor::deleteIssueDidFail(const ZuvoDataKitError &error)
{
    if (const auto output = presenter())
        output->deleteIssueDidFail(error);
}

// Drafts

Issue *IssueDetailInteractor::makeDraftSubtask(Issue *parent)
{
    ManagedObjectContext *main = mainContext();
    if (!main || !parent)
        return nullptr;
    auto *draft = static_cast<Issue *>(main->insertNewObject(Issue::entityDescription()));
    if (!draft)
        return nullptr;
    draft->setParent(parent);
    draft->setProject(parent->project());
    IssueType *subtaskType = nullptr;
    if (parent->project()) {
        QList<IssueType *> types = parent->project()->issueTypes().values();
        std::sort(types.begin(), types.end(), [](const IssueType *a, const IssueType *b) { return a->id() < b->id(); });
        for (IssueType *type : std::as_const(types))
            if (type->subtask()) {
                subtaskType = type;
                break;
            }
    }
    draft->setIssueType(subtaskType);
    draft->setIsBeingCreated(true);
    saveContextLater(main);
    return draft;
}

Issue *IssueDetailInteractor::makeDraftClone(Issue *issue)
{
    ManagedObjectContext *main = mainContext();
    if (!main || !issue)
        return nullptr;
    auto *clone = static_cast<Issue *>(main->insertNewObject(Issue::entityDescription()));
    if (!clone)
        return nullptr;
    const EntityDescription &entity = issue->entity();
    for (const AttributeDescription &attribute : entity.attributes) {
        if (!attributesNotCloned().contains(attribute.name))
            clone->setValueForKey(attribute.name, issue->valueForKey(attribute.name));
    }
    for (const RelationshipDescription &relationship : entity.relationships) {
        if (relationshipsNotCloned().contains(relationship.name))
            continue;
        // A to-many relationship whose far side holds one issue would move its objects
        // from the source to the clone: those stay with the source.
        if (relationship.toMany && !relationship.isManyToMany())
            continue;
        clone->setValueForKey(relationship.name, issue->valueForKey(relationship.name));
    }
    clone->setId(0);
    clone->setKey(QString());
    clone->setIsBeingCreated(true);

    QList<CustomFieldValue *> values = issue->customFieldValues().values();
    QSet<CustomFieldValue *> copies;
    for (CustomFieldValue *value : std::as_const(values)) {
        const CustomField *field = value->customField();
        if (!field || field->key().isEmpty() || !issue->issueType() || !issue->project())
            continue;
        const auto createMeta
            = CustomField::find(field->key(), issue->issueType(), issue->project(), true, false, *main);
        if (!createMeta.ok() || !createMeta.value())
            continue;
        auto *copy = static_cast<CustomFieldValue *>(main->insertNewObject(CustomFieldValue::entityDescription()));
        for (const AttributeDescription &attribute : value->entity().attributes)
            copy->setValueForKey(attribute.name, value->valueForKey(attribute.name));
        copy->setUserValue(value->userValue());
        copy->setCustomField(createMeta.value());
        copies.insert(copy);
    }
    clone->setCustomFieldValues(copies);
    saveContextLater(main);
    return clone;
}
