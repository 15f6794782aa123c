/*
 * Sends real key and mouse events to a TextView and checks its text, cursor, signals and calls to
 * its mention delegate. Typing looks for a mention before the cursor and reports its query; while
 * the delegate says its list is shown, Return and the arrows go to the list and not to the text.
 * Positions count UTF-16 units, as Qt's strings and cursors do, which is why emoji turn up in
 * several cases. The last test checks the helper that turns such offsets into ranges and refuses
 * to split a character.
 */
#include "UI/StringRange.h"
#include "UI/TextView.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

using namespace Qt::StringLiterals;

namespace {

// Writes down the calls in order, as strings, so that a test can compare a whole sequence at once.
class Mentions final : public TextViewMentionDelegate
{
public:
    void mentionSearchDidChange(TextView *, const QString &query) override { events << u"search:"_s + query; }
    void dismissMentionList(TextView *) override { events << u"dismiss"_s; }
    void selectPreviousMention(TextView *) override { events << u"previous"_s; }
    void selectNextMention(TextView *) override { events << u"next"_s; }
    void confirmMentionSelection(TextView *) override { events << u"confirm"_s; }
    bool isMentionListHidden(TextView *) const override { return !shown; }
    bool isMentionListShown(TextView *) const override { return shown; }

    QStringList events;
    // Both questions about the list are answered from this one flag, so the answers cannot
    // contradict each other.
    bool shown = false;
};

class TextViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.resize(300, 120);
        view.show();
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        view.setFocus();
    }

    // Sends one key event per character, so the view reacts after each of them, unlike when the
    // whole text is set at once.
    void type(const QString &text) { QTest::keyClicks(&view, text); }
    // Needed after setPlainText, which leaves the cursor at the start of the text.
    void moveCursorToEnd()
    {
        QTextCursor cursor = view.textCursor();
        cursor.movePosition(QTextCursor::End);
        view.setTextCursor(cursor);
    }

    TextView view;
    Mentions mentions;
};

TEST_F(TextViewTest, clicksTurnEditingOnOnlyAtTheirCount)
{
    view.setPlainText(u"one two"_s);
    view.setReadOnly(true);
    QSignalSpy began(&view, &TextView::textViewDidBeginEditing);
    // A point 40 pixels right of the start of the line, meant to fall on the second word; it
    // depends on the width of the font.
    const QPoint onTwo = view.cursorRect(QTextCursor(view.document()->findBlockByNumber(0))).center() + QPoint(40, 0);

    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, onTwo);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, onTwo);
    EXPECT_FALSE(view.isEditable()) << "0 clicks to edit: never";

    view.numberOfClicksToEdit = 2;
    // Well after the double click, so that this starts a new series.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, onTwo, 600);
    EXPECT_FALSE(view.isEditable()) << "one click is not two";
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, onTwo);
    EXPECT_TRUE(view.isEditable());
    EXPECT_EQ(began.count(), 1);
    // A double click normally selects the word; when it starts editing, just a cursor must be
    // left.
    EXPECT_FALSE(view.textCursor().hasSelection());
    // "one two" is 3 + 1 + 3 = 7 units long, so this is also the end of the text.
    EXPECT_EQ(view.textCursor().position(), 7) << "the cursor goes after the double-clicked word";

    view.setUserInteractionEnabled(false);
    EXPECT_TRUE(view.viewport()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(TextViewTest, submitAndCancelKeysMatchTheirModifiersExactly)
{
    // An entry with noModifierFlags wants the key with no modifier held, whereas nullopt leaves
    // the modifiers unset and matches nothing. Return is in the cancel list as well, to show which
    // list wins.
    view.keycodesToSubmitEditing = QList<KeyEntry>{{Qt::Key_Return, noModifierFlags}, {Qt::Key_Tab, std::nullopt}};
    view.keycodesToCancelEditing = QList<KeyEntry>{{Qt::Key_Escape, noModifierFlags}, {Qt::Key_Return, noModifierFlags}};
    QSignalSpy submitted(&view, &TextView::textViewDidSubmit);
    QSignalSpy cancelled(&view, &TextView::textViewDidCancel);

    type(u"ab"_s);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(submitted.count(), 1);
    EXPECT_EQ(cancelled.count(), 0) << "a key in both lists submits";
    EXPECT_EQ(view.toPlainText(), u"ab"_s) << "the key is swallowed, with no one listening as well";

    QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(submitted.count(), 1) << "Shift held is another key";
    // A key that matches no entry goes on to ordinary editing, here as a new line.
    EXPECT_EQ(view.toPlainText(), u"ab\n"_s);

    QTest::keyClick(&view, Qt::Key_Tab);
    EXPECT_EQ(submitted.count(), 1) << "an entry without modifiers never matches";

    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(cancelled.count(), 1);
}

TEST_F(TextViewTest, typingAMentionAsksTheDelegateToSearch)
{
    view.mentionDelegate = &mentions;
    // Text without a mention calls nothing, not even a dismissal.
    type(u"Hello "_s);
    EXPECT_TRUE(mentions.events.isEmpty());
    type(u"@"_s);
    type(u"a"_s);
    type(u"b"_s);
    // A lone @ already searches, with an empty query.
    EXPECT_EQ(mentions.events, (QStringList{u"search:"_s, u"search:a"_s, u"search:ab"_s}));

    mentions.events.clear();
    QTest::keyClick(&view, Qt::Key_Backspace);
    EXPECT_EQ(mentions.events, QStringList{u"search:a"_s});
    QTest::keyClick(&view, Qt::Key_Backspace);
    QTest::keyClick(&view, Qt::Key_Backspace);
    EXPECT_EQ(mentions.events, (QStringList{u"search:a"_s, u"search:"_s, u"dismiss"_s}))
        << "deleting a and then the lone @";

    mentions.events.clear();
    type(u"@ab "_s);
    // Four keys but three calls, with the queries "", "a" and "ab".
    EXPECT_EQ(mentions.events.size(), 3) << "a blank after the mention calls nothing";

    mentions.events.clear();
    type(u"[~jo]"_s);
    // "[~" opens a mention just as @ does, and the closing bracket still counts as part of the
    // query.
    EXPECT_EQ(mentions.events.constLast(), u"search:jo]"_s);
}

TEST_F(TextViewTest, theListTakesReturnAndTheArrowsOnlyWhileShown)
{
    view.mentionDelegate = &mentions;
    type(u"x"_s);
    mentions.events.clear();
    // With the list hidden these keys belong to the text: Down moves the cursor and Return adds a
    // line.
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_TRUE(mentions.events.isEmpty());
    EXPECT_EQ(view.toPlainText(), u"x\n"_s);

    mentions.shown = true;
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Up);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(mentions.events, (QStringList{u"next"_s, u"previous"_s, u"confirm"_s}));
    EXPECT_EQ(view.toPlainText(), u"x\n"_s) << "no newline while the list takes Return";
}

TEST_F(TextViewTest, insertMentionReplacesTheMentionBeforeTheCursor)
{
    struct Case
    {
        const char *name;
        QString text;
        qsizetype cursor; // -1: at the end
        QString expected;
        qsizetype cursorAfter;
    };
    const QString emoji = u"\U0001F600"_s; // two UTF-16 units
    // The mention gives way to "[~john]", 7 units long, with the cursor right after it. In "@ann
    // and @jo tail" the second mention starts at 9, so the cursor ends at 9 + 7 = 16 and the first
    // mention is left alone. After the emoji it is 2 + 1 + 7 = 10.
    const Case cases[] = {
        {"atTheEnd", u"Hi @jo"_s, -1, u"Hi [~john]"_s, 10},
        {"rightAfterTheAt", u"Hi @"_s, -1, u"Hi [~john]"_s, 10},
        {"atTheStart", u"@jo"_s, 0, u"@jo"_s, 0},
        {"theOneBeforeTheCursor", u"@ann and @jo tail"_s, 12, u"@ann and [~john] tail"_s, 16},
        {"afterAnEmoji", emoji + u" @jo"_s, -1, emoji + u" [~john]"_s, 10},
        {"nothingToReplace", u"Hi there"_s, -1, u"Hi there"_s, 8},
    };
    for (const Case &c : cases) {
        view.setPlainText(c.text);
        QTextCursor cursor = view.textCursor();
        cursor.setPosition(int(c.cursor < 0 ? c.text.size() : c.cursor));
        view.setTextCursor(cursor);
        view.insertMention(u"john"_s);
        EXPECT_EQ(view.toPlainText(), c.expected) << c.name;
        EXPECT_EQ(view.textCursor().position(), c.cursorAfter) << c.name;
    }
}

TEST_F(TextViewTest, mentionsAfterAnEmojiAreFoundWhereTheyAre)
{
    view.mentionDelegate = &mentions;
    // Two emoji and a blank take 5 units but are 3 characters, so mixing up the two counts would
    // look for the @ in the wrong place.
    view.setPlainText(u"\U0001F600\U0001F600 "_s);
    moveCursorToEnd();
    type(u"@m"_s);
    EXPECT_EQ(mentions.events, (QStringList{u"search:"_s, u"search:m"_s}));
}

TEST_F(TextViewTest, theLimitCutsTypingAndPasting)
{
    view.characterLimit = 5;
    type(u"abcdefg"_s);
    EXPECT_EQ(view.toPlainText(), u"abcde"_s);
    view.clear();
    view.insertPlainText(u"ab"_s);
    QGuiApplication::clipboard()->setText(u"12345"_s);
    view.paste();
    // Two of the five places are taken, so the first three characters of the paste fit and the
    // rest is dropped.
    EXPECT_EQ(view.toPlainText(), u"ab123"_s);
}

TEST_F(TextViewTest, heightFollowsTheText)
{
    view.setPlainText(u"one"_s);
    const int oneLine = view.heightForWidth(300);
    view.setPlainText(u"one\ntwo\nthree"_s);
    EXPECT_GT(view.heightForWidth(300), oneLine);
    // For whole numbers this means at least as high: a narrower view may wrap the lines but must
    // not come out lower.
    EXPECT_GT(view.heightForWidth(40), view.heightForWidth(300) - 1);
}

TEST(StringRangeTest, utf16RangesOnWholeCharacters)
{
    const QString emoji = u"a\U0001F600b"_s; // a, two units, b
    struct Case
    {
        const char *name;
        QString text;
        qsizetype offset, length;
        std::optional<StringRange> expected;
    };
    // The second number of a range is its end, not its length: offset 1 and length 2 give {1, 3}.
    // In the emoji text the units 1 and 2 are one character, so a range may not start or end at 2.
    // Nor may it fall between the e and its combining accent, even when it is empty.
    const Case cases[] = {
        {"whole", u"ab"_s, 0, 2, StringRange{0, 2}},
        {"pastTheEnd", u"ab"_s, 3, 0, std::nullopt},
        {"lengthPastTheEnd", u"ab"_s, 1, 2, std::nullopt},
        {"emptyAtTheEnd", u"ab"_s, 2, 0, StringRange{2, 2}},
        {"aroundTheEmoji", emoji, 1, 2, StringRange{1, 3}},
        {"startsInsideTheEmoji", emoji, 2, 1, std::nullopt},
        {"endsInsideTheEmoji", emoji, 0, 2, std::nullopt},
        {"insideACombinedSequence", u"e\u0301x"_s, 1, 0, std::nullopt},
        {"negative", u"ab"_s, -1, 1, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(stringRangeFromUTF16Offsets(c.text, c.offset, c.length), c.expected) << c.name;
}

} // namespace
