// Texts read back from the store exactly as they were set, also those with a UTF-16
// surrogate without its partner (a server cut a stored text inside a character), and a
// fetch by such a text finds the object again, and no other.
#include "StoreFixture.h"

namespace {

using StoredTexts = StoreFixture;

QString cut(const char *before, char16_t surrogate, const char *after = "")
{
    return QString::fromUtf8(before) + QChar(surrogate) + QString::fromUtf8(after);
}

TEST_F(StoredTexts, TextsWithAnUnpairedSurrogateReadBackAndAreFoundAsTheyWere)
{
    const QStringList texts = {
        cut("a", 0xD800, "b"),
        cut("x", 0xDC00),
        cut("", 0xD83D),
        QString(QChar(0xDC00)) + QChar(0xD83D), // the two halves, in the wrong order
        cut("\xF0\x9F\x98\x80 ", 0xD83D, " \xF0\x9F\x98\x80"), // beside whole ones
        QStringLiteral("a?b"), // what the first one used to become
        QStringLiteral("a\uFFFDb"),
        QString::fromUtf8("\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4"), // Hangul: UTF-8 with the byte ED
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

} // namespace
