// A board page whose issues did not change since their last import has them only marked
// as synced: the store it leaves must be the one that importing every issue again leaves,
// whatever changed in the store or the answer in between.

#include "Model/IssueAnswerDigests.h"
#include "Model/ZuvoModel.h"
#include "Operations/BoardPageImport.h"
#include "Operations/IssueSearchPage.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PersistentContainer.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>

namespace {

const QString rankKey = QStringLiteral("customfield_10009");

QByteArray recordedAnswer()
{
    QFile file(QStringLiteral(ZUVO_FIXTURES_DIR "/import/search_detailed.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// The answer with the text's occurrence of that number (from 0) replaced, the rest of its
// bytes as they were.
QByteArray replaced(const QByteArray &answer, const QByteArray &text, int occurrence, const QByteArray &by)
{
    qsizetype at = -1;
    for (int i = 0; i <= occurrence; ++i)
        at = answer.indexOf(text, at + 1);
    EXPECT_GE(at, 0);
    QByteArray result = answer;
    return at < 0 ? result : result.replace(at, text.size(), by);
}

struct Store
{
    QTemporaryDir dir;
    std::unique_ptr<PersistentContainer> container;

    Store()
    {
        container = std::make_unique<PersistentContainer>(zuvoModel(), dir.filePath(QStringLiteral("store.sqlite")));
        const auto loaded = container->load();
        EXPECT_TRUE(loaded.ok());
    }
    ManagedObjectContext &worker() { return *container->backgroundContext(); }
    ManagedObjectContext &main() { return *container->viewContext(); }

    // Imports the page as the board's issue fetch does, telling unchanged issues only
    // when `digests`; answers how many were unchanged (-1 on an error).
    qsizetype sync(const QByteArray &answer, bool digests, const IssueSearchPage::KnownDigests *known = nullptr)
    {
        qsizetype unchanged = -1;
        worker().performAndWait([&] {
            const IssueSearchPage::KnownDigests none;
            auto page = IssueSearchPage::read(answer, digests ? (known ? known : &none) : nullptr);
            if (!page)
                return;
            auto imported = BoardPageImport::importAndSave(*page, rankKey, worker(), [this]() -> std::optional<ZuvoDataKitError> {
                const auto saved = worker().save();
                if (saved.ok())
                    return std::nullopt;
                return ZuvoDataKitError::serialization();
            });
            if (imported)
                unchanged = imported.value();
        });
        return unchanged;
    }

    // The digests stored now, as a sync reads them before its pages are decoded.
    IssueSearchPage::KnownDigests known()
    {
        IssueSearchPage::KnownDigests digests;
        digests.rankKey = rankKey;
        worker().performAndWait([&] {
            const auto stored = IssueAnswerDigests::stored({10000, 10001, 10002}, worker());
            EXPECT_TRUE(stored.has_value());
            for (auto it = stored->cbegin(); it != stored->cend(); ++it)
                digests.byId.insert(it.key(), it.value().digest);
        });
        return digests;
    }

    // Every object of the store with all its values and whom it points at, but the
    // issues' time of sync: two stores that read alike hold the same.
    QStringList contents()
    {
        QStringList lines;
        worker().performAndWait([&] {
            for (const EntityDescription &entity : zuvoModel().entities()) {
                const auto objects = worker().execute(FetchRequest(entity.name));
                EXPECT_TRUE(objects.ok());
                if (!objects.ok())
                    continue;
                for (const ManagedObject *object : objects.value())
                    lines.append(describeFully(*object));
            }
        });
        lines.sort();
        return lines;
    }

    static QString value(const ManagedObject &object, const QString &key)
    {
        const QVariant v = object.valueForKey(key);
        if (v.metaType() == QMetaType::fromType<QDateTime>())
            return v.toDateTime().toString(Qt::ISODateWithMs);
        if (v.metaType() == QMetaType::fromType<QByteArray>())
            return QString::fromLatin1(v.toByteArray().toHex());
        return v.isNull() ? QStringLiteral("null") : v.toString();
    }

    // An object by what tells it from the others of its kind.
    static QString name(const ManagedObject *object)
    {
        if (!object)
            return QStringLiteral("-");
        const EntityDescription &e = object->entity();
        QStringList parts{e.name};
        for (const char *key : {"id", "key", "name", "uuid", "accountId"}) {
            if (e.attribute(QLatin1String(key)))
                parts.append(value(*object, QLatin1String(key)));
        }
        if (parts.size() == 1) {
            for (const AttributeDescription &a : e.attributes)
                parts.append(value(*object, a.name));
        }
        return parts.join(QLatin1Char('/'));
    }

    static QString describeFully(const ManagedObject &object)
    {
        const EntityDescription &e = object.entity();
        QStringList parts{name(&object)};
        for (const AttributeDescription &a : e.attributes) {
            if (!(e.name == QLatin1String("Issue") && a.name == QLatin1String("lastSync")))
                parts.append(a.name + QLatin1Char('=') + value(object, a.name));
        }
        for (const RelationshipDescription &r : e.relationships) {
            const QVariant v = object.valueForKey(r.name);
            if (!r.toMany) {
                parts.append(r.name + QLatin1Char('=') + name(v.value<ManagedObject *>()));
                continue;
            }
            QStringList members;
            for (const ManagedObject *member : v.value<QList<ManagedObject *>>())
                members.append(name(member));
            members.sort();
            parts.append(r.name + QStringLiteral("=[") + members.join(QLatin1Char(',')) + QLatin1Char(']'));
        }
        return parts.join(QLatin1Char(' '));
    }
};

// The first object of the entity whose key reads the value.
ManagedObject *find(ManagedObjectContext &context, const QString &entity, const QString &key, const QString &value)
{
    const auto objects = context.execute(FetchRequest(entity));
    if (objects.ok()) {
        for (ManagedObject *object : objects.value()) {
            if (object->valueForKey(key).toString() == value)
                return object;
        }
    }
    ADD_FAILURE() << "no " << qPrintable(entity) << " with " << qPrintable(key) << " " << qPrintable(value);
    return nullptr;
}

ManagedObject *issue(ManagedObjectContext &context, const char *id)
{
    return find(context, QStringLiteral("Issue"), QStringLiteral("id"), QLatin1String(id));
}

void setValue(ManagedObject *object, const char *key, const QVariant &value)
{
    if (object)
        object->setValueForKey(QLatin1String(key), value);
}

void remove(ManagedObjectContext &context, ManagedObject *object)
{
    if (object)
        context.deleteObject(object);
}

void removeMember(ManagedObject *object, const char *relationship, ManagedObject *member)
{
    if (object && member)
        object->removeFromToMany(object->entity().relationshipIndex.value(QLatin1String(relationship)), member);
}

void addMember(ManagedObject *object, const char *relationship, ManagedObject *member)
{
    if (object && member)
        object->addToMany(object->entity().relationshipIndex.value(QLatin1String(relationship)), member);
}

// New objects of the entity that point at the issue (one is saved by a statement of its
// own, more by one statement together).
void addNew(ManagedObjectContext &context, const char *entity, ManagedObject *issue, int count)
{
    for (int i = 0; issue && i < count; ++i)
        context.insertNewObject(QLatin1String(entity))
            ->setValueForKey(QStringLiteral("issue"), QVariant::fromValue(issue));
}

// The first member of a to-many of the object, when it has one.
ManagedObject *firstMember(ManagedObject *object, const char *relationship)
{
    const auto members = object ? object->valueForKey(QLatin1String(relationship)).value<QList<ManagedObject *>>()
                                : QList<ManagedObject *>();
    return members.isEmpty() ? nullptr : members.first();
}

// The lines of one that the other lacks, each way.
std::string difference(const QStringList &a, const QStringList &b)
{
    std::string out;
    for (const QString &line : a)
        if (!b.contains(line))
            out += "- " + line.toStdString() + "\n";
    for (const QString &line : b)
        if (!a.contains(line))
            out += "+ " + line.toStdString() + "\n";
    return out;
}

struct Change
{
    const char *name;
    // A change made in the store by the main context (a local edit), saved.
    std::function<void(ManagedObjectContext &)> edit;
    // The answer of the next sync, when it changes.
    std::function<QByteArray(const QByteArray &)> answer;
    // Of the answer's three issues (SAM-2 10001, SAM-1 10000, SAM-3 10002). SAM-2's
    // transitions name the status "Open" otherwise than the issues' own status fields do, so
    // importing SAM-2 alone changes that status, which the two others read too: then the
    // page is imported again in full (none unchanged), as in any order of imports but the
    // page's the status could end up otherwise.
    qsizetype unchanged;
};

void PrintTo(const Change &change, std::ostream *out)
{
    *out << change.name;
}

const QList<Change> &changes()
{
    using C = ManagedObjectContext;
    static const QList<Change> rows = {
        {"nothing", nullptr, nullptr, 3},
        {"summary edited", [](C &c) { setValue(issue(c, "10001"), "summary", QStringLiteral("Edited here")); },
         nullptr, 0},
        {"assignee taken off", [](C &c) { setValue(issue(c, "10000"), "assignee", QVariant::fromValue<ManagedObject *>(nullptr)); },
         nullptr, 2},
        {"comment deleted",
         [](C &c) { remove(c, find(c, QStringLiteral("Comment"), QStringLiteral("id"), QStringLiteral("10000"))); },
         nullptr, 0},
        {"comment edited",
         [](C &c) {
             setValue(find(c, QStringLiteral("Comment"), QStringLiteral("id"), QStringLiteral("10001")), "body",
                      QStringLiteral("Edited"));
         },
         nullptr, 0},
        {"work log edited",
         [](C &c) {
             setValue(find(c, QStringLiteral("Worklog"), QStringLiteral("id"), QStringLiteral("10002")), "comment",
                      QStringLiteral("Edited"));
         },
         nullptr, 0},
        {"attachment deleted",
         [](C &c) { remove(c, find(c, QStringLiteral("Attachment"), QStringLiteral("id"), QStringLiteral("10000"))); },
         nullptr, 0},
        {"link deleted",
         [](C &c) { remove(c, find(c, QStringLiteral("IssueLink"), QStringLiteral("id"), QStringLiteral("10100"))); },
         nullptr, 1},
        {"transition deleted", [](C &c) { remove(c, firstMember(issue(c, "10000"), "transitions")); }, nullptr, 2},
        {"field value deleted", [](C &c) { remove(c, firstMember(issue(c, "10001"), "customFieldValues")); },
         nullptr, 0},
        {"comment added", [](C &c) { addNew(c, "Comment", issue(c, "10000"), 1); }, nullptr, 2},
        {"work logs added", [](C &c) { addNew(c, "Worklog", issue(c, "10000"), 2); }, nullptr, 2},
        {"label taken off",
         [](C &c) {
             removeMember(issue(c, "10001"), "labels", find(c, QStringLiteral("Label"), QStringLiteral("name"), QStringLiteral("ui")));
         },
         nullptr, 0},
        {"label put on",
         [](C &c) {
             addMember(issue(c, "10000"), "labels",
                       find(c, QStringLiteral("Label"), QStringLiteral("name"), QStringLiteral("backend")));
         },
         nullptr, 2},
        {"subtask deleted", [](C &c) { remove(c, issue(c, "10002")); }, nullptr, 1},
        {"parent's rank changed", [](C &c) { setValue(issue(c, "10001"), "lexoRank", QStringLiteral("0|zzz")); },
         nullptr, 1},
        {"status renamed",
         [](C &c) {
             setValue(find(c, QStringLiteral("Status"), QStringLiteral("name"), QStringLiteral("Open")), "name",
                      QStringLiteral("Renamed"));
         },
         nullptr, 0},
        {"sprint closed",
         [](C &c) {
             setValue(find(c, QStringLiteral("Sprint"), QStringLiteral("id"), QStringLiteral("2")), "state",
                      QStringLiteral("CLOSED"));
         },
         nullptr, 0},
        {"person's account id changed",
         [](C &c) {
             ManagedObject *sam1 = issue(c, "10000");
             setValue(sam1 ? sam1->valueForKey(QStringLiteral("assignee")).value<ManagedObject *>() : nullptr,
                      "accountId", QStringLiteral("other"));
         },
         nullptr, 0},
        {"answer's summary changed", nullptr,
         [](const QByteArray &answer) {
             return replaced(answer, "\"summary\": \"Test issue 1\"", 1, "\"summary\": \"New\"");
         },
         2},
        {"answer's rank changed", nullptr,
         [](const QByteArray &answer) {
             return replaced(answer, "\"customfield_10009\": \"0|100004:\"", 0, "\"customfield_10009\": \"0|100005:\"");
         },
         0},
        {"answer laid out otherwise", nullptr,
         [](const QByteArray &answer) {
             return QJsonDocument::fromJson(answer).toJson(QJsonDocument::Compact);
         },
         0},
    };
    return rows;
}

class BoardPageImportTest : public ::testing::TestWithParam<Change>
{ };

// Each change, then a sync with and one without telling unchanged issues, in two stores
// of the same history: both stores hold the same, and only the issues the change touched
// are imported in full; a further sync of the same answer finds every issue unchanged.
// The told store's pages are decoded with the digests it held before the change, as a sync
// reads them before the pages come in: what they no longer tell is read after all.
TEST_P(BoardPageImportTest, ALaterSyncLeavesTheStoreAsImportingEveryIssueAgain)
{
    const Change &change = GetParam();
    const QByteArray first = recordedAnswer();
    const QByteArray next = change.answer ? change.answer(first) : first;
    Store told, full;
    ASSERT_EQ(told.sync(first, true), 0);
    ASSERT_EQ(full.sync(first, false), 0);
    ASSERT_EQ(difference(told.contents(), full.contents()), "");
    const IssueSearchPage::KnownDigests before = told.known();
    ASSERT_EQ(before.byId.size(), 3);
    if (change.edit) {
        for (Store *store : {&told, &full}) {
            change.edit(store->main());
            ASSERT_TRUE(store->main().save().ok());
        }
    }
    EXPECT_EQ(told.sync(next, true, &before), change.unchanged);
    EXPECT_EQ(full.sync(next, false), 0);
    EXPECT_EQ(difference(told.contents(), full.contents()), "");
    const IssueSearchPage::KnownDigests after = told.known();
    EXPECT_EQ(told.sync(next, true, &after), 3);
    EXPECT_EQ(full.sync(next, false), 0);
    EXPECT_EQ(difference(told.contents(), full.contents()), "");
}

INSTANTIATE_TEST_SUITE_P(Changes, BoardPageImportTest, ::testing::ValuesIn(changes()),
                         [](const ::testing::TestParamInfo<Change> &info) {
                             QString name = QString::fromLatin1(info.param.name);
                             QString result;
                             for (const QString &word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                                 result += word.left(1).toUpper() + word.mid(1);
                             result.remove(QLatin1Char('\''));
                             return result.toStdString();
                         });

// An edit saved by another connection while a page is imported may be one that dropped a
// digest before the page's were written: none of that page's digests is kept.
TEST(BoardPageImportEdits, AnEditSavedDuringTheImportKeepsNoDigestOfThePage)
{
    const QByteArray answer = recordedAnswer();
    Store store;
    store.worker().performAndWait([&] {
        const IssueSearchPage::KnownDigests none;
        auto page = IssueSearchPage::read(answer, &none);
        ASSERT_TRUE(page.has_value());
        const auto imported = BoardPageImport::importAndSave(*page, rankKey, store.worker(), [&]() -> std::optional<ZuvoDataKitError> {
            EXPECT_TRUE(store.worker().save().ok());
            // Another connection saves an edit between the page's save and its digests.
            sqlite3 *other = nullptr;
            EXPECT_EQ(sqlite3_open(store.dir.filePath(QStringLiteral("store.sqlite")).toUtf8().constData(), &other),
                      SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(other, "UPDATE Issue SET summary = 'Edited meanwhile' WHERE id = 10000", nullptr,
                                   nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(other);
            return std::nullopt;
        });
        EXPECT_TRUE(imported.ok());
    });
    EXPECT_EQ(store.sync(answer, true), 0);
    EXPECT_EQ(store.sync(answer, true), 3);
}

} // namespace
