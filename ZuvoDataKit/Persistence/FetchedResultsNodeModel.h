#pragma once

#include "Persistence/ManagedObject.h"
#include "Persistence/PersistenceError.h"
#include "Persistence/SortDescriptor.h"

#include <QSet>

#include <QAbstractItemModel>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class FetchRequest;
class ManagedObjectContext;
struct ObjectsDidChangeNotification;

// The common ground of the item models bound to a fetch: a tree of rows (objects, and
// section rows that stand for a group of objects) that follows its context. After every
// change the context announces (its own unsaved ones and merged saves alike) the content
// is worked out anew and the rows are brought to it by removes, moves and inserts, with
// dataChanged for objects that changed in place; the model is never reset for a change.
// performFetch() reads everything anew with a model reset.
//
// Objects are the context's: after ManagedObjectContext::reset() call performFetch().
class FetchedResultsNodeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role {
        ObjectRole = Qt::UserRole + 1, // QVariant::fromValue<ManagedObject *>, null for a section row
        SectionNameRole,               // the section's name for a section row
    };

    explicit FetchedResultsNodeModel(ManagedObjectContext *context, QObject *parent = nullptr);
    ~FetchedResultsNodeModel() override;

    ManagedObjectContext *context() const { return m_context; }

    // Fetches anew. On failure the model keeps what it showed, and the error is returned.
    PersistenceResult<void> performFetch();
    bool hasFetched() const { return m_fetched; }

    // What Qt::DisplayRole shows for an object row: the value at this key path.
    void setDisplayKeyPath(const QString &keyPath);
    // What Qt::AccessibleTextRole and Qt::AccessibleDescriptionRole answer for a row (asked
    // with the role): the texts a screen reader tells of it, which the model's owner works
    // out from what the row shows. Without one, neither role has a value.
    using AccessibleText = std::function<QString(const QModelIndex &index, int role)>;
    void setAccessibleText(AccessibleText accessibleText) { m_accessibleText = std::move(accessibleText); }

    ManagedObject *objectAt(const QModelIndex &index) const;
    // The first row showing the object, or an invalid index.
    QModelIndex indexOf(const ManagedObject *object) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The one ordering of objects by sort descriptors (stable, as fetches sort).
    static QList<ManagedObject *> sortedObjects(QList<ManagedObject *> objects, const QList<SortDescriptor> &sorts);
    // A section's name for a key path's value: decimal numbers, "0"/"1" for bools, the text
    // of strings, "" for nil; dates in ISO 8601, objects by their row id.
    static QString sectionName(const QVariant &value);

signals:
    // A change could not be followed because the fetch failed; the model keeps its rows.
    void fetchFailed(const PersistenceError &error);
    // After every change of the rows that followed a change of the context.
    void contentChanged();

protected:
    // What a row stands for: an object, or (object null) a section by name.
    struct Entry
    {
        ManagedObject *object = nullptr;
        QString section;
        bool leaf = true;
        QList<Entry> children;
    };

    // The whole content as it should be now.
    virtual PersistenceResult<QList<Entry>> buildContent() = 0;

    // The names of the entities whose changes can change the content; a change that
    // touches none of them is skipped. Empty: every change counts.
    virtual QSet<QString> relevantEntities() const { return {}; }
    // The entities a fetch of the entity reads: its own, and those its predicate, sort
    // and the extra key paths reach through relationships.
    static QSet<QString> entitiesReadBy(const ModelDescription &model, const QString &entityName,
                                        const FetchRequest &request, const QStringList &keyPaths = {});

    // Reworks the rows after a change of settings (predicate, sort, ...) without a reset.
    void refresh();

private:
    struct Node;
    void contextChanged(const ObjectsDidChangeNotification &note);
    void apply(const QList<Entry> &content, const QSet<ManagedObject *> &changed);
    void sync(Node *node, const QModelIndex &index, const QList<Entry> &target, const QSet<ManagedObject *> &changed);
    Node *nodeOf(const QModelIndex &index) const;
    int rowOf(const Node *node) const;

    QPointer<ManagedObjectContext> m_context;
    Node *m_root;
    QString m_displayKeyPath;
    AccessibleText m_accessibleText;
    bool m_fetched = false;
};
