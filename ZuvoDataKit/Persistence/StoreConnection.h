#pragma once

#include "Persistence/EntityDescription.h"
#include "Persistence/PersistenceError.h"

#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_context;

// Copies the store's log back into the store file on a thread apart, with a connection of
// its own, so that no save waits for it. A connection handed to it (see
// StoreConnection::checkpointIn) no longer checkpoints at its commits: it asks for a
// checkpoint once a commit leaves at least pages() pages in the log. Passive: readers and
// writers go on meanwhile; what a reader still sees stays in the log for the next one.
// One thread, lasting as long as the process, serves every store.
class StoreCheckpointer
{
public:
    // 32 MB of log rather than SQLite's 4: an import rewrites the same index pages at every
    // commit, and a longer log copies each of them back once per checkpoint. A connection
    // that checkpoints its own log does so after as many.
    static constexpr int defaultPages = 8000;

    explicit StoreCheckpointer(QString path, int pages = defaultPages);
    // Waits for the checkpoint under way, if any.
    ~StoreCheckpointer();
    StoreCheckpointer(const StoreCheckpointer &) = delete;
    StoreCheckpointer &operator=(const StoreCheckpointer &) = delete;

    int pages() const { return m_pages; }
    // From any thread: a checkpoint soon (once, however often it is asked for meanwhile).
    void request();

private:
    struct State;
    const std::shared_ptr<State> m_state;
    const int m_pages;
};

// One SQLite connection to the store file (WAL, busy timeout) with a cache of prepared
// statements. Used by one thread at a time, so SQLite's own locking per call is off.
class StoreConnection
{
public:
    StoreConnection() = default;
    ~StoreConnection();
    StoreConnection(const StoreConnection &) = delete;
    StoreConnection &operator=(const StoreConnection &) = delete;

    // Opens the file for reading and writing (made when missing, with create). A file that
    // can only be read is refused (ReadOnly).
    PersistenceResult<void> open(const QString &path, int busyTimeoutMs, bool create = false);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    // Leaves checkpoints to the checkpointer, which must outlive the connection.
    void checkpointIn(StoreCheckpointer *checkpointer);
    sqlite3 *handle() const { return m_db; }

    // A prepared statement for the text, reset and with its bindings cleared; owned by the
    // connection. Null when it does not compile (lastError() tells why).
    sqlite3_stmt *statement(const QString &sql);
    // A statement the caller owns (see CachedStatement). Null when it does not compile.
    sqlite3_stmt *prepare(const QString &sql);
    // Runs statements without results. False on failure (lastError() tells why).
    bool exec(const char *sql);
    bool exec(const QString &sql);

    QString lastError() const;
    int lastErrorCode() const;
    PersistenceError error(const QString &what) const;

    // A read transaction over many statements (see ManagedObjectContext::ReadScope):
    // SQLite then takes its file and WAL locks once instead of once per statement.
    // Scopes nest; the outermost one ends the transaction.
    void beginReadScope();
    void endReadScope();
    // Ends the scope's read transaction before a write, so the write starts from the
    // newest state, and starts a new one after it.
    void suspendRead();
    void resumeRead();
    // A new snapshot for the scope, after another connection changed the store.
    void renewRead();

    void finalizeAll();
    // Drops the cached statements when there are many. Only where none is in use (at the
    // start of a fetch or a save).
    void trim();

private:
    void closeRead();

    sqlite3 *m_db = nullptr;
    QHash<QString, sqlite3_stmt *> m_statements;
    int m_readScopes = 0;
    bool m_readOpen = false; // the scope's BEGIN ran and no COMMIT yet
};

// A statement prepared once on first use and kept for the connection's life.
class CachedStatement
{
public:
    CachedStatement() = default;
    ~CachedStatement();
    CachedStatement(const CachedStatement &) = delete;
    CachedStatement &operator=(const CachedStatement &) = delete;

    // Reset and with bindings cleared; null when it does not compile.
    sqlite3_stmt *get(StoreConnection &connection, const QString &sql);
    bool isPrepared() const { return m_statement != nullptr; }
    void clear();

private:
    sqlite3_stmt *m_statement = nullptr;
};

// Resets a cached statement when it goes out of scope, so no read stays open.
class StatementScope
{
public:
    explicit StatementScope(sqlite3_stmt *statement) : m_statement(statement) {}
    ~StatementScope();
    StatementScope(const StatementScope &) = delete;
    StatementScope &operator=(const StatementScope &) = delete;

private:
    sqlite3_stmt *m_statement;
};

namespace StoreValues {
// A text as the store keeps it, and back: UTF-8, where a UTF-16 surrogate without its
// partner (a text cut inside a character) is kept as its own three bytes, so that every
// text reads back exactly as it was written and is found by itself.
QByteArray textToStore(const QString &text);
QString textFromStore(const char *data, qsizetype size); // an empty text for no data
// The store's form of bound texts, kept until the statement has run. The memory stays
// from one row to the next: clear() forgets the texts, not the buffers.
class BoundTexts
{
public:
    // The text as textToStore() gives it, valid until clear().
    QByteArrayView add(const QString &text);
    void clear();

private:
    struct Block
    {
        std::unique_ptr<char[]> data;
        qsizetype size;
    };
    std::vector<Block> m_blocks;
    size_t m_block = 0; // the block being filled
    qsizetype m_used = 0;
};
// Binds an attribute value (null binds NULL for strings, dates and blobs; 0 for scalars).
// Text and blobs are not copied: the value (and the texts) must stay alive until the
// statement is stepped. Texts are handed to SQLite as UTF-8, the store's encoding, which
// spares it a slower conversion of its own.
void bind(sqlite3_stmt *statement, int index, AttributeType type, const QVariant &value, BoundTexts &texts);
void bindText(sqlite3_stmt *statement, int index, const QString &text, BoundTexts &texts);
// The same as the result of a function or a column of a StoreRows::Source.
void result(sqlite3_context *context, AttributeType type, const QVariant &value, BoundTexts &texts);
void resultText(sqlite3_context *context, const QString &text, BoundTexts &texts);
// Reads a column as the attribute's value form.
QVariant read(sqlite3_stmt *statement, int column, AttributeType type);
// A row's attribute values (from firstColumn on) kept as the store gives them: numbers,
// and the bytes of texts and blobs, in a block of the given size, to be made into their
// value forms when first read; with the row ids of the toOnes columns that follow them.
// False when they do not fit (long texts); the block then holds nothing of use.
bool keepRow(sqlite3_stmt *statement, int firstColumn, const AttributeDescription *attributes, int count,
             int toOnes, char *block, size_t size);
// The row id that keepRow() kept for the to-one column at the position given (0 for the
// first of the toOnes), of a row of count attributes.
qint64 keptToOne(const char *block, int count, int toOne);
// Makes the values that keepRow() kept into count values in the value form, as read()
// gives them, in place of the block (which holds at least count QVariants).
void readKeptRow(const AttributeDescription *attributes, int count, char *block);
// The same into count values elsewhere, the block left as it is.
void readKeptRow(const AttributeDescription *attributes, int count, const char *block, QVariant *values);
// The bytes a block that keepRow() filled holds.
size_t keptRowSize(const char *block);
// The bytes keepRow() needs for the row (from firstColumn on, as it reads it).
size_t keptRowSizeOf(sqlite3_stmt *statement, int firstColumn, const AttributeDescription *attributes, int count,
                     int toOnes);
// Of one value that keepRow() kept, without making the others: whether it is NULL; its
// number (a NULL number is 0) or, of a double, float or date, its seconds or value; the
// bytes of a text or blob.
bool keptIsNull(const char *block, int count, int index);
qint64 keptInteger(const char *block, int count, int index);
double keptReal(const char *block, int count, int index);
QByteArrayView keptBytes(const char *block, int count, int index);
// One value that keepRow() kept, in the value form, as readKeptRow() makes it.
QVariant readKeptValue(const AttributeDescription &attribute, int count, const char *block);
// Keeps a number in place of the value kept at the index (of an integer, flag, double or
// float attribute: integer for the first two, real for the others), as keepRow() keeps it.
void keepNumber(char *block, int count, int index, AttributeType type, qint64 integer, double real);
// Whether the kept text is the text, told only when its bytes are ASCII (true: equal, as
// its value form would compare; false: unequal or not told).
bool keptTextIs(const char *block, int count, int index, const QString &text);
// Binds any value a predicate or a key may carry (numbers, strings, dates, blobs).
void bindVariant(sqlite3_stmt *statement, int index, const QVariant &value);
// Turns a value into the attribute's value form (unset scalars become 0/false).
QVariant normalized(AttributeType type, const QVariant &value);
// Whether two values in the value form are the same (a null text is not an empty one).
inline bool same(const QVariant &a, const QVariant &b) { return a.isNull() == b.isNull() && a == b; }
double dateToStore(const QDateTime &date);
QDateTime dateFromStore(double seconds);
} // namespace StoreValues

namespace StoreRows {
// Rows handed from memory to one INSERT ... SELECT (see select()): no statement text and
// no bound values per row, so one short statement writes any number of rows, and a text
// index writes out what they added once. Every connection can read them (open() makes the
// table they are read through; it is in memory only, not in the store).
class Source
{
public:
    virtual ~Source() = default;
    virtual qsizetype rowCount() const = 0;
    // Gives the value of a column of a row through sqlite3_result_*(). A text or blob given
    // without a copy must stay as it is until a column of another row is asked for.
    virtual void column(sqlite3_context *context, qsizetype row, int column) = 0;
};
// The most columns a source has.
constexpr int maxColumns = 192;
// "SELECT c0,...,c<columns-1> FROM ...(?)": its parameter is bound with bind().
QString select(int columns);
void bind(sqlite3_stmt *statement, int index, Source *source);
} // namespace StoreRows

namespace StoreSchema {
enum class FileKind {
    None,  // no file: a new store is made
    Empty, // an empty file: a new store is made in its place
    Store, // a store of the model, of this or an older schema version
};
// Tells what the file at the path is, reading it only: nothing is written to it, and no
// companion file is made beside it. Anything but no file, an empty one or a store of the
// model is an error: Corrupt for a file that is not a store of the model (another
// program's database, another model's store, a damaged or cut-off file), NewerVersion
// for a store of a newer schema, OpenFailed for a file that cannot be read.
PersistenceResult<FileKind> inspect(const QString &path, const ModelDescription &model);
// Makes a new store of the model at the path, where there is no file or an empty one.
PersistenceResult<void> create(const QString &path, const ModelDescription &model, int busyTimeoutMs);
// Creates what is missing of the model's tables, columns and indexes, checks and writes
// the schema version, then puts the file in WAL mode. Refuses, before writing anything,
// a file that holds anything but a store of the model (an empty database becomes one).
PersistenceResult<void> prepare(StoreConnection &connection, const ModelDescription &model);
// Drops, in one transaction, the indexes of the relationships' columns (to-one columns and
// the "dst" column of join tables) but those of the kept relationships (either side of a
// pair names it). Queries give the same results without them. prepare() makes them again
// at the next opening, so a store left so by a stopped program gets them back.
PersistenceResult<void> dropRelationshipIndexes(StoreConnection &connection, const ModelDescription &model,
                                                const QSet<const RelationshipDescription *> &kept);
// Makes, in one transaction, every index of the model that the store lacks: an index made
// over a whole table at once costs less than one kept row by row.
PersistenceResult<void> createMissingIndexes(StoreConnection &connection, const ModelDescription &model);
// The column list of a row read (Z_PK first, then attributes, then to-one columns), with
// the given table alias ("t0").
QString selectColumns(const EntityDescription &entity, const QString &alias);
// The same at the end of sql, grown once for them and more characters after them.
void appendSelectColumns(QString &sql, const EntityDescription &entity, const QString &alias, qsizetype more = 0);
// Index of the first to-one column in such a row.
inline int toOneColumnBase(const EntityDescription &entity) { return 1 + int(entity.attributes.size()); }
} // namespace StoreSchema
