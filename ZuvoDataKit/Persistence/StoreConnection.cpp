#include "Persistence/StoreConnection.h"

#include "Persistence/SqlSchema.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QTimeZone>

#include <sqlite3.h>

#include <cmath>

StoreConnection::~StoreConnection()
{
    close();
}

PersistenceResult<void> StoreConnection::open(const QString &path, int busyTimeoutMs)
{
    close();
    const QByteArray file = path.toUtf8();
    const int rc = sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        close();
        return PersistenceError::make(PersistenceError::Code::OpenFailed,
                                      QStringLiteral("Cannot open the store %1: %2").arg(path, message));
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    // A larger page cache than the 2 MB default: imports touch many index pages.
    sqlite3_exec(m_db, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);
    // The setting is per connection: in WAL mode NORMAL syncs at checkpoints, not at every
    // commit, and a commit still survives a crash of the program.
    sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    return {};
}

void StoreConnection::close()
{
    closeRead();
    finalizeAll();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void StoreConnection::beginReadScope()
{
    if (m_readScopes++ == 0)
        resumeRead();
}

void StoreConnection::endReadScope()
{
    if (m_readScopes > 0 && --m_readScopes == 0)
        closeRead();
}

void StoreConnection::suspendRead()
{
    closeRead();
}

void StoreConnection::resumeRead()
{
    // Deferred: the snapshot is taken by the first statement that reads.
    if (m_readScopes > 0 && !m_readOpen && m_db && sqlite3_get_autocommit(m_db))
        m_readOpen = exec("BEGIN DEFERRED");
}

void StoreConnection::renewRead()
{
    if (!m_readOpen)
        return;
    closeRead();
    resumeRead();
}

void StoreConnection::closeRead()
{
    if (!m_readOpen)
        return;
    m_readOpen = false;
    // SQLite may have ended the transaction itself after an I/O error.
    if (m_db && !sqlite3_get_autocommit(m_db) && !exec("COMMIT"))
        exec("ROLLBACK");
}

void StoreConnection::trim()
{
    // Fetches make statements of their own; keep the cache from growing without end.
    if (m_statements.size() > 512)
        finalizeAll();
}

void StoreConnection::finalizeAll()
{
    for (auto *s : std::as_const(m_statements))
        sqlite3_finalize(s);
    m_statements.clear();
}

sqlite3_stmt *StoreConnection::statement(const QString &sql)
{
    if (!m_db)
        return nullptr;
    auto it = m_statements.constFind(sql);
    if (it != m_statements.constEnd()) {
        sqlite3_reset(*it);
        sqlite3_clear_bindings(*it);
        return *it;
    }
    sqlite3_stmt *s = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(s);
        return nullptr;
    }
    m_statements.insert(sql, s);
    return s;
}

sqlite3_stmt *StoreConnection::prepare(const QString &sql)
{
    if (!m_db)
        return nullptr;
    sqlite3_stmt *s = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(s);
        return nullptr;
    }
    return s;
}

CachedStatement::~CachedStatement()
{
    clear();
}

sqlite3_stmt *CachedStatement::get(StoreConnection &connection, const QString &sql)
{
    if (!m_statement) {
        m_statement = connection.prepare(sql);
        return m_statement;
    }
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    return m_statement;
}

void CachedStatement::clear()
{
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
}

bool StoreConnection::exec(const char *sql)
{
    return m_db && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool StoreConnection::exec(const QString &sql)
{
    return exec(sql.toUtf8().constData());
}

QString StoreConnection::lastError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("the store is not open");
}

int StoreConnection::lastErrorCode() const
{
    return m_db ? sqlite3_extended_errcode(m_db) : SQLITE_MISUSE;
}

PersistenceError StoreConnection::error(const QString &what) const
{
    const int code = lastErrorCode() & 0xff;
    const auto kind = (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) ? PersistenceError::Code::Corrupt
                                                                         : PersistenceError::Code::SqlError;
    return PersistenceError::make(kind, what + QStringLiteral(": ") + lastError());
}

StatementScope::~StatementScope()
{
    if (m_statement)
        sqlite3_reset(m_statement);
}

namespace StoreValues {

double dateToStore(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch()) / 1000.0 - double(SqlSchema::referenceDateUnixSeconds);
}

QDateTime dateFromStore(double seconds)
{
    const double ms = (seconds + double(SqlSchema::referenceDateUnixSeconds)) * 1000.0;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(ms)), Qt::UTC);
}

void bind(sqlite3_stmt *s, int index, AttributeType type, const QVariant &value, BoundTexts &texts)
{
    switch (type) {
    case AttributeType::Int64:
    case AttributeType::Int32:
        sqlite3_bind_int64(s, index, value.toLongLong());
        return;
    case AttributeType::Bool:
        sqlite3_bind_int(s, index, value.toBool() ? 1 : 0);
        return;
    case AttributeType::Double:
    case AttributeType::Float:
        sqlite3_bind_double(s, index, value.toDouble());
        return;
    case AttributeType::String: {
        if (value.isNull()) {
            sqlite3_bind_null(s, index);
            return;
        }
        // The texts outlive the step, and every step binds afresh: no copy. (A moved
        // QByteArray keeps its characters where they are.)
        const QString &text = *static_cast<const QString *>(value.constData());
        texts.push_back(text.toUtf8());
        sqlite3_bind_text(s, index, texts.back().constData(), int(texts.back().size()), SQLITE_STATIC);
        return;
    }
    case AttributeType::Date:
        if (value.isNull() || !value.toDateTime().isValid())
            sqlite3_bind_null(s, index);
        else
            sqlite3_bind_double(s, index, dateToStore(value.toDateTime()));
        return;
    case AttributeType::Transformable: {
        if (value.isNull()) {
            sqlite3_bind_null(s, index);
            return;
        }
        const QByteArray &bytes = *static_cast<const QByteArray *>(value.constData());
        sqlite3_bind_blob(s, index, bytes.constData(), int(bytes.size()), SQLITE_STATIC);
        return;
    }
    }
}

QVariant read(sqlite3_stmt *s, int column, AttributeType type)
{
    const bool null = sqlite3_column_type(s, column) == SQLITE_NULL;
    switch (type) {
    case AttributeType::Int64:
        return QVariant::fromValue<qint64>(sqlite3_column_int64(s, column));
    case AttributeType::Int32:
        return QVariant::fromValue<int>(int(sqlite3_column_int64(s, column)));
    case AttributeType::Bool:
        return QVariant::fromValue<bool>(sqlite3_column_int64(s, column) != 0);
    case AttributeType::Double:
        return QVariant::fromValue<double>(sqlite3_column_double(s, column));
    case AttributeType::Float:
        return QVariant::fromValue<float>(float(sqlite3_column_double(s, column)));
    case AttributeType::String: {
        if (null)
            return {};
        // The store's text is UTF-8: one conversion here instead of one in SQLite and a copy.
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(s, column));
        const int bytes = sqlite3_column_bytes(s, column);
        QString text = QString::fromUtf8(data, bytes);
        if (text.isNull())
            text = QString(QLatin1String(""));
        return QVariant::fromValue(std::move(text));
    }
    case AttributeType::Date:
        if (null)
            return {};
        return QVariant::fromValue(dateFromStore(sqlite3_column_double(s, column)));
    case AttributeType::Transformable: {
        if (null)
            return {};
        const auto *data = static_cast<const char *>(sqlite3_column_blob(s, column));
        const int bytes = sqlite3_column_bytes(s, column);
        return QVariant::fromValue(data ? QByteArray(data, bytes) : QByteArray(""));
    }
    }
    return {};
}

void bindVariant(sqlite3_stmt *s, int index, const QVariant &value)
{
    if (value.isNull()) {
        sqlite3_bind_null(s, index);
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        sqlite3_bind_int(s, index, value.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        sqlite3_bind_int64(s, index, value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(s, index, value.toDouble());
        return;
    case QMetaType::QDateTime:
        if (!value.toDateTime().isValid())
            sqlite3_bind_null(s, index);
        else
            sqlite3_bind_double(s, index, dateToStore(value.toDateTime()));
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob(s, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QString text = value.toString();
        sqlite3_bind_text16(s, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
        return;
    }
    }
}

QVariant normalized(AttributeType type, const QVariant &value)
{
    switch (type) {
    case AttributeType::Int64:
        return QVariant::fromValue<qint64>(value.toLongLong());
    case AttributeType::Int32:
        return QVariant::fromValue<int>(value.toInt());
    case AttributeType::Bool:
        return QVariant::fromValue<bool>(value.toBool());
    case AttributeType::Double:
        return QVariant::fromValue<double>(value.toDouble());
    case AttributeType::Float:
        return QVariant::fromValue<float>(value.toFloat());
    case AttributeType::String:
        if (value.isNull() || (value.metaType().id() == QMetaType::QString && value.toString().isNull()))
            return {};
        return value.metaType().id() == QMetaType::QString ? value : QVariant::fromValue(value.toString());
    case AttributeType::Date: {
        if (value.isNull())
            return {};
        const QDateTime date = value.toDateTime();
        if (!date.isValid())
            return {};
        return QVariant::fromValue(date.toUTC());
    }
    case AttributeType::Transformable:
        if (value.isNull() || (value.metaType().id() == QMetaType::QByteArray && value.toByteArray().isNull()))
            return {};
        return value.metaType().id() == QMetaType::QByteArray ? value : QVariant::fromValue(value.toByteArray());
    }
    return {};
}

} // namespace StoreValues

namespace StoreSchema {

namespace {

QString columnType(AttributeType type)
{
    switch (type) {
    case AttributeType::Int64:
    case AttributeType::Int32:
    case AttributeType::Bool:
        return QStringLiteral("INTEGER NOT NULL DEFAULT 0");
    case AttributeType::Double:
    case AttributeType::Float:
        return QStringLiteral("REAL NOT NULL DEFAULT 0");
    case AttributeType::String:
        return QStringLiteral("TEXT");
    case AttributeType::Date:
        return QStringLiteral("REAL");
    case AttributeType::Transformable:
        return QStringLiteral("BLOB");
    }
    return {};
}

QString indexName(const QString &table, const QString &column)
{
    return SqlSchema::quoted(QStringLiteral("ZI_") + table + QLatin1Char('_') + column);
}

// Reads the columns of a table; empty when the table does not exist.
PersistenceResult<QSet<QString>> tableColumns(StoreConnection &c, const QString &table)
{
    sqlite3_stmt *s = c.statement(QStringLiteral("PRAGMA table_info(") + SqlSchema::quoted(table) + QLatin1Char(')'));
    if (!s)
        return c.error(QStringLiteral("Cannot read the store's tables"));
    StatementScope scope(s);
    QSet<QString> columns;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        columns.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 1))));
    if (rc != SQLITE_DONE)
        return c.error(QStringLiteral("Cannot read the store's tables"));
    return columns;
}

} // namespace

QString selectColumns(const EntityDescription &entity, const QString &alias)
{
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    QString sql = prefix + SqlSchema::primaryKey();
    for (const auto &a : entity.attributes)
        sql += QLatin1Char(',') + prefix + SqlSchema::column(a);
    for (const auto &r : entity.relationships)
        if (!r.toMany)
            sql += QLatin1Char(',') + prefix + SqlSchema::column(r);
    return sql;
}

PersistenceResult<void> prepare(StoreConnection &c, const ModelDescription &model)
{
    // The first read tells a store from a file that is not one.
    sqlite3_stmt *s = c.statement(QStringLiteral("PRAGMA user_version"));
    if (!s)
        return c.error(QStringLiteral("The store cannot be read"));
    int version = 0;
    {
        StatementScope scope(s);
        if (sqlite3_step(s) != SQLITE_ROW)
            return c.error(QStringLiteral("The store cannot be read"));
        version = sqlite3_column_int(s, 0);
    }
    if (version > model.version)
        return PersistenceError::make(
            PersistenceError::Code::NewerVersion,
            QStringLiteral("The store was written by a newer version of the program (schema %1; this program knows %2)")
                .arg(version)
                .arg(model.version));
    if (version < 0)
        return PersistenceError::make(PersistenceError::Code::Corrupt,
                                      QStringLiteral("The store has an unknown schema version %1").arg(version));

    if (!c.exec("PRAGMA journal_mode=WAL") || !c.exec("PRAGMA synchronous=NORMAL"))
        return c.error(QStringLiteral("Cannot set up the store"));

    if (!c.exec("BEGIN IMMEDIATE"))
        return c.error(QStringLiteral("Cannot set up the store"));
    auto fail = [&c](const QString &what) -> PersistenceResult<void> {
        PersistenceError e = c.error(what);
        c.exec("ROLLBACK");
        return e;
    };
    // Older files and new ones get what is missing: tables, then columns, then indexes.
    // A column never changes type or goes away; a model change that needs that is a
    // numbered step here.
    // A store names its model: a file of another model is not altered.
    if (!c.exec("CREATE TABLE IF NOT EXISTS \"Z_METADATA\" (\"Z_KEY\" TEXT PRIMARY KEY, \"Z_VALUE\" TEXT)"))
        return fail(QStringLiteral("Cannot set up the store"));
    {
        sqlite3_stmt *m = c.statement(QStringLiteral("SELECT \"Z_VALUE\" FROM \"Z_METADATA\" WHERE \"Z_KEY\"='model'"));
        if (!m)
            return fail(QStringLiteral("Cannot read the store's model"));
        QString stored;
        {
            StatementScope scope(m);
            const int rc = sqlite3_step(m);
            if (rc == SQLITE_ROW)
                stored = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m, 0)));
            else if (rc != SQLITE_DONE)
                return fail(QStringLiteral("Cannot read the store's model"));
        }
        if (!stored.isEmpty() && stored != model.name) {
            c.exec("ROLLBACK");
            return PersistenceError::make(
                PersistenceError::Code::Corrupt,
                QStringLiteral("The file holds a store of the model \"%1\", not \"%2\"").arg(stored, model.name));
        }
        if (stored.isEmpty()) {
            sqlite3_stmt *w = c.statement(
                QStringLiteral("INSERT INTO \"Z_METADATA\" (\"Z_KEY\", \"Z_VALUE\") VALUES ('model', ?)"));
            if (!w)
                return fail(QStringLiteral("Cannot set up the store"));
            StatementScope scope(w);
            const QByteArray name = model.name.toUtf8();
            sqlite3_bind_text(w, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(w) != SQLITE_DONE)
                return fail(QStringLiteral("Cannot set up the store"));
        }
    }
    QStringList statements;
    statements << QStringLiteral(
        "CREATE TABLE IF NOT EXISTS \"Z_PRIMARYKEY\" (\"Z_ENTITY\" TEXT PRIMARY KEY, \"Z_MAX\" INTEGER NOT NULL)");
    for (const auto &e : model.entities()) {
        auto existing = tableColumns(c, e.name);
        if (!existing.ok()) {
            c.exec("ROLLBACK");
            return existing.error();
        }
        const QSet<QString> &columns = existing.value();
        if (columns.isEmpty()) {
            QString sql = QStringLiteral("CREATE TABLE ") + SqlSchema::table(e) + QStringLiteral(" (")
                + SqlSchema::primaryKey() + QStringLiteral(" INTEGER PRIMARY KEY");
            for (const auto &a : e.attributes)
                sql += QStringLiteral(", ") + SqlSchema::column(a) + QLatin1Char(' ') + columnType(a.type);
            for (const auto &r : e.relationships)
                if (!r.toMany)
                    sql += QStringLiteral(", ") + SqlSchema::column(r) + QStringLiteral(" INTEGER");
            sql += QLatin1Char(')');
            statements << sql;
        } else {
            for (const auto &a : e.attributes)
                if (!columns.contains(a.name))
                    statements << QStringLiteral("ALTER TABLE ") + SqlSchema::table(e) + QStringLiteral(" ADD COLUMN ")
                            + SqlSchema::column(a) + QLatin1Char(' ') + columnType(a.type);
            for (const auto &r : e.relationships)
                if (!r.toMany && !columns.contains(r.name))
                    statements << QStringLiteral("ALTER TABLE ") + SqlSchema::table(e) + QStringLiteral(" ADD COLUMN ")
                            + SqlSchema::column(r) + QStringLiteral(" INTEGER");
        }
        for (const auto &a : e.attributes)
            if (a.indexed)
                statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ") + indexName(e.name, a.name)
                        + QStringLiteral(" ON ") + SqlSchema::table(e) + QLatin1Char('(') + SqlSchema::column(a)
                        + QLatin1Char(')');
        for (const auto &r : e.relationships) {
            if (!r.toMany) {
                statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ") + indexName(e.name, r.name)
                        + QStringLiteral(" ON ") + SqlSchema::table(e) + QLatin1Char('(') + SqlSchema::column(r)
                        + QLatin1Char(')');
            } else if (r.isManyToMany() && &SqlSchema::owningSide(r) == &r) {
                const QString join = SqlSchema::joinTable(r);
                const QString joinName = QStringLiteral("Z_") + e.name + QLatin1Char('_') + r.name;
                statements << QStringLiteral("CREATE TABLE IF NOT EXISTS ") + join
                        + QStringLiteral(" (\"src\" INTEGER NOT NULL, \"dst\" INTEGER NOT NULL, "
                                         "PRIMARY KEY (\"src\", \"dst\")) WITHOUT ROWID");
                statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ") + indexName(joinName, QStringLiteral("dst"))
                        + QStringLiteral(" ON ") + join + QStringLiteral("(\"dst\")");
            }
        }
    }
    for (const auto &sql : std::as_const(statements))
        if (!c.exec(sql))
            return fail(QStringLiteral("Cannot set up the store"));
    if (version != model.version
        && !c.exec(QStringLiteral("PRAGMA user_version = %1").arg(model.version)))
        return fail(QStringLiteral("Cannot set up the store"));
    if (!c.exec("COMMIT"))
        return fail(QStringLiteral("Cannot set up the store"));
    return {};
}

} // namespace StoreSchema
