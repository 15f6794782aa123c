#include "Persistence/StoreConnection.h"

#include "Persistence/PredicateFolding.h"

#include "Persistence/SqlSchema.h"
#include "Support/LastingThread.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringEncoder>
#include <QThreadPool>
#include <QTimeZone>
#include <QUrl>
#include <QVarLengthArray>

#include <sqlite3.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>

namespace {

// A connection that checkpoints its own log does so after as much of it as a checkpointer.
constexpr int ownCheckpointPages = StoreCheckpointer::defaultPages;

// Settings of the SQLite library itself, made before its first use in the process (later
// they are refused, harmlessly). Its count of memory in use is kept under a lock taken
// at every allocation; nothing here reads it.
void configureLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

// The table StoreRows::select() reads: one row of the source bound to its hidden column
// per row, its columns c0... asked of the source. Made on first use in each connection,
// in memory only.
namespace rows {

constexpr const char *moduleName = "zuvo_rows";
constexpr const char *pointerType = "zuvo_rows_source";

struct Cursor
{
    sqlite3_vtab_cursor base;
    StoreRows::Source *source;
    qsizetype row;
};

int connect(sqlite3 *db, void *, int, const char *const *, sqlite3_vtab **table, char **)
{
    QByteArray declaration = "CREATE TABLE x(";
    for (int c = 0; c < StoreRows::maxColumns; ++c)
        declaration += 'c' + QByteArray::number(c) + ',';
    declaration += "source HIDDEN)";
    const int rc = sqlite3_declare_vtab(db, declaration.constData());
    if (rc != SQLITE_OK)
        return rc;
    *table = static_cast<sqlite3_vtab *>(sqlite3_malloc(sizeof(sqlite3_vtab)));
    if (!*table)
        return SQLITE_NOMEM;
    std::memset(*table, 0, sizeof(sqlite3_vtab));
    return SQLITE_OK;
}

int disconnect(sqlite3_vtab *table)
{
    sqlite3_free(table);
    return SQLITE_OK;
}

// Without the source given, no rows.
int bestIndex(sqlite3_vtab *, sqlite3_index_info *info)
{
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto &c = info->aConstraint[i];
        if (c.iColumn == StoreRows::maxColumns && c.op == SQLITE_INDEX_CONSTRAINT_EQ && c.usable) {
            info->aConstraintUsage[i].argvIndex = 1;
            info->aConstraintUsage[i].omit = 1;
            info->idxNum = 1;
            info->estimatedCost = 1;
            return SQLITE_OK;
        }
    }
    info->idxNum = 0;
    info->estimatedCost = 1e12;
    return SQLITE_OK;
}

int open(sqlite3_vtab *, sqlite3_vtab_cursor **cursor)
{
    auto *c = static_cast<Cursor *>(sqlite3_malloc(sizeof(Cursor)));
    if (!c)
        return SQLITE_NOMEM;
    std::memset(c, 0, sizeof(Cursor));
    *cursor = &c->base;
    return SQLITE_OK;
}

int close(sqlite3_vtab_cursor *cursor)
{
    sqlite3_free(cursor);
    return SQLITE_OK;
}

int filter(sqlite3_vtab_cursor *cursor, int idxNum, const char *, int argc, sqlite3_value **argv)
{
    auto *c = reinterpret_cast<Cursor *>(cursor);
    c->source = idxNum == 1 && argc == 1 ? static_cast<StoreRows::Source *>(sqlite3_value_pointer(argv[0], pointerType))
                                         : nullptr;
    c->row = 0;
    return SQLITE_OK;
}

int next(sqlite3_vtab_cursor *cursor)
{
    ++reinterpret_cast<Cursor *>(cursor)->row;
    return SQLITE_OK;
}

int eof(sqlite3_vtab_cursor *cursor)
{
    const auto *c = reinterpret_cast<const Cursor *>(cursor);
    return !c->source || c->row >= c->source->rowCount();
}

int column(sqlite3_vtab_cursor *cursor, sqlite3_context *context, int i)
{
    auto *c = reinterpret_cast<Cursor *>(cursor);
    if (i < StoreRows::maxColumns)
        c->source->column(context, c->row, i);
    else
        sqlite3_result_null(context);
    return SQLITE_OK;
}

int rowId(sqlite3_vtab_cursor *cursor, sqlite3_int64 *id)
{
    *id = reinterpret_cast<Cursor *>(cursor)->row;
    return SQLITE_OK;
}

const sqlite3_module &module()
{
    static const sqlite3_module m = [] {
        sqlite3_module m{};
        m.xConnect = connect; // no xCreate: the table is there by itself, never in a schema
        m.xBestIndex = bestIndex;
        m.xDisconnect = disconnect;
        m.xDestroy = disconnect;
        m.xOpen = open;
        m.xClose = close;
        m.xFilter = filter;
        m.xNext = next;
        m.xEof = eof;
        m.xColumn = column;
        m.xRowid = rowId;
        return m;
    }();
    return m;
}

} // namespace rows

} // namespace

StoreConnection::~StoreConnection()
{
    close();
}

PersistenceResult<void> StoreConnection::open(const QString &path, int busyTimeoutMs, bool create)
{
    close();
    configureLibrary();
    const QByteArray file = path.toUtf8();
    const int rc = sqlite3_open_v2(file.constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        close();
        return PersistenceError::make(PersistenceError::Code::OpenFailed,
                                      QStringLiteral("Cannot open the store %1: %2").arg(path, message));
    }
    // SQLite falls back to reading a file it may not write; every save would fail.
    if (sqlite3_db_readonly(m_db, "main") == 1) {
        close();
        return PersistenceError::make(PersistenceError::Code::ReadOnly,
                                      QStringLiteral("The store %1 cannot be written").arg(path));
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    // A larger page cache than the 2 MB default: imports touch many index pages.
    sqlite3_exec(m_db, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);
    // The setting is per connection: in WAL mode NORMAL syncs at checkpoints, not at every
    // commit, and a commit still survives a crash of the program.
    sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_wal_autocheckpoint(m_db, ownCheckpointPages);
    sqlite3_create_module_v2(m_db, rows::moduleName, &rows::module(), nullptr, nullptr);
    return {};
}

namespace {
int askForCheckpoint(void *checkpointer, sqlite3 *, const char *, int pages)
{
    auto *c = static_cast<StoreCheckpointer *>(checkpointer);
    if (pages >= c->pages())
        c->request();
    return SQLITE_OK;
}
} // namespace

void StoreConnection::checkpointIn(StoreCheckpointer *checkpointer)
{
    if (!m_db)
        return;
    // Takes the place of the connection's own checkpoints after commits; without one, they
    // come back.
    if (checkpointer)
        sqlite3_wal_hook(m_db, askForCheckpoint, checkpointer);
    else
        sqlite3_wal_autocheckpoint(m_db, ownCheckpointPages);
}

struct StoreCheckpointer::State
{
    QString path;
    std::mutex mutex;
    std::condition_variable settled;
    bool queued = false;
    bool running = false;
    bool ending = false;
    sqlite3 *db = nullptr; // opened at the first checkpoint: a store that never asks needs none

    void run()
    {
        {
            std::lock_guard lock(mutex);
            queued = false;
            running = !ending;
        }
        if (running)
            checkpoint();
        std::lock_guard lock(mutex);
        running = false;
        settled.notify_all();
    }

    void checkpoint()
    {
        if (!db) {
            const QByteArray file = path.toUtf8();
            if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)
                != SQLITE_OK) {
                sqlite3_close_v2(db);
                db = nullptr;
                return; // the log keeps every commit; the next request tries again
            }
            sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        }
        // Busy while another checkpoint runs (a connection closing): the next request follows it.
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
};

namespace {
// The thread of every checkpoint: one, never ending, so that it keeps one heap for good.
QThreadPool &checkpointingThread()
{
    static QThreadPool *pool = newLastingThread();
    return *pool;
}
} // namespace

StoreCheckpointer::StoreCheckpointer(QString path, int pages)
    : m_state(std::make_shared<State>())
    , m_pages(pages)
{
    m_state->path = std::move(path);
}

StoreCheckpointer::~StoreCheckpointer()
{
    std::unique_lock lock(m_state->mutex);
    m_state->ending = true;
    m_state->settled.wait(lock, [this] { return !m_state->running && !m_state->queued; });
    if (m_state->db)
        sqlite3_close_v2(m_state->db);
    m_state->db = nullptr;
}

void StoreCheckpointer::request()
{
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->queued || m_state->ending)
            return;
        m_state->queued = true;
    }
    checkpointingThread().start([state = m_state] { state->run(); });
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
    auto kind = PersistenceError::Code::SqlError;
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)
        kind = PersistenceError::Code::Corrupt;
    else if (code == SQLITE_READONLY)
        kind = PersistenceError::Code::ReadOnly;
    else if (code == SQLITE_FULL)
        kind = PersistenceError::Code::DiskFull;
    // A disk without room for the store's shared-memory index or log fails as an I/O
    // error: the system's own error tells that the disk is full.
    else if (code == SQLITE_IOERR && m_db && (sqlite3_system_errno(m_db) == ENOSPC || sqlite3_system_errno(m_db) == EDQUOT))
        kind = PersistenceError::Code::DiskFull;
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

namespace {

// Writes the text as UTF-8, a surrogate without its partner as the three bytes of its
// unit (ED A0..BF 80..BF), and returns the end: at most three bytes per unit. One pass,
// runs of ASCII eight units at a time; the bytes are those of QString::toUtf8() for a
// text whose surrogates are all paired.
char *encodeText(const char16_t *units, qsizetype n, char *out)
{
    qsizetype i = 0;
    while (i < n) {
#if defined(__SSE2__)
        const __m128i nonAscii = _mm_set1_epi16(short(0xFF80));
        for (; i + 8 <= n; i += 8, out += 8) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
            const __m128i high = _mm_and_si128(chunk, nonAscii);
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF)
                break;
            _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(chunk, chunk));
        }
#endif
        // Up to the next run of eight ASCII units (or the end), a unit at a time.
        const qsizetype stop = std::min(n, i + 8);
        for (; i < stop; ++i) {
            const char16_t c = units[i];
            if (c < 0x80) {
                *out++ = char(c);
            } else if (c < 0x800) {
                *out++ = char(0xC0 | (c >> 6));
                *out++ = char(0x80 | (c & 0x3F));
            } else if ((c & 0xFC00) == 0xD800 && i + 1 < n && (units[i + 1] & 0xFC00) == 0xDC00) {
                const char32_t code = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00);
                *out++ = char(0xF0 | (code >> 18));
                *out++ = char(0x80 | ((code >> 12) & 0x3F));
                *out++ = char(0x80 | ((code >> 6) & 0x3F));
                *out++ = char(0x80 | (code & 0x3F));
                ++i;
            } else {
                // Any other unit, an unpaired surrogate included.
                *out++ = char(0xE0 | (c >> 12));
                *out++ = char(0x80 | ((c >> 6) & 0x3F));
                *out++ = char(0x80 | (c & 0x3F));
            }
        }
    }
    return out;
}

// The three bytes that stand for an unpaired surrogate: ED A0..BF 80..BF.
bool isSurrogateSequence(const unsigned char *p, const unsigned char *end)
{
    return end - p >= 3 && p[0] == 0xED && (p[1] & 0xE0) == 0xA0 && (p[2] & 0xC0) == 0x80;
}

// UTF-8 to UTF-16, a leading U+FEFF included: QString::fromUtf8 takes one at the start
// for a byte-order mark and drops it, but here it is a character of the text.
QString decodeUtf8(const char *data, qsizetype size)
{
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
        QStringDecoder utf8(QStringConverter::Utf8,
                            QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
        return utf8.decode(QByteArrayView(data, size));
    }
    return QString::fromUtf8(data, size);
}

} // namespace

QByteArray textToStore(const QString &text)
{
    if (text.isNull())
        return QByteArray();
    QByteArray bytes(text.size() * 3, Qt::Uninitialized);
    char *end = encodeText(reinterpret_cast<const char16_t *>(text.utf16()), text.size(), bytes.data());
    bytes.truncate(end - bytes.constData());
    return bytes;
}

namespace {

// Whether every byte is below 0x80, sixteen at a time.
bool isAscii(const unsigned char *p, qsizetype size)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= size; i += 16)
        if (_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i))) != 0)
            return false;
#endif
    for (; i < size; ++i)
        if (p[i] & 0x80)
            return false;
    return true;
}

} // namespace

QString textFromStore(const char *data, qsizetype size)
{
    const auto *begin = reinterpret_cast<const unsigned char *>(data);
    // Most texts are ASCII, whose bytes are their characters: no mark, no surrogate.
    if (size > 0 && isAscii(begin, size))
        return QString::fromLatin1(data, size);
    const auto *end = begin + size;
    const unsigned char *p = begin;
    bool surrogates = false;
    while (!surrogates && (p = static_cast<const unsigned char *>(std::memchr(p, 0xED, size_t(end - p))))) {
        surrogates = isSurrogateSequence(p, end);
        ++p;
    }
    if (!surrogates) {
        QString text = decodeUtf8(data, size);
        if (text.isNull())
            text = QString(QLatin1String(""));
        return text;
    }
    QString text;
    text.reserve(size);
    const unsigned char *runStart = begin;
    for (p = begin; p < end;) {
        if (!isSurrogateSequence(p, end)) {
            ++p;
            continue;
        }
        text += decodeUtf8(reinterpret_cast<const char *>(runStart), p - runStart);
        text += QChar(char16_t(0xD000 | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F)));
        p += 3;
        runStart = p;
    }
    text += decodeUtf8(reinterpret_cast<const char *>(runStart), end - runStart);
    return text;
}

QByteArrayView BoundTexts::add(const QString &text)
{
    const qsizetype most = text.size() * 3; // UTF-8 bytes of one UTF-16 unit, at most
    while (m_block < m_blocks.size() && m_blocks[m_block].size - m_used < most) {
        ++m_block;
        m_used = 0;
    }
    if (m_block == m_blocks.size()) {
        const qsizetype size = std::max<qsizetype>(most, 16384);
        m_blocks.push_back({std::make_unique<char[]>(size_t(size)), size});
        m_used = 0;
    }
    char *out = m_blocks[m_block].data.get() + m_used;
    char *end = encodeText(reinterpret_cast<const char16_t *>(text.utf16()), text.size(), out);
    m_used += end - out;
    return QByteArrayView(out, end - out);
}

void BoundTexts::clear()
{
    m_block = 0;
    m_used = 0;
}

void bindText(sqlite3_stmt *s, int index, const QString &text, BoundTexts &texts)
{
    // The texts outlive the step, and every step binds afresh: no copy.
    const QByteArrayView bytes = texts.add(text);
    sqlite3_bind_text(s, index, bytes.data(), int(bytes.size()), SQLITE_STATIC);
}

namespace {

// A number of the attribute's form read in place, the others through QVariant's conversion.
Q_ALWAYS_INLINE qint64 integerOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return *static_cast<const qlonglong *>(value.constData());
    case QMetaType::Int:
        return *static_cast<const int *>(value.constData());
    default:
        return value.toLongLong();
    }
}

Q_ALWAYS_INLINE bool boolOf(const QVariant &value)
{
    return value.typeId() == QMetaType::Bool ? *static_cast<const bool *>(value.constData()) : value.toBool();
}

Q_ALWAYS_INLINE double doubleOf(const QVariant &value)
{
    return value.typeId() == QMetaType::Double ? *static_cast<const double *>(value.constData()) : value.toDouble();
}

} // namespace

namespace {

// Where a value goes: a bound parameter of a statement, or a result.
struct ParameterSink
{
    sqlite3_stmt *s;
    int index;
    void integer(qint64 v) { sqlite3_bind_int64(s, index, v); }
    void real(double v) { sqlite3_bind_double(s, index, v); }
    void null() { sqlite3_bind_null(s, index); }
    void text(QByteArrayView bytes) { sqlite3_bind_text(s, index, bytes.data(), int(bytes.size()), SQLITE_STATIC); }
    void blob(const QByteArray &bytes) { sqlite3_bind_blob(s, index, bytes.constData(), int(bytes.size()), SQLITE_STATIC); }
};

struct ResultSink
{
    sqlite3_context *c;
    void integer(qint64 v) { sqlite3_result_int64(c, v); }
    void real(double v) { sqlite3_result_double(c, v); }
    void null() { sqlite3_result_null(c); }
    void text(QByteArrayView bytes) { sqlite3_result_text(c, bytes.data(), int(bytes.size()), SQLITE_STATIC); }
    void blob(const QByteArray &bytes) { sqlite3_result_blob(c, bytes.constData(), int(bytes.size()), SQLITE_STATIC); }
};

template <class Sink>
Q_ALWAYS_INLINE void put(Sink sink, AttributeType type, const QVariant &value, BoundTexts &texts)
{
    switch (type) {
    case AttributeType::Int64:
    case AttributeType::Int32:
        sink.integer(integerOf(value));
        return;
    case AttributeType::Bool:
        sink.integer(boolOf(value) ? 1 : 0);
        return;
    case AttributeType::Double:
    case AttributeType::Float:
        sink.real(doubleOf(value));
        return;
    case AttributeType::String:
        // The texts outlive the step, and every step binds afresh: no copy.
        if (value.isNull())
            sink.null();
        else
            sink.text(texts.add(*static_cast<const QString *>(value.constData())));
        return;
    case AttributeType::Date: {
        const QDateTime date = value.isNull() ? QDateTime() : value.toDateTime();
        if (!date.isValid())
            sink.null();
        else
            sink.real(dateToStore(date));
        return;
    }
    case AttributeType::Transformable:
        if (value.isNull())
            sink.null();
        else
            sink.blob(*static_cast<const QByteArray *>(value.constData()));
        return;
    }
}

} // namespace

void bind(sqlite3_stmt *s, int index, AttributeType type, const QVariant &value, BoundTexts &texts)
{
    put(ParameterSink{s, index}, type, value, texts);
}

void result(sqlite3_context *context, AttributeType type, const QVariant &value, BoundTexts &texts)
{
    put(ResultSink{context}, type, value, texts);
}

void resultText(sqlite3_context *context, const QString &text, BoundTexts &texts)
{
    ResultSink{context}.text(texts.add(text));
}

namespace {

// A column as the store gives it, before it is made into its value form.
struct StoredValue
{
    bool null = false;
    qint64 integer = 0;
    double real = 0;
    const char *data = nullptr;
    qsizetype size = 0;
};

// Inlined, so that its value lives in registers.
Q_ALWAYS_INLINE StoredValue storedColumn(sqlite3_stmt *s, int column, AttributeType type)
{
    // A number reads NULL as 0; the other kinds read it as no value.
    StoredValue v;
    switch (type) {
    case AttributeType::Int64:
    case AttributeType::Int32:
    case AttributeType::Bool:
        v.integer = sqlite3_column_int64(s, column);
        break;
    case AttributeType::Double:
    case AttributeType::Float:
        v.real = sqlite3_column_double(s, column);
        break;
    // The column's value once, then its type and contents from it: each sqlite3_column_*()
    // call looks the column up and checks the statement again. (The connection has no
    // mutex, so the value needs none of the protection the column calls would give.)
    case AttributeType::Date: {
        sqlite3_value *value = sqlite3_column_value(s, column);
        v.null = sqlite3_value_type(value) == SQLITE_NULL;
        if (!v.null)
            v.real = sqlite3_value_double(value);
        break;
    }
    case AttributeType::String:
    case AttributeType::Transformable: {
        sqlite3_value *value = sqlite3_column_value(s, column);
        v.null = sqlite3_value_type(value) == SQLITE_NULL;
        if (!v.null) {
            // The store's text is UTF-8: one conversion later instead of one in SQLite and a copy.
            v.data = type == AttributeType::String ? reinterpret_cast<const char *>(sqlite3_value_text(value))
                                                   : static_cast<const char *>(sqlite3_value_blob(value));
            v.size = sqlite3_value_bytes(value);
        }
        break;
    }
    }
    return v;
}

// The constructors of each kind, not fromValue(): no call through the type's table, no
// copy of the text.
QVariant valueForm(AttributeType type, const StoredValue &v)
{
    switch (type) {
    case AttributeType::Int64: return QVariant(qlonglong(v.integer));
    case AttributeType::Int32: return QVariant(int(v.integer));
    case AttributeType::Bool: return QVariant(v.integer != 0);
    case AttributeType::Double: return QVariant(v.real);
    case AttributeType::Float: return QVariant(float(v.real));
    case AttributeType::String: return v.null ? QVariant() : QVariant(textFromStore(v.data, v.size));
    case AttributeType::Date: return v.null ? QVariant() : QVariant(dateFromStore(v.real));
    case AttributeType::Transformable:
        return v.null ? QVariant() : QVariant(v.size > 0 ? QByteArray(v.data, v.size) : QByteArray(""));
    }
    return {};
}

bool isBytes(AttributeType type)
{
    return type == AttributeType::String || type == AttributeType::Transformable;
}

// A date is kept as its seconds.
bool isReal(AttributeType type)
{
    return type == AttributeType::Double || type == AttributeType::Float || type == AttributeType::Date;
}

// A kept row: its size in bytes, a bit for each value that is NULL, a word for each value
// (the number, or where its bytes lie in the block and how many), a word for each to-one
// (the target's row id), then the bytes.
struct KeptRow
{
    static size_t maskWords(int count) { return size_t(count + 63) / 64; }
    static size_t fixedSize(int count, int toOnes)
    {
        return 8 * (1 + maskWords(count) + size_t(count) + size_t(toOnes));
    }
};

} // namespace

QVariant read(sqlite3_stmt *s, int column, AttributeType type)
{
    return valueForm(type, storedColumn(s, column, type));
}

size_t keptRowSizeOf(sqlite3_stmt *s, int first, const AttributeDescription *attributes, int count, int toOnes)
{
    size_t used = KeptRow::fixedSize(count, toOnes);
    for (int i = 0; i < count; ++i) {
        if (isBytes(attributes[i].type))
            used += size_t(storedColumn(s, first + i, attributes[i].type).size);
    }
    return used;
}

bool keepRow(sqlite3_stmt *s, int first, const AttributeDescription *attributes, int count, int toOnes, char *block,
             size_t size)
{
    size_t used = KeptRow::fixedSize(count, toOnes);
    if (count == 0 || used > size)
        return false;
    quint64 *mask = reinterpret_cast<quint64 *>(block) + 1;
    quint64 *words = mask + KeptRow::maskWords(count);
    std::fill(mask, words, quint64(0));
    for (int j = 0; j < toOnes; ++j)
        words[count + j] = quint64(sqlite3_column_int64(s, first + count + j));
    for (int i = 0; i < count; ++i) {
        const AttributeType type = attributes[i].type;
        const StoredValue v = storedColumn(s, first + i, type);
        if (v.null) {
            mask[i / 64] |= quint64(1) << (i % 64);
            words[i] = 0;
        } else if (isBytes(type)) {
            if (size_t(v.size) > size - used)
                return false;
            if (v.size > 0)
                std::memcpy(block + used, v.data, size_t(v.size));
            words[i] = (quint64(used) << 32) | quint64(v.size);
            used += size_t(v.size);
        } else if (isReal(type)) {
            std::memcpy(&words[i], &v.real, sizeof(double));
        } else {
            words[i] = quint64(v.integer);
        }
    }
    const quint64 total = used;
    std::memcpy(block, &total, sizeof(total));
    return true;
}

namespace {

// A kept block: its size in bytes, the words of the NULL mask, then a word per value (and
// per to-one target), then the bytes of its texts and blobs.
size_t maskWordOffset(int index)
{
    return 8 * (1 + size_t(index / 64));
}

size_t valueWordOffset(int count, int index)
{
    return 8 * (1 + KeptRow::maskWords(count) + size_t(index));
}

quint64 keptWord(const char *block, int count, int index)
{
    quint64 word = 0;
    std::memcpy(&word, block + valueWordOffset(count, index), sizeof(word));
    return word;
}

// One kept value as read() would have read it from the row.
StoredValue keptStoredValue(const char *block, int count, int index, AttributeType type)
{
    StoredValue v;
    v.null = keptIsNull(block, count, index);
    if (v.null)
        return v;
    if (isBytes(type)) {
        const QByteArrayView bytes = keptBytes(block, count, index);
        v.data = bytes.data();
        v.size = bytes.size();
    } else if (isReal(type)) {
        v.real = keptReal(block, count, index);
    } else {
        v.integer = keptInteger(block, count, index);
    }
    return v;
}

} // namespace

qint64 keptToOne(const char *block, int count, int toOne)
{
    return qint64(keptWord(block, count, count + toOne));
}

size_t keptRowSize(const char *block)
{
    quint64 used = 0;
    std::memcpy(&used, block, sizeof(used));
    return size_t(used);
}

void readKeptRow(const AttributeDescription *attributes, int count, char *block)
{
    // The values are made where the row lies: from a copy of it.
    const size_t used = keptRowSize(block);
    QVarLengthArray<quint64, 256> copy(qsizetype((used + 7) / 8));
    std::memcpy(copy.data(), block, used);
    readKeptRow(attributes, count, reinterpret_cast<const char *>(copy.constData()), reinterpret_cast<QVariant *>(block));
}

void readKeptRow(const AttributeDescription *attributes, int count, const char *block, QVariant *values)
{
    for (int i = 0; i < count; ++i)
        ::new (&values[i]) QVariant(valueForm(attributes[i].type, keptStoredValue(block, count, i, attributes[i].type)));
}

QVariant readKeptValue(const AttributeDescription &attribute, int count, const char *block)
{
    return valueForm(attribute.type, keptStoredValue(block, count, attribute.index, attribute.type));
}

void keepNumber(char *block, int count, int index, AttributeType type, qint64 integer, double real)
{
    quint64 mask = 0;
    char *maskWord = block + maskWordOffset(index);
    std::memcpy(&mask, maskWord, sizeof(mask));
    mask &= ~(quint64(1) << (index % 64));
    std::memcpy(maskWord, &mask, sizeof(mask));
    quint64 word = quint64(integer);
    if (isReal(type))
        std::memcpy(&word, &real, sizeof(word));
    std::memcpy(block + valueWordOffset(count, index), &word, sizeof(word));
}

bool keptIsNull(const char *block, int /*count*/, int index)
{
    quint64 mask = 0;
    std::memcpy(&mask, block + maskWordOffset(index), sizeof(mask));
    return mask & (quint64(1) << (index % 64));
}

qint64 keptInteger(const char *block, int count, int index)
{
    return qint64(keptWord(block, count, index));
}

double keptReal(const char *block, int count, int index)
{
    const quint64 word = keptWord(block, count, index);
    double real = 0;
    std::memcpy(&real, &word, sizeof(real));
    return real;
}

QByteArrayView keptBytes(const char *block, int count, int index)
{
    const quint64 word = keptWord(block, count, index);
    return QByteArrayView(block + (word >> 32), qsizetype(word & 0xFFFFFFFFu));
}

bool keptTextIs(const char *block, int count, int index, const QString &text)
{
    if (keptIsNull(block, count, index))
        return text.isNull();
    const QByteArrayView bytes = keptBytes(block, count, index);
    // A non-null empty text is kept as no bytes and reads back as an empty text.
    return !text.isNull() && bytes.size() == text.size()
        && isAscii(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size())
        && QLatin1StringView(bytes.data(), bytes.size()) == text;
}

void bindVariant(sqlite3_stmt *s, int index, const QVariant &value)
{
    if (value.typeId() == QMetaType::LongLong) { // ids, most often; never null
        sqlite3_bind_int64(s, index, *static_cast<const qlonglong *>(value.constData()));
        return;
    }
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
        const QByteArray text = textToStore(value.toString());
        sqlite3_bind_text(s, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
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

// The statements that drop the indexes an earlier store has on the columns that no query
// looks rows up by any more (an attribute not indexed, a to-one "unindexed"): each would
// slow every save of its rows for nothing. One look at the store's indexes, not a statement
// per column.
PersistenceResult<QStringList> droppedIndexes(StoreConnection &c, const ModelDescription &model)
{
    QSet<QString> unwanted;
    for (const auto &e : model.entities()) {
        for (const auto &a : e.attributes) {
            if (a.indexed)
                continue;
            unwanted.insert(indexName(e.name, a.name));
            if (a.folded)
                unwanted.insert(indexName(e.name, SqlSchema::foldedColumnName(a)));
        }
        for (const auto &r : e.relationships)
            if (!r.toMany && !r.indexed)
                unwanted.insert(indexName(e.name, r.name));
    }
    sqlite3_stmt *s = c.statement(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND name LIKE 'ZI\\_%' ESCAPE '\\'"));
    if (!s)
        return c.error(QStringLiteral("Cannot read the store's indexes"));
    StatementScope scope(s);
    QStringList drops;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const QString name = SqlSchema::quoted(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)), sqlite3_column_bytes(s, 0)));
        if (unwanted.contains(name))
            drops << QStringLiteral("DROP INDEX ") + name;
    }
    if (rc != SQLITE_DONE)
        return c.error(QStringLiteral("Cannot read the store's indexes"));
    return drops;
}

// One index of the store: its quoted name, the statement that makes it when it is
// missing, and the relationship whose column it orders (none for an attribute's).
struct IndexDescription
{
    QString name;
    QString create;
    const RelationshipDescription *relationship = nullptr;
};

// The indexes of an entity's table and of the join tables its relationships own: its
// indexed attributes (and their folded copies), its indexed to-one columns, and the "dst"
// column of each join table (whose primary key orders "src").
QList<IndexDescription> entityIndexes(const EntityDescription &e)
{
    QList<IndexDescription> indexes;
    auto add = [&indexes](const QString &name, const QString &table, const QString &column,
                          const RelationshipDescription *relationship) {
        indexes.append({name,
                        QStringLiteral("CREATE INDEX IF NOT EXISTS ") + name + QStringLiteral(" ON ") + table
                            + QLatin1Char('(') + column + QLatin1Char(')'),
                        relationship});
    };
    for (const auto &a : e.attributes) {
        if (a.indexed)
            add(indexName(e.name, a.name), SqlSchema::table(e), SqlSchema::column(a), nullptr);
        if (a.indexed && a.folded)
            add(indexName(e.name, SqlSchema::foldedColumnName(a)), SqlSchema::table(e), SqlSchema::foldedColumn(a),
                nullptr);
    }
    for (const auto &r : e.relationships) {
        if (!r.toMany) {
            if (r.indexed)
                add(indexName(e.name, r.name), SqlSchema::table(e), SqlSchema::column(r), &r);
        } else if (r.isManyToMany() && &SqlSchema::owningSide(r) == &r) {
            const QString joinName = QStringLiteral("Z_") + e.name + QLatin1Char('_') + r.name;
            add(indexName(joinName, QStringLiteral("dst")), SqlSchema::joinTable(r), QStringLiteral("\"dst\""), &r);
        }
    }
    return indexes;
}

// The store format's own version, kept in Z_METADATA as "format" (the model's version is
// the file's user_version). A file of an earlier format is brought up to this one in place
// by the numbered steps of prepare(); a store without the key is of format 1.
//   1: the model's tables, columns, indexes and join tables
//   2: folded copies of the folded attributes (SqlSchema), filled from the stored texts
//   3: trigram indexes of the folded copies (SqlSchema), filled from them
constexpr int storeFormat = 3;

// Fills the folded copy of one attribute for every row, from its text.
bool fillFolded(StoreConnection &c, const EntityDescription &e, const AttributeDescription &a)
{
    sqlite3_stmt *read = c.statement(QStringLiteral("SELECT ") + SqlSchema::primaryKey() + QLatin1Char(',')
                                     + SqlSchema::column(a) + QStringLiteral(" FROM ") + SqlSchema::table(e)
                                     + QStringLiteral(" WHERE ") + SqlSchema::column(a) + QStringLiteral(" IS NOT NULL"));
    if (!read)
        return false;
    QList<QPair<qint64, QByteArray>> rows;
    {
        StatementScope scope(read);
        int rc;
        while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
            const QString text = StoreValues::read(read, 1, AttributeType::String).toString();
            rows.append({sqlite3_column_int64(read, 0), StoreValues::textToStore(storedFoldedText(text))});
        }
        if (rc != SQLITE_DONE)
            return false;
    }
    sqlite3_stmt *write = c.statement(QStringLiteral("UPDATE ") + SqlSchema::table(e) + QStringLiteral(" SET ")
                                      + SqlSchema::foldedColumn(a) + QStringLiteral("=? WHERE ")
                                      + SqlSchema::primaryKey() + QStringLiteral("=?"));
    if (!write)
        return false;
    for (const auto &[rowId, folded] : std::as_const(rows)) {
        StatementScope scope(write);
        sqlite3_bind_text(write, 1, folded.constData(), int(folded.size()), SQLITE_STATIC);
        sqlite3_bind_int64(write, 2, rowId);
        if (sqlite3_step(write) != SQLITE_DONE)
            return false;
    }
    return true;
}

// Makes the trigram index of a folded copy, with the triggers that keep it, and fills it
// from the table, unless it is there. Every row gets an entry, a NULL text an empty one,
// so that the triggers' deletions always find what they delete.
bool ensureTextIndex(StoreConnection &c, const EntityDescription &e, const AttributeDescription &a)
{
    const QString name = SqlSchema::textIndexName(e, a);
    sqlite3_stmt *exists = c.statement(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"));
    if (!exists)
        return false;
    {
        StatementScope scope(exists);
        const QByteArray utf8 = name.toUtf8();
        sqlite3_bind_text(exists, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(exists) != SQLITE_ROW)
            return false;
        if (sqlite3_column_int(exists, 0) > 0)
            return true;
    }
    const QString index = SqlSchema::textIndex(e, a);
    const QString table = SqlSchema::table(e);
    const QString column = SqlSchema::foldedColumn(a);
    const QString pk = SqlSchema::primaryKey();
    QString contentTable = e.name;
    contentTable.replace(QLatin1Char('\''), QLatin1String("''"));
    auto trigger = [&](const char *event, const QString &body) {
        return QStringLiteral("CREATE TRIGGER ") + SqlSchema::quoted(name + QLatin1Char('_') + QLatin1String(event))
            + QStringLiteral(" AFTER ") + QLatin1String(event) + QStringLiteral(" ON ") + table
            + QStringLiteral(" BEGIN ") + body + QStringLiteral(" END");
    };
    const QString insertNew = QStringLiteral("INSERT INTO ") + index + QStringLiteral("(rowid, ") + column
        + QStringLiteral(") VALUES (new.") + pk + QStringLiteral(", new.") + column + QStringLiteral(");");
    const QString deleteOld = QStringLiteral("INSERT INTO ") + index + QLatin1Char('(') + index
        + QStringLiteral(", rowid, ") + column + QStringLiteral(") VALUES ('delete', old.") + pk
        + QStringLiteral(", old.") + column + QStringLiteral(");");
    const QStringList statements = {
        QStringLiteral("CREATE VIRTUAL TABLE ") + index + QStringLiteral(" USING fts5(") + column
            + QStringLiteral(", content='") + contentTable + QStringLiteral("', content_rowid='Z_PK', "
                                                                           "tokenize='trigram case_sensitive 1')"),
        trigger("INSERT", insertNew),
        trigger("DELETE", deleteOld),
        // Only writes of the folded copy touch the index; the store writes only the
        // columns that changed.
        QStringLiteral("CREATE TRIGGER ") + SqlSchema::quoted(name + QStringLiteral("_UPDATE"))
            + QStringLiteral(" AFTER UPDATE OF ") + column + QStringLiteral(" ON ") + table + QStringLiteral(" BEGIN ")
            + deleteOld + insertNew + QStringLiteral(" END"),
        QStringLiteral("INSERT INTO ") + index + QLatin1Char('(') + index + QStringLiteral(") VALUES ('rebuild')"),
    };
    for (const QString &sql : statements)
        if (!c.exec(sql))
            return false;
    return true;
}

// The format the store says it has: 1 without the key.
PersistenceResult<int> storedFormat(StoreConnection &c)
{
    sqlite3_stmt *s = c.statement(QStringLiteral("SELECT \"Z_VALUE\" FROM \"Z_METADATA\" WHERE \"Z_KEY\"='format'"));
    if (!s)
        return c.error(QStringLiteral("Cannot read the store's format"));
    StatementScope scope(s);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW)
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0))).toInt();
    if (rc == SQLITE_DONE)
        return 1;
    return c.error(QStringLiteral("Cannot read the store's format"));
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
    QString sql;
    appendSelectColumns(sql, entity, alias);
    return sql;
}

void appendSelectColumns(QString &sql, const EntityDescription &entity, const QString &alias, qsizetype more)
{
    // Written into the text grown once: a store's first fetch of an entity makes it.
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    qsizetype room = prefix.size() + 6;
    for (const auto &a : entity.attributes)
        room += prefix.size() + a.name.size() + 3;
    for (const auto &r : entity.relationships)
        room += prefix.size() + r.name.size() + 3;
    sql.reserve(sql.size() + room + more);
    sql += prefix;
    sql += SqlSchema::primaryKey();
    auto append = [&](const QString &name) {
        sql += QLatin1Char(',');
        sql += prefix;
        SqlSchema::appendQuoted(sql, name);
    };
    for (const auto &a : entity.attributes)
        append(a.name);
    for (const auto &r : entity.relationships)
        if (!r.toMany)
            append(r.name);
}

namespace {

quint32 bigEndian32(const QByteArray &bytes, int at)
{
    return (quint32(quint8(bytes[at])) << 24) | (quint32(quint8(bytes[at + 1])) << 16)
        | (quint32(quint8(bytes[at + 2])) << 8) | quint32(quint8(bytes[at + 3]));
}

PersistenceError notAStore(const QString &path, const QString &why)
{
    return PersistenceError::make(PersistenceError::Code::Corrupt,
                                  QStringLiteral("The file %1 is not a store of this program: %2").arg(path, why));
}

PersistenceError otherModel(const QString &stored, const ModelDescription &model)
{
    return PersistenceError::make(
        PersistenceError::Code::Corrupt,
        QStringLiteral("The file holds a store of the model \"%1\", not \"%2\"").arg(stored, model.name));
}

PersistenceError newerVersion(int version, const ModelDescription &model)
{
    return PersistenceError::make(
        PersistenceError::Code::NewerVersion,
        QStringLiteral("The store was written by a newer version of the program (schema %1; this program knows %2)")
            .arg(version)
            .arg(model.version));
}

// One value of a query on a connection of its own; none when there is no row.
std::optional<QString> queryText(sqlite3 *db, const char *sql, int *rc)
{
    sqlite3_stmt *s = nullptr;
    *rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    std::optional<QString> value;
    if (*rc == SQLITE_OK) {
        *rc = sqlite3_step(s);
        if (*rc == SQLITE_ROW) {
            value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
            *rc = SQLITE_OK;
        } else if (*rc == SQLITE_DONE) {
            *rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(s);
    return value;
}

// Who made the store of the connection: the model name in its metadata, empty when it has
// none. Fails when the file cannot be read as a database.
PersistenceResult<QString> storedModelName(StoreConnection &c)
{
    const QString what = QStringLiteral("Cannot read the store's model");
    sqlite3_stmt *s
        = c.statement(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='Z_METADATA'"));
    if (!s)
        return c.error(what);
    {
        StatementScope scope(s);
        if (sqlite3_step(s) != SQLITE_ROW)
            return c.error(what);
        if (sqlite3_column_int(s, 0) == 0)
            return QString();
    }
    sqlite3_stmt *m = c.statement(QStringLiteral("SELECT \"Z_VALUE\" FROM \"Z_METADATA\" WHERE \"Z_KEY\"='model'"));
    if (!m)
        return c.error(what);
    StatementScope scope(m);
    const int rc = sqlite3_step(m);
    if (rc == SQLITE_ROW)
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m, 0)));
    if (rc == SQLITE_DONE)
        return QString();
    return c.error(what);
}

} // namespace

PersistenceResult<FileKind> inspect(const QString &path, const ModelDescription &model)
{
    const QFileInfo info(path);
    if (!info.exists())
        return FileKind::None;
    if (!info.isFile())
        return PersistenceError::make(PersistenceError::Code::OpenFailed,
                                      QStringLiteral("The store %1 is not a file").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return PersistenceError::make(PersistenceError::Code::OpenFailed,
                                      QStringLiteral("Cannot read the store %1: %2").arg(path, file.errorString()));
    const qint64 size = file.size();
    if (size == 0)
        return FileKind::Empty;
    const QByteArray header = file.read(100);
    file.close();
    if (header.size() < 100 || !header.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return notAStore(path, QStringLiteral("it is no SQLite database"));
    // A file shorter than its header says is not damaged by itself: in WAL mode a
    // checkpoint writes page 1 before the pages after it, and a crash meanwhile leaves the
    // others in the log, where SQLite reads them. Whether the store is whole is for SQLite
    // to tell; the size only names what is wrong when it is not.
    const quint32 rawPageSize = (quint32(quint8(header[16])) << 8) | quint32(quint8(header[17]));
    const qint64 pageSize = rawPageSize == 1 ? 65536 : rawPageSize;
    const quint32 pages = bigEndian32(header, 28);
    const bool shorterThanHeader
        = pages && bigEndian32(header, 24) == bigEndian32(header, 92) && size < qint64(pages) * pageSize;

    // Read only. A file in WAL mode is read through its log, whose companion files SQLite
    // makes when they are missing; with no log there is nothing but the file to read, and
    // reading it as an unchanging file makes none.
    configureLibrary();
    const bool walMode = header[18] == 2 || header[19] == 2;
    const bool logLeft = walMode && QFileInfo::exists(path + QStringLiteral("-wal"));
    QString uri = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded);
    uri += walMode && !logLeft ? QStringLiteral("?immutable=1") : QStringLiteral("?mode=ro");
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(uri.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    auto damaged = [&](const QString &why) -> PersistenceError {
        sqlite3_close_v2(db);
        if (shorterThanHeader)
            return PersistenceError::make(PersistenceError::Code::Corrupt,
                                          QStringLiteral("The store %1 is incomplete: the file was cut short").arg(path));
        return notAStore(path, why);
    };
    auto unreadable = [&]() -> PersistenceError {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        const int code = (db ? sqlite3_errcode(db) : rc) & 0xff;
        if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)
            return damaged(message);
        sqlite3_close_v2(db);
        return PersistenceError::make(PersistenceError::Code::OpenFailed,
                                      QStringLiteral("Cannot read the store %1: %2").arg(path, message));
    };
    if (rc != SQLITE_OK)
        return unreadable();
    const auto hasMetadata
        = queryText(db, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='Z_METADATA'", &rc);
    if (rc != SQLITE_OK)
        return unreadable();
    if (hasMetadata.value_or(QString()) != QLatin1String("1")) {
        sqlite3_close_v2(db);
        return notAStore(path, QStringLiteral("it holds other data"));
    }
    const auto stored = queryText(db, "SELECT \"Z_VALUE\" FROM \"Z_METADATA\" WHERE \"Z_KEY\"='model'", &rc);
    if (rc != SQLITE_OK)
        return unreadable();
    const auto version = queryText(db, "PRAGMA user_version", &rc);
    if (rc != SQLITE_OK)
        return unreadable();
    // A store shorter than its header says is whole only with the pages its log holds: it
    // is checked as SQLite reads it through the log. (Not every store with a log beside it:
    // a connection of another program keeps one too, and the check reads the whole file.)
    if (shorterThanHeader && stored && *stored == model.name) {
        const auto check = queryText(db, "PRAGMA quick_check", &rc);
        if (rc != SQLITE_OK)
            return unreadable();
        if (check.value_or(QString()) != QLatin1String("ok"))
            return damaged(check.value_or(QString()));
    }
    sqlite3_close_v2(db);
    if (!stored || stored->isEmpty())
        return notAStore(path, QStringLiteral("it names no model"));
    if (*stored != model.name)
        return otherModel(*stored, model);
    const int schema = version.value_or(QString()).toInt();
    if (schema > model.version)
        return newerVersion(schema, model);
    if (schema < 0)
        return PersistenceError::make(PersistenceError::Code::Corrupt,
                                      QStringLiteral("The store has an unknown schema version %1").arg(schema));
    return FileKind::Store;
}

PersistenceResult<void> create(const QString &path, const ModelDescription &model, int busyTimeoutMs)
{
    // Made whole beside the place and then moved there, so that the place holds no file,
    // an empty one or a whole store, even when the program stops half-way.
    const QString scratch = path + QStringLiteral("-new");
    for (const QString &suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(scratch + suffix);
    {
        StoreConnection c;
        auto opened = c.open(scratch, busyTimeoutMs, true);
        if (!opened.ok())
            return PersistenceError::make(opened.error().code,
                                          QStringLiteral("Cannot create the store %1: %2").arg(path, opened.error().message));
        auto prepared = prepare(c, model);
        if (!prepared.ok()) {
            c.close();
            QFile::remove(scratch);
            return prepared;
        }
    }
    const QFileInfo there(path);
    if (there.exists() && there.size() == 0 && !QFile::remove(path)) {
        QFile::remove(scratch);
        return PersistenceError::make(PersistenceError::Code::OpenFailed,
                                      QStringLiteral("Cannot create the store %1: the empty file cannot be replaced").arg(path));
    }
    if (!QFile::rename(scratch, path)) {
        QFile::remove(scratch);
        // Made meanwhile by another instance of the program: that one is opened.
        if (QFileInfo(path).size() > 0)
            return {};
        return PersistenceError::make(PersistenceError::Code::OpenFailed,
                                      QStringLiteral("Cannot create the store %1: the file cannot be moved into place").arg(path));
    }
    return {};
}

PersistenceResult<void> prepare(StoreConnection &c, const ModelDescription &model)
{
    // Checked again under the write lock, before anything is written: the file may have
    // changed since it was inspected.
    if (!c.exec("BEGIN IMMEDIATE")) {
        PersistenceError e = c.error(QStringLiteral("The store cannot be written"));
        // A log or lock file that cannot be made beside the store (a read-only folder).
        if ((c.lastErrorCode() & 0xff) == SQLITE_CANTOPEN)
            e.code = PersistenceError::Code::ReadOnly;
        return e;
    }
    auto fail = [&c](const QString &what) -> PersistenceResult<void> {
        PersistenceError e = c.error(what);
        c.exec("ROLLBACK");
        return e;
    };
    auto refuse = [&c](PersistenceError e) -> PersistenceResult<void> {
        c.exec("ROLLBACK");
        return e;
    };
    sqlite3_stmt *s = c.statement(QStringLiteral("PRAGMA user_version"));
    if (!s)
        return fail(QStringLiteral("The store cannot be read"));
    int version = 0;
    {
        StatementScope scope(s);
        if (sqlite3_step(s) != SQLITE_ROW)
            return fail(QStringLiteral("The store cannot be read"));
        version = sqlite3_column_int(s, 0);
    }
    const auto stored = storedModelName(c);
    if (!stored.ok())
        return refuse(stored.error());
    if (stored.value().isEmpty()) {
        // Only a file without any table becomes a store.
        sqlite3_stmt *t = c.statement(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        if (!t)
            return fail(QStringLiteral("The store cannot be read"));
        StatementScope scope(t);
        if (sqlite3_step(t) != SQLITE_ROW)
            return fail(QStringLiteral("The store cannot be read"));
        if (sqlite3_column_int(t, 0) != 0 || version != 0)
            return refuse(notAStore(QString::fromUtf8(sqlite3_db_filename(c.handle(), "main")),
                                    QStringLiteral("it holds other data")));
    } else if (stored.value() != model.name) {
        return refuse(otherModel(stored.value(), model));
    }
    if (version > model.version)
        return refuse(newerVersion(version, model));
    if (version < 0)
        return refuse(PersistenceError::make(PersistenceError::Code::Corrupt,
                                             QStringLiteral("The store has an unknown schema version %1").arg(version)));

    // Older files get what is missing: tables, then columns, then indexes. A column never
    // changes type or goes away; a model change that needs that is a numbered step here.
    if (stored.value().isEmpty()) {
        if (!c.exec("CREATE TABLE \"Z_METADATA\" (\"Z_KEY\" TEXT PRIMARY KEY, \"Z_VALUE\" TEXT)"))
            return fail(QStringLiteral("Cannot set up the store"));
        sqlite3_stmt *w
            = c.statement(QStringLiteral("INSERT INTO \"Z_METADATA\" (\"Z_KEY\", \"Z_VALUE\") VALUES ('model', ?)"));
        if (!w)
            return fail(QStringLiteral("Cannot set up the store"));
        StatementScope scope(w);
        const QByteArray name = model.name.toUtf8();
        sqlite3_bind_text(w, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(w) != SQLITE_DONE)
            return fail(QStringLiteral("Cannot set up the store"));
    }
    const auto format = stored.value().isEmpty() ? PersistenceResult<int>(storeFormat) : storedFormat(c);
    if (!format.ok())
        return refuse(format.error());
    if (format.value() > storeFormat)
        return refuse(PersistenceError::make(
            PersistenceError::Code::NewerVersion,
            QStringLiteral("The store is of format %1, newer than this program's %2").arg(format.value()).arg(storeFormat)));
    // Folded copies to fill once their columns exist: the ones added now, and (step 2) all
    // of them in a store of format 1.
    QList<QPair<const EntityDescription *, const AttributeDescription *>> toFill;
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
            for (const auto &a : e.attributes)
                if (a.folded)
                    sql += QStringLiteral(", ") + SqlSchema::foldedColumn(a) + QStringLiteral(" TEXT");
            sql += QLatin1Char(')');
            statements << sql;
        } else {
            for (const auto &a : e.attributes)
                if (!columns.contains(a.name))
                    statements << QStringLiteral("ALTER TABLE ") + SqlSchema::table(e) + QStringLiteral(" ADD COLUMN ")
                            + SqlSchema::column(a) + QLatin1Char(' ') + columnType(a.type);
            for (const auto &a : e.attributes) {
                if (!a.folded)
                    continue;
                const bool added = !columns.contains(SqlSchema::foldedColumnName(a));
                if (added)
                    statements << QStringLiteral("ALTER TABLE ") + SqlSchema::table(e) + QStringLiteral(" ADD COLUMN ")
                            + SqlSchema::foldedColumn(a) + QStringLiteral(" TEXT");
                if (added || format.value() < 2)
                    toFill.append({&e, &a});
            }
            for (const auto &r : e.relationships)
                if (!r.toMany && !columns.contains(r.name))
                    statements << QStringLiteral("ALTER TABLE ") + SqlSchema::table(e) + QStringLiteral(" ADD COLUMN ")
                            + SqlSchema::column(r) + QStringLiteral(" INTEGER");
        }
        for (const auto &r : e.relationships) {
            if (r.isManyToMany() && &SqlSchema::owningSide(r) == &r)
                statements << QStringLiteral("CREATE TABLE IF NOT EXISTS ") + SqlSchema::joinTable(r)
                        + QStringLiteral(" (\"src\" INTEGER NOT NULL, \"dst\" INTEGER NOT NULL, "
                                         "PRIMARY KEY (\"src\", \"dst\")) WITHOUT ROWID");
        }
        for (const IndexDescription &index : entityIndexes(e))
            statements << index.create;
    }
    auto dropped = droppedIndexes(c, model);
    if (!dropped.ok())
        return fail(QStringLiteral("Cannot set up the store"));
    statements << dropped.value();
    for (const auto &sql : std::as_const(statements))
        if (!c.exec(sql))
            return fail(QStringLiteral("Cannot set up the store"));
    for (const auto &[entity, attribute] : std::as_const(toFill))
        if (!fillFolded(c, *entity, *attribute))
            return fail(QStringLiteral("Cannot fold the texts of %1.%2").arg(entity->name, attribute->name));
    // Step 3, once the folded copies are filled.
    for (const auto &e : model.entities())
        for (const auto &a : e.attributes)
            if (a.folded && !ensureTextIndex(c, e, a))
                return fail(QStringLiteral("Cannot index the texts of %1.%2").arg(e.name, a.name));
    if (format.value() != storeFormat
        && !c.exec(QStringLiteral("INSERT OR REPLACE INTO \"Z_METADATA\" (\"Z_KEY\", \"Z_VALUE\") VALUES ('format', '%1')")
                       .arg(storeFormat)))
        return fail(QStringLiteral("Cannot set up the store"));
    if (version != model.version
        && !c.exec(QStringLiteral("PRAGMA user_version = %1").arg(model.version)))
        return fail(QStringLiteral("Cannot set up the store"));
    if (!c.exec("COMMIT"))
        return fail(QStringLiteral("Cannot set up the store"));
    // WAL, once the file is known to be a store: a no-op for one that is in WAL mode.
    if (!c.exec("PRAGMA journal_mode=WAL") || !c.exec("PRAGMA synchronous=NORMAL"))
        return c.error(QStringLiteral("Cannot set up the store"));
    return {};
}

namespace {
// Runs the statements of work in one transaction of their own: all of them or none.
PersistenceResult<void> inTransaction(StoreConnection &c, const QString &what, const QStringList &statements)
{
    if (!c.exec("BEGIN IMMEDIATE"))
        return c.error(what);
    for (const QString &sql : statements) {
        if (!c.exec(sql)) {
            PersistenceError error = c.error(what);
            c.exec("ROLLBACK");
            return error;
        }
    }
    if (!c.exec("COMMIT")) {
        PersistenceError error = c.error(what);
        c.exec("ROLLBACK");
        return error;
    }
    return {};
}
} // namespace

PersistenceResult<void> dropRelationshipIndexes(StoreConnection &c, const ModelDescription &model,
                                                const QSet<const RelationshipDescription *> &kept)
{
    QStringList drops;
    for (const auto &e : model.entities()) {
        for (const IndexDescription &index : entityIndexes(e)) {
            const RelationshipDescription *r = index.relationship;
            if (r && !kept.contains(r) && !(r->inverse && kept.contains(r->inverse)))
                drops << QStringLiteral("DROP INDEX IF EXISTS ") + index.name;
        }
    }
    return inTransaction(c, QStringLiteral("Cannot put off the store's indexes"), drops);
}

PersistenceResult<void> createMissingIndexes(StoreConnection &c, const ModelDescription &model)
{
    QStringList creates;
    for (const auto &e : model.entities())
        for (const IndexDescription &index : entityIndexes(e))
            creates << index.create;
    return inTransaction(c, QStringLiteral("Cannot build the store's indexes"), creates);
}

} // namespace StoreSchema

namespace StoreRows {

QString select(int columns)
{
    Q_ASSERT(columns > 0 && columns <= maxColumns);
    QString sql = QStringLiteral("SELECT ");
    for (int c = 0; c < columns; ++c)
        sql += (c ? QStringLiteral(",c") : QStringLiteral("c")) + QString::number(c);
    return sql + QStringLiteral(" FROM ") + QLatin1String(rows::moduleName) + QStringLiteral("(?)");
}

void bind(sqlite3_stmt *statement, int index, Source *source)
{
    sqlite3_bind_pointer(statement, index, source, rows::pointerType, nullptr);
}

} // namespace StoreRows
