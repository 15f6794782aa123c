// Texts read back from the store exactly as they were set, also those with a UTF-16
// surrogate without its partner (a server cut a stored text inside a character) or with a
// U+FEFF (pasted from an editor that marks its files; a UTF-8 decoder takes one at the
// start for a byte-order mark), and a fetch by such a text finds the object again, and no
// other.
#include "StoreFixture.h"

namespace {

using StoredTexts = StoreFixture;

QString cut(const char *before, char16_t surrogate, const char *after = "")
{
    return QString::fromUtf8(before) + QChar(surrogate) + QString::fromUtf8(after);
}

TEST_F(StoredTexts, TextsWithAnUnpairedSurrogateOrAByteOrderMarkReadBackAndAreFoundAsTheyWere)
{
    const QString bom(QChar(0xFEFF));
    const QStringList texts = {
        cut("a", 0xD800, "b"),
        cut("x", 0xDC00),
        cut("", 0xD83D),
        QString(QChar(0xDC00)) + QChar(0xD83D), // the two halves, in the wrong order
        cut("\xF0\x9F\x98\x80 ", 0xD83D, " \xF0\x9F\x98\x80"), // beside whole ones
        QStringLiteral("a?b"), // what the first one used to become
        QStringLiteral("a\uFFFDb"),
        QString::fromUtf8("\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4"), // Hangul: UTF-8 with the byte ED
        bom + QStringLiteral("bom"),
        QStringLiteral("bo") + bom + QStringLiteral("m"),
        bom,
        bom + bom + QStringLiteral("bom"),
        QStringLiteral("bom"), // what the first one used to become
        cut("a", 0xD800) + bom + QStringLiteral("b"), // after a surrogate, where the decoding starts again
    };
    for (const QString &text : texts)
        Ticket::insertNew(view())->setKey(text);
    save(view());

    QStringList stored;
    QStringList findings;
    background().performAndWait([&] {
        auto &context = background();
        auto all = context.fetch<Ticket>(FetchRequest(Ticket::entityName()));
        ASSERT_TRUE(all.ok());
        for (Ticket *t : all.value())
            stored.append(t->key());
        for (const QString &text : texts) {
            FetchRequest byKey(Ticket::entityName());
            byKey.setPredicate(Predicate::fromFormat(QStringLiteral("key == %@"), {text}));
            auto found = context.fetch<Ticket>(byKey);
            ASSERT_TRUE(found.ok());
            findings.append(found.value().size() == 1 && found.value().first()->key() == text
                                ? QStringLiteral("found")
                                : QStringLiteral("%1 found").arg(found.value().size()));
        }
        FetchRequest inList(Ticket::entityName());
        inList.setPredicate(Predicate::fromFormat(QStringLiteral("key IN %@"), {QVariant(texts.mid(0, 3))}));
        EXPECT_EQ(context.count(inList).valueOr(-1), 3);
    });
    QStringList sortedStored = stored, sortedTexts = texts;
    sortedStored.sort();
    sortedTexts.sort();
    EXPECT_EQ(sortedStored, sortedTexts);
    EXPECT_EQ(findings, QStringList(texts.size(), QStringLiteral("found")));
}

// Many texts in one save share the save's buffers: long ones, short ones, surrogates
// whole or alone at every place of a short text, each must read back as it was.
TEST_F(StoredTexts, EveryTextOfOneSaveReadsBackAsItWas)
{
    QStringList texts = {QString(), QStringLiteral(""), QString(20000, QChar(0x00E9)) + QStringLiteral("end"),
                         QString::fromUtf8("\xF0\x9F\x98\x80")};
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    for (int length = 1; length <= 20; ++length) { // past runs of eight units, which are encoded at once
        for (int at = 0; at < length; ++at) {
            QString alone(length, QLatin1Char('a'));
            alone[at] = QChar(at % 2 ? 0xDC05 : 0xD805);
            texts.append(alone);
            QString whole(length, QLatin1Char('b'));
            whole.insert(at, emoji);
            texts.append(whole);
        }
    }
    for (int i = 0; i < 200; ++i)
        texts.append(QStringLiteral("summary %1 \u00FC\u4E2D ").arg(i).repeated(1 + i % 40));
    for (int i = 0; i < texts.size(); ++i) {
        auto *t = Ticket::insertNew(view());
        t->setId(i);
        t->setSummary(texts[i]);
        t->setKey(texts[i]);
    }
    save(view());

    open();
    const QList<Ticket *> read = all<Ticket>(view(), {SortDescriptor{QStringLiteral("id"), true}});
    ASSERT_EQ(read.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i]->summary(), texts[i]);
        EXPECT_EQ(read[i]->summary().isNull(), texts[i].isNull());
        EXPECT_EQ(read[i]->key(), texts[i]);
    }
    // The folded copy is the folded text.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ticket WHERE Z_FOLDED_summary IS NULL")), 1);
    FetchRequest byFolded(Ticket::entityName());
    byFolded.setPredicate(Predicate::fromFormat(QStringLiteral("summary ==[cd] %@"), {QStringLiteral("SUMMARY 40 U\u4E2D ")}));
    EXPECT_EQ(view().count(byFolded).valueOr(-1), 1);
}

// A comparison that folds a stored text in SQL sees the text as it was: with its U+FEFF.
TEST_F(StoredTexts, AFoldedComparisonKeepsAByteOrderMark)
{
    const QString bom(QChar(0xFEFF));
    Tag::insertNew(view())->setName(bom + QStringLiteral("\u00C4rger"));
    Tag::insertNew(view())->setName(QStringLiteral("\u00C4rger"));
    save(view());
    open();
    auto matching = [this](const char *format, const QString &text) {
        FetchRequest request(Tag::entityName());
        request.setPredicate(Predicate::fromFormat(QString::fromLatin1(format), {text}));
        return view().count(request).valueOr(-1);
    };
    EXPECT_EQ(matching("name ==[cd] %@", bom + QStringLiteral("arger")), 1);
    EXPECT_EQ(matching("name ==[cd] %@", QStringLiteral("arger")), 1);
    EXPECT_EQ(matching("name BEGINSWITH[cd] %@", bom), 1);
    EXPECT_EQ(matching("name CONTAINS[cd] %@", QStringLiteral("ARGER")), 2);
}

} // namespace
